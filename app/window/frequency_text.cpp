// Grouping, completion, rendering and reading of the frequency text.
#include "frequency_text.h"

#include <QStringList>

#include <algorithm>

namespace {

const int GROUP_DIGITS = 3;
const int MAX_SEPARATORS = 3;
// Twelve digits: four groups of three, matching the three separators allowed.
const int MAX_DIGITS = GROUP_DIGITS * (MAX_SEPARATORS + 1);

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

QString digitsOf(const QString &text)
{
    QString digits;
    for (const QChar c : text) {
        // Anything but an ASCII digit is skipped and digits past the twelfth are dropped: "14a074"
        // gives "14074".
        if (isAsciiDigit(c) && digits.size() < MAX_DIGITS)
            digits.append(c);
    }
    return digits;
}

QString groupFromRight(const QString &digits)
{
    QString out;
    const int n = int(digits.size());
    for (int i = 0; i < n; ++i) {
        // A separator goes before each digit whose remaining count is a multiple of three:
        // "14074000" (n = 8) gets one before index 2 and one before index 5, giving "14.074.000".
        if (i > 0 && (n - i) % GROUP_DIGITS == 0)
            out.append(QLatin1Char('.'));
        out.append(digits.at(i));
    }
    return out;
}

// A group longer than three digits after a separator can only come from digits added to an
// already grouped text, so the whole text is plain digits again.
bool hasOverlongGroup(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    // Part 0 is not checked: "14.0745" has part "0745" with four digits, so the text is regrouped
    // from the right as "140.745".
    for (int i = 1; i < parts.size(); ++i) {
        if (digitsOf(parts.at(i)).size() > GROUP_DIGITS)
            return true;
    }
    return false;
}

// Keeps the operator's own separators: a digit after a full group opens a new one.
QString groupFromLeft(const QString &text)
{
    QString out;
    int group = 0;
    int separators = 0;
    for (const QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            // A digit after a full group opens a new one; once three separators are used it is
            // dropped instead.
            if (group >= GROUP_DIGITS) {
                if (separators >= MAX_SEPARATORS)
                    continue;
                out.append(QLatin1Char('.'));
                ++separators;
                group = 0;
            }
            out.append(c);
            ++group;
        } else if (c == QLatin1Char('.') && group > 0 && separators < MAX_SEPARATORS) {
            out.append(c);
            ++separators;
            group = 0;
        }
    }
    return out;
}

} // namespace

QString formatFrequencyInput(const QString &text)
{
    // "14.074." has a separator and no overlong group, so it keeps the operator's separators and
    // stays "14.074.".
    if (!text.contains(QLatin1Char('.')) || hasOverlongGroup(text))
        return groupFromRight(digitsOf(text));
    return groupFromLeft(text);
}

int groupedCursorPosition(const QString &typed, int cursor, const QString &grouped)
{
    cursor = std::clamp(cursor, 0, int(typed.size()));
    int digitsBefore = 0;
    // The cursor is tracked by the number of digits before it, since regrouping adds or removes
    // only separators.
    for (int i = 0; i < cursor; ++i) {
        if (isAsciiDigit(typed.at(i)))
            ++digitsBefore;
    }
    const bool afterSeparator = cursor > 0 && typed.at(cursor - 1) == QLatin1Char('.');
    int position = 0;
    for (int seen = 0; position < grouped.size() && seen < digitsBefore; ++position) {
        if (isAsciiDigit(grouped.at(position)))
            ++seen;
    }
    // Typed "14." with the cursor at 3 has two digits before it, so the position is 2; the
    // operator just typed '.', and the grouped text has one there, so the cursor goes to 3.
    if (afterSeparator && position < grouped.size() && grouped.at(position) == QLatin1Char('.'))
        ++position;
    return position;
}

QString padFrequencyGroups(const QString &text)
{
    QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() <= 1)
        return text;
    for (int i = 1; i < parts.size(); ++i) {
        // Part 0 is left as typed; later parts get trailing zeros up to three digits.
        while (parts[i].size() < GROUP_DIGITS)
            parts[i].append(QLatin1Char('0'));
    }
    return parts.join(QLatin1Char('.'));
}

QString formatFrequencyHz(qint64 hz)
{
    if (hz <= 0)
        return QString();
    // 7074000 gives "7.074.000".
    return groupFromRight(QString::number(hz));
}

qint64 parseFrequencyHz(const QString &text)
{
    QString digits = text;
    digits.remove(QLatin1Char('.'));
    bool ok = false;
    // toLongLong fails on an empty string or a leftover non-digit, and zero or a negative value
    // also gives 0: "14.074.000" gives 14074000, "" gives 0.
    const qint64 hz = digits.toLongLong(&ok, 10);
    return ok && hz > 0 ? hz : 0;
}
