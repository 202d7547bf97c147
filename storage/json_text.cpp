// Compact JSON text, the same bytes as Qt's own writer gives.
#include "json_text.h"

#include <QJsonDocument>
#include <QLocale>

#include <charconv>

namespace json_text {

namespace {

// Maps a nibble 0..15 to its lowercase hex digit, so 11 gives 'b'.
char hexDigit(unsigned value)
{
    return char(value < 10 ? '0' + value : 'a' + value - 10);
}

void appendUnicodeEscape(QByteArray &out, char16_t unit)
{
    const char escape[6] = {'\\', 'u', hexDigit((unit >> 12) & 0xf), hexDigit((unit >> 8) & 0xf),
                            hexDigit((unit >> 4) & 0xf), hexDigit(unit & 0xf)};
    out.append(escape, 6);
}

void appendAsciiEscaped(QByteArray &out, char16_t unit)
{
    switch (unit) {
    case u'"': out.append("\\\"", 2); return;
    case u'\\': out.append("\\\\", 2); return;
    case u'\b': out.append("\\b", 2); return;
    case u'\f': out.append("\\f", 2); return;
    case u'\n': out.append("\\n", 2); return;
    case u'\r': out.append("\\r", 2); return;
    case u'\t': out.append("\\t", 2); return;
    default:
        if (unit < 0x20)
            appendUnicodeEscape(out, unit);
        else
            out.append(char(unit));
    }
}

// Only reached with code 0x80 or above, since ASCII takes the escaping path. U+00E9 takes the
// two-byte branch: 0xc0|(0xe9>>6) is 0xc3 and 0x80|(0xe9&0x3f) is 0xa9.
void appendUtf8(QByteArray &out, char32_t code)
{
    if (code < 0x800) {
        const char bytes[2] = {char(0xc0 | (code >> 6)), char(0x80 | (code & 0x3f))};
        out.append(bytes, 2);
    } else if (code < 0x10000) {
        const char bytes[3] = {char(0xe0 | (code >> 12)), char(0x80 | ((code >> 6) & 0x3f)),
                               char(0x80 | (code & 0x3f))};
        out.append(bytes, 3);
    } else {
        const char bytes[4] = {char(0xf0 | (code >> 18)), char(0x80 | ((code >> 12) & 0x3f)),
                               char(0x80 | ((code >> 6) & 0x3f)), char(0x80 | (code & 0x3f))};
        out.append(bytes, 4);
    }
}

} // namespace

void appendString(QByteArray &out, QStringView text)
{
    out.append('"');
    const char16_t *unit = text.utf16();
    const char16_t *const end = unit + text.size();
    while (unit != end) {
        const char16_t current = *unit++;
        if (current < 0x80) {
            appendAsciiEscaped(out, current);
        } else if (QChar::isHighSurrogate(current) && unit != end && QChar::isLowSurrogate(*unit)) {
            appendUtf8(out, QChar::surrogateToUcs4(current, *unit));
            ++unit;
        } else if (QChar::isSurrogate(current)) {
            appendUnicodeEscape(out, current); // no character of its own: kept as it is
        } else {
            appendUtf8(out, current);
        }
    }
    out.append('"');
}

void appendInteger(QByteArray &out, qint64 value)
{
    // Room to spare: the widest qint64, -9223372036854775808, is 20 characters, so to_chars cannot
    // run out of space.
    char digits[24];
    const std::to_chars_result written = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, written.ptr - digits);
}

void appendNumber(QByteArray &out, double value)
{
    // JSON has no text for NaN or infinities. Finite values get the fewest digits that read back
    // to the same double.
    if (qIsFinite(value))
        out.append(QByteArray::number(value, 'g', QLocale::FloatingPointShortest));
    else
        out.append("null", 4);
}

void appendBool(QByteArray &out, bool value)
{
    if (value)
        out.append("true", 4);
    else
        out.append("false", 5);
}

void appendObject(QByteArray &out, const QJsonObject &object)
{
    out.append(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

ObjectWriter::ObjectWriter(QByteArray &out) : m_out(out)
{
    m_out.append('{');
}

QByteArray &ObjectWriter::key(const char *name)
{
    // Puts a comma before every key but the first. The name is appended as it stands, so it must
    // need no escaping.
    if (!m_first)
        m_out.append(',');
    m_first = false;
    m_out.append('"').append(name).append("\":", 2);
    // Hands back the buffer so the caller can append the member's value right after the colon.
    return m_out;
}

void ObjectWriter::close()
{
    // Must come once, after the last member's value.
    m_out.append('}');
}

} // namespace json_text
