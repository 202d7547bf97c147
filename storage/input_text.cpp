/* Small text helpers shared by the input normalisers and validators. */
#include "input_text.h"

QString keepOnly(const QString &text, const std::function<bool(QChar)> &keep)
{
    QString out;
    out.reserve(text.size());
    for (QChar ch : text) {
        if (keep(ch))
            out.append(ch);
    }
    return out;
}

// Counts UTF-16 units, not characters. For "ab" plus one emoji (four units) and count 3, unit 2 is
// a high surrogate and unit 3 a low one, so only "ab" is returned.
QString leftUnits(const QString &text, int count)
{
    if (count <= 0)
        return QString();
    if (text.size() <= count)
        return text;
    if (text.at(count - 1).isHighSurrogate() && text.at(count).isLowSurrogate())
        --count;
    return text.left(count);
}

bool matchesWhole(const QRegularExpression &expression, const QString &text)
{
    const QRegularExpressionMatch match = expression.match(text);
    // Checking the start as well means an unanchored expression that matches only an inner part of
    // the text still fails.
    return match.hasMatch() && match.capturedStart(0) == 0 && match.capturedEnd(0) == text.size();
}

bool isAsciiUpper(QChar ch)
{
    return ch >= QLatin1Char('A') && ch <= QLatin1Char('Z');
}

bool isAsciiDigit(QChar ch)
{
    return ch >= QLatin1Char('0') && ch <= QLatin1Char('9');
}
