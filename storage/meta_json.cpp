/* Metadata records rendered as JSON for the messages file and for publishing. */
#include "meta_json.h"

#include "byte_order.h"
#include "movra_modem.h"

#include <QJsonObject>

namespace movra {

namespace {

QJsonValue signedBigEndian32(const quint8 *bytes)
{
    // The cast to qint32 keeps the sign, so bytes FF FF FF FF give -1 and not 4294967295.
    return QJsonValue(qint64(qint32(readBigEndian32(bytes))));
}

// Called once per record by movra_modem_tlv_foreach; `user` is decodeMetaToJson's object, and a
// repeated tag overwrites the earlier member.
void addMetaMember(uint8_t tag, const uint8_t *value, size_t length, void *user)
{
    QJsonObject *object = static_cast<QJsonObject *>(user);
    object->insert(metaJsonKey(tag), metaValueToJson(tag, value, qsizetype(length)));
}

} // namespace

QString metaJsonKey(quint8 tag)
{
    // Upper-case hex padded to two digits: tag 10 gives "meta-0x0A".
    return QStringLiteral("meta-0x") + QString::number(tag, 16).toUpper().rightJustified(2, u'0');
}

qint64 readMetaVarint(const quint8 *value, qsizetype length)
{
    uint64_t number = 0;
    // An empty value or a varint the reader rejects gives 0, so a stored 0 and a failed read look
    // the same.
    if (length <= 0 || movra_modem_read_varint(value, size_t(length), &number, nullptr) != MOVRA_MODEM_OK)
        return 0;
    return qint64(number);
}

QString metaHexText(const quint8 *value, qsizetype length)
{
    static const char digits[] = "0123456789ABCDEF";
    QString text = QStringLiteral("0x");
    text.reserve(2 + 2 * length);
    for (qsizetype i = 0; i < length; ++i) {
        text.append(QLatin1Char(digits[value[i] >> 4]));
        text.append(QLatin1Char(digits[value[i] & 0x0F]));
    }
    return text;
}

QJsonValue metaValueToJson(quint8 tag, const quint8 *value, qsizetype length)
{
    switch (tag) {
    // These tags are read as varints; any tag not listed in this switch falls through to hex text.
    case 1: case 3: case 5: case 7: case 8: case 9: case 16:
        return QJsonValue(readMetaVarint(value, length));
    case 2: case 6:
        // A one-byte value; with no byte present the member is null.
        return length < 1 ? QJsonValue(QJsonValue::Null) : QJsonValue(int(value[0]));
    case 4:
        if (length < 2)
            return QJsonValue(QJsonValue::Null);
        return QJsonObject{{QStringLiteral("mode"), int(value[0])},
                           {QStringLiteral("submode"), int(value[1])}};
    case 10:
        if (length < 8)
            return QJsonValue(QJsonValue::Null);
        // The first four bytes and the next four, each read as a signed big-endian 32-bit number;
        // bytes past the eighth are ignored.
        return QJsonObject{{QStringLiteral("lat_e6"), signedBigEndian32(value)},
                           {QStringLiteral("lon_e6"), signedBigEndian32(value + 4)}};
    case 11:
        return length < 4 ? QJsonValue(QJsonValue::Null) : signedBigEndian32(value);
    default:
        // Bytes of unknown tags as "0x" followed by upper-case hex; an empty value gives just
        // "0x".
        return QJsonValue(metaHexText(value, length));
    }
}

QJsonObject decodeMetaToJson(const QByteArray &metadata)
{
    QJsonObject object;
    if (metadata.isEmpty())
        return object;
    // The walker's error only means the records after the fault are missing.
    movra_modem_tlv_foreach(reinterpret_cast<const uint8_t *>(metadata.constData()),
                            size_t(metadata.size()), addMetaMember, &object);
    // The records read before any fault are kept; an empty input gives an empty object.
    return object;
}

} // namespace movra
