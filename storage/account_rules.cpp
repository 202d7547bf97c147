/* Nicknames are Latin or Cyrillic letters with digits (never both alphabets); e-mail is a loose shape check. */
#include "account_rules.h"

#include "input_text.h"

#include <QRegularExpression>

namespace {

const int NICKNAME_MAX = 32;
const int EMAIL_LIMIT = 256;

// Accepts ASCII letters and digits, Cyrillic U+0410 to U+044F, and U+0401 and U+0451.
bool isNicknameChar(QChar ch)
{
    const char16_t u = ch.unicode();
    return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9')
        || (u >= u'\u0410' && u <= u'\u044F') || u == u'\u0401' || u == u'\u0451';
}

} // namespace

QString normalizeNickname(const QString &text)
{
    // Only drops other characters and cuts to 32; e.g. "Ab-Яc" becomes "AbЯc", which mixes
    // alphabets and still fails isValidNickname.
    return keepOnly(text, isNicknameChar).left(NICKNAME_MAX);
}

bool isValidNickname(const QString &text)
{
    // The lookahead bounds the whole length to 4 to 32. The alternation makes every letter come
    // from one alphabet, while digits fit either one.
    static const QRegularExpression shape(QStringLiteral(
        "^(?=.{4,32}$)(?:[A-Za-z0-9]+|[\\x{0410}-\\x{044F}\\x{0401}\\x{0451}0-9]+)$"));
    return matchesWhole(shape, text);
}

bool isValidEmail(const QString &text)
{
    static const QRegularExpression shape(QStringLiteral("^[^\\s@]+@[^\\s@]+\\.[^\\s@]+$"));
    // At most 255 characters; the shape asks for one "@" and a dot with text on both sides
    // somewhere after it.
    return text.size() < EMAIL_LIMIT && matchesWhole(shape, text);
}
