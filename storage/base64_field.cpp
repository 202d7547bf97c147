/* Base64 byte fields of the data files. */
#include "base64_field.h"

namespace movra {

namespace {

bool isBase64Character(char16_t c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')
           || c == u'+' || c == u'/' || c == u'=';
}

} // namespace

QString bytesToBase64Text(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toBase64());
}

QByteArray bytesFromBase64Value(const QJsonValue &value)
{
    if (!value.isString())
        return {};
    const QString text = value.toString();
    // Four characters carry three bytes; text far longer than the largest field is refused
    // before anything is copied (the factor leaves room for line breaks and blanks).
    if (text.size() > 2 * 4 * (kMaxStoredBytesField / 3 + 1))
        return {};
    QByteArray filtered;
    filtered.reserve(text.size());
    for (QChar c : text) {
        if (isBase64Character(c.unicode()))
            filtered.append(char(c.unicode()));
    }
    const QByteArray::FromBase64Result result =
        QByteArray::fromBase64Encoding(filtered, QByteArray::AbortOnBase64DecodingErrors);
    if (result.decodingStatus != QByteArray::Base64DecodingStatus::Ok)
        return {};
    if (result.decoded.size() > kMaxStoredBytesField)
        return {};
    return result.decoded;
}

} // namespace movra
