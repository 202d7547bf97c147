/* Station-profile values. The normalisers leave a half-typed value (a trailing point, a dash
 * before the digits) as it is, so a value can be entered one key at a time. */
#include "profile_rules.h"

#include "input_text.h"
#include "russian_layout.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

// Ten characters is the longest locator that isValidLocator accepts: field, square, subsquare and
// two more pairs.
const int LOCATOR_MAX = 10;
// The same six decimals that isValidCoordinates allows.
const int FRACTION_DIGITS_MAX = 6;
const int PROFILE_TEXT_MAX = 32;

bool isDigitOrPoint(QChar ch)
{
    return isAsciiDigit(ch) || ch == QLatin1Char('.');
}

// Upper-cases before mapping the layout, so Cyrillic letters come out as capital Latin keys. Keys
// that map to punctuation, such as '[', are then dropped by the filters.
QString upperLatin(const QString &text)
{
    return ruLayoutToLatin(text.toUpper());
}

/* Maidenhead positions: field letters A-R, square digits, subsquare letters A-X, repeated. */
bool fitsLocatorPosition(QChar ch, int position)
{
    // Characters pair up by position: 0-1 field, 2-3 digits, 4-5 letters, 6-7 digits, 8-9 letters.
    // For example, position 5 gives 5/2 = 2 and takes A-X.
    switch (position / 2) {
    case 0:
        return ch >= QLatin1Char('A') && ch <= QLatin1Char('R');
    case 1:
    case 3:
        return isAsciiDigit(ch);
    default:
        return ch >= QLatin1Char('A') && ch <= QLatin1Char('X');
    }
}

/* Leading digits and an optional point with a few decimals; the rest of the text is dropped. */
QString leadingNumber(const QString &text, const QRegularExpression &shape)
{
    const QString kept = keepOnly(text, isDigitOrPoint);
    const QRegularExpressionMatch match = shape.match(kept);
    // Group 2 has no start when no point follows the digits. A typed "12." still captures an empty
    // group 2, so the point stays. Power "12.345" gives "12" and "34", so "12.34".
    if (match.capturedStart(2) < 0)
        return match.captured(1);
    return match.captured(1) + QLatin1Char('.') + match.captured(2);
}

} // namespace

// Two letters and two digits are collected in any order and joined by a dash: "77mo" gives
// "MO-77". The dash appears once the second letter is typed: "MO" gives "MO-".
QString normalizeRegion(const QString &text)
{
    QString letters;
    QString digits;
    for (QChar ch : upperLatin(text)) {
        if (isAsciiUpper(ch)) {
            if (letters.size() < 2)
                letters.append(ch);
        } else if (ch.isDigit()) {
            if (digits.size() < 2)
                digits.append(ch);
        }
    }
    if (letters.size() < 2)
        return letters;
    return letters + QLatin1Char('-') + digits;
}

bool isValidRegion(const QString &text)
{
    static const QRegularExpression shape(QStringLiteral("^[A-Z]{2}-[0-9]{2}$"));
    return matchesWhole(shape, text);
}

// A character that does not fit the next position is skipped; the walk does not stop. "ko8x5"
// keeps K, O and 8, drops X where a digit is due, and ends as "KO85".
QString normalizeLocator(const QString &text)
{
    QString out;
    for (QChar ch : upperLatin(text)) {
        if (out.size() >= LOCATOR_MAX)
            break;
        if (fitsLocatorPosition(ch, out.size()))
            out.append(ch);
    }
    return out;
}

bool isValidLocator(const QString &text)
{
    static const QRegularExpression shape(
        QStringLiteral("^[A-R]{2}[0-9]{2}(?:[A-X]{2}(?:[0-9]{2}(?:[A-X]{2})?)?)?$"));
    return matchesWhole(shape, text);
}

// Later points are removed from the fraction. With integerDigits 2, "123.45.6" gives "12" and
// "456", so "12.456". "55." stays "55.".
QString normalizeDecimalText(const QString &text, int integerDigits)
{
    const QString kept = keepOnly(text, isDigitOrPoint);
    const int point = kept.indexOf(QLatin1Char('.'));
    if (point < 0)
        return kept.left(integerDigits);
    const QString integerPart = kept.left(point).left(integerDigits);
    QString fraction = kept.mid(point + 1);
    fraction.remove(QLatin1Char('.'));
    return integerPart + QLatin1Char('.') + fraction.left(FRACTION_DIGITS_MAX);
}

// The first N or S ends the latitude, and the last E or W ends the longitude. Text after that E or
// W is dropped. "55.75n 37.62e" gives "55.75N 37.62E". Without N or S, the text is treated as a
// latitude still being typed.
QString normalizeCoordinates(const QString &text)
{
    const QString kept = keepOnly(upperLatin(text), [](QChar ch) {
        return isDigitOrPoint(ch) || ch == QLatin1Char('N') || ch == QLatin1Char('S')
            || ch == QLatin1Char('E') || ch == QLatin1Char('W');
    });
    int hemisphere = -1;
    for (int i = 0; i < kept.size() && hemisphere < 0; ++i) {
        if (kept.at(i) == QLatin1Char('N') || kept.at(i) == QLatin1Char('S'))
            hemisphere = i;
    }
    if (hemisphere < 0)
        return normalizeDecimalText(kept, 2);

    const QString latitude = normalizeDecimalText(kept.left(hemisphere), 2);
    const QString rest = kept.mid(hemisphere + 1);
    const int eastWest = std::max(rest.lastIndexOf(QLatin1Char('E')),
                                  rest.lastIndexOf(QLatin1Char('W')));
    const QString longitude = normalizeDecimalText(eastWest < 0 ? rest : rest.left(eastWest), 3);

    QString out = latitude + kept.at(hemisphere) + QLatin1Char(' ') + longitude;
    if (eastWest >= 0)
        out.append(rest.at(eastWest));
    return out;
}

bool isValidCoordinates(const QString &text)
{
    static const QRegularExpression shape(QStringLiteral(
        "^([0-9]{1,2}(?:\\.[0-9]{1,6})?)([NS]) ([0-9]{1,3}(?:\\.[0-9]{1,6})?)([EW])$"));
    const QRegularExpressionMatch match = shape.match(text);
    // QRegularExpression::match is not anchored at the end by itself, so the end position is
    // checked against the length.
    if (!match.hasMatch() || match.capturedEnd(0) != text.size())
        return false;
    // The ranges still allow "90.5N" through the pattern, so the degree limits are checked as
    // numbers.
    return match.captured(1).toDouble() <= 90.0 && match.captured(3).toDouble() <= 180.0;
}

QString normalizeAltitude(const QString &text)
{
    // Up to four integer digits and one decimal, kept in step with isValidAltitude.
    static const QRegularExpression shape(QStringLiteral("^([0-9]{0,4})(?:\\.([0-9]{0,1}))?"));
    return leadingNumber(text, shape);
}

bool isValidAltitude(const QString &text)
{
    static const QRegularExpression shape(QStringLiteral("^[0-9]{1,4}(\\.[0-9])?$"));
    return matchesWhole(shape, text) && text.toDouble() <= 9000.0;
}

QString normalizePower(const QString &text)
{
    // Up to four integer digits and two decimals, the shape that isValidPower checks.
    static const QRegularExpression shape(QStringLiteral("^([0-9]{0,4})(?:\\.([0-9]{0,2}))?"));
    return leadingNumber(text, shape);
}

bool isValidPower(const QString &text)
{
    static const QRegularExpression shape(QStringLiteral("^[0-9]{1,4}(\\.[0-9]{1,2})?$"));
    return matchesWhole(shape, text) && text.toDouble() <= 5000.0;
}

QString normalizeTwoDigits(const QString &text)
{
    // Only ASCII digits are kept; the first two of them remain.
    return keepOnly(text, isAsciiDigit).left(2);
}

QString normalizeProfileText(const QString &text)
{
    return leftUnits(text, PROFILE_TEXT_MAX);
}
