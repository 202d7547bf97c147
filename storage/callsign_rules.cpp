/* Callsigns: A-Z, digits and single slashes; patterns add the wildcards '*', '#' and '$'. */
#include "callsign_rules.h"

#include "input_text.h"
#include "russian_layout.h"

#include "movra_modem.h"

#include <QRegularExpression>

namespace {

// CALLSIGN_MAX bounds both the normalized callsign and the validator's length check. PATTERN_MAX
// must agree with the {1,16} lookahead in isValidCallsignPattern.
const int CALLSIGN_MAX = 32;
const int PATTERN_MAX = 16;

bool isWildcard(QChar ch)
{
    return ch == QLatin1Char('*') || ch == QLatin1Char('#') || ch == QLatin1Char('$');
}

} // namespace

QString normalizeCallsign(const QString &text)
{
    // The text is upper-cased and passed through ruLayoutToLatin. Then everything except A-Z,
    // digits and slash is dropped, and the result is cut to 32 characters, so blanks and dashes
    // vanish.
    const QString kept = keepOnly(ruLayoutToLatin(text.toUpper()), [](QChar ch) {
        return isAsciiUpper(ch) || isAsciiDigit(ch) || ch == QLatin1Char('/');
    });
    return kept.left(CALLSIGN_MAX);
}

bool isValidCallsign(const QString &text)
{
    static const QRegularExpression shape(QStringLiteral("^[A-Z0-9]+(/[A-Z0-9]+)*$"));
    // At least three characters are needed. The regex rejects a leading, trailing or doubled
    // slash, so "R1/" and "A//B" fail while "R1/P" passes.
    return text.size() >= 3 && text.size() <= CALLSIGN_MAX && matchesWhole(shape, text);
}

QString normalizeCallsignPattern(const QString &text)
{
    // The dash is let through so that the field shows it; the validator then rejects it.
    const QString kept = keepOnly(ruLayoutToLatin(text.toUpper()), [](QChar ch) {
        return isAsciiUpper(ch) || isAsciiDigit(ch) || isWildcard(ch) || ch == QLatin1Char('/')
            || ch == QLatin1Char('-');
    });
    return kept.left(PATTERN_MAX);
}

bool isValidCallsignPattern(const QString &text)
{
    // The lookahead limits the whole text to 1 to 16 characters, the same cut
    // normalizeCallsignPattern makes. A dash is in neither character class, so any text containing
    // one fails.
    static const QRegularExpression shape(
        QStringLiteral("^(?=.{1,16}$)[A-Z0-9*#$]+(/[A-Z0-9*#$]+)*$"));
    return matchesWhole(shape, text);
}

bool hasNoWildcard(const QString &text)
{
    for (QChar ch : text) {
        if (isWildcard(ch))
            return false;
    }
    return true;
}

int callsignPatternKind(const QString &text)
{
    if (text == QLatin1String("*"))
        return 2;
    return hasNoWildcard(text) ? 0 : 1;
}

bool callsignMatchesPattern(const QString &pattern, const QString &callsign)
{
    // An empty callsign is refused before the modem is asked, and a lone "*" matches any non-empty
    // callsign without calling the modem.
    if (callsign.isEmpty())
        return false;
    if (pattern == QLatin1String("*"))
        return true;
    const QByteArray patternUtf8 = pattern.toUtf8();
    const QByteArray callsignUtf8 = callsign.toUtf8();
    // Both UTF-8 arrays are held in locals, so their data stays valid through the call. Only a
    // result of exactly 1 counts as a match.
    return movra_modem_callsign_match(patternUtf8.constData(), callsignUtf8.constData()) == 1;
}

bool matchesCallsignPattern(const QString &pattern, const QString &callsign)
{
    return callsignMatchesPattern(pattern, callsign);
}
