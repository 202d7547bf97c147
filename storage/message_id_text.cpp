/* Message ids to and from hexadecimal text. */
#include "message_id_text.h"

namespace movra {

namespace {

// Gives the value of one hex digit of either case, or -1 for any other character, which
// messageIdFromHex then skips as a separator.
int hexDigitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

} // namespace

QString messageIdToHex(const MessageId &id)
{
    static const char digits[] = "0123456789abcdef";
    QString text;
    text.reserve(16);
    for (quint8 byte : id) {
        // High nibble first, in lower case: byte 0xA5 gives "a5".
        text.append(QLatin1Char(digits[byte >> 4]));
        text.append(QLatin1Char(digits[byte & 0x0F]));
    }
    return text;
}

std::optional<MessageId> messageIdFromHex(const QString &text)
{
    MessageId id{};
    int count = 0;
    for (QChar c : text) {
        const int value = hexDigitValue(c);
        if (value < 0)
            continue;
        // A seventeenth digit makes the id malformed; it is checked before the write, so index
        // stays within 0..7.
        if (count >= 16)
            return std::nullopt;
        const int index = count / 2;
        // An even count starts a byte with the digit as its high nibble, and an odd count ORs in
        // the low one: "3f" gives 0x30, then 0x3F.
        id[index] = quint8(count % 2 == 0 ? value << 4 : id[index] | value);
        ++count;
    }
    if (count != 16)
        return std::nullopt;
    return id;
}

} // namespace movra
