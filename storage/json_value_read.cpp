// Lenient reading of single JSON values with checked numeric conversion.
#include "json_value_read.h"

#include <cmath>
#include <limits>

namespace {

// 2^63 and 2^64 are exact doubles; a double at or above them does not fit.
const double kTwoPow63 = 9223372036854775808.0;
// Upper bound for jsonToUInt64, which is exclusive because 2^64 itself does not fit.
const double kTwoPow64 = 18446744073709551616.0;

} // namespace

std::optional<double> finiteJsonNumber(const QJsonValue &value)
{
    // Strings that hold digits are not numbers here and give nothing.
    if (!value.isDouble())
        return std::nullopt;
    const double d = value.toDouble();
    if (!std::isfinite(d))
        return std::nullopt;
    return d;
}

bool jsonToBool(const QJsonValue &value, bool fallback)
{
    return value.isBool() ? value.toBool() : fallback;
}

int jsonToInt(const QJsonValue &value, int fallback)
{
    const std::optional<double> d = finiteJsonNumber(value);
    // Only whole numbers pass: 3.0 gives 3, but 2.5 gives the fallback.
    if (!d || std::trunc(*d) != *d)
        return fallback;
    // Checked after wholeness, so the int cast below is always in range.
    if (*d < double(std::numeric_limits<int>::min()) || *d > double(std::numeric_limits<int>::max()))
        return fallback;
    return int(*d);
}

double jsonToNumber(const QJsonValue &value, double fallback)
{
    const std::optional<double> d = finiteJsonNumber(value);
    return d ? *d : fallback;
}

qint64 jsonToInt64(const QJsonValue &value, qint64 fallback)
{
    const std::optional<double> d = finiteJsonNumber(value);
    // -2^63 is accepted and 2^63 is not. Fractions truncate, so -1.7 gives -1.
    if (!d || *d < -kTwoPow63 || *d >= kTwoPow63)
        return fallback;
    return qint64(std::trunc(*d));
}

quint64 jsonToUInt64(const QJsonValue &value, quint64 fallback)
{
    const std::optional<double> d = finiteJsonNumber(value);
    // Values between -1 and 0 are allowed on purpose, since -0.5 truncates to 0.
    if (!d || *d <= -1.0 || *d >= kTwoPow64)
        return fallback;
    return quint64(std::trunc(*d));
}

QString jsonToString(const QJsonValue &value, const QString &fallback)
{
    return value.isString() ? value.toString() : fallback;
}

std::optional<quint64> parseUnsignedDecimal64(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    const quint64 max = std::numeric_limits<quint64>::max();
    quint64 result = 0;
    for (const QChar c : text) {
        // Signs, spaces and any non-digit fail. Empty text was already refused.
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        const quint64 digit = quint64(c.unicode() - u'0');
        // Tests result*10+digit <= max without overflowing. With result 1844674407370955161, digit
        // 5 passes but digit 6 fails, so "18446744073709551616" is refused.
        if (result > (max - digit) / 10)
            return std::nullopt;
        result = result * 10 + digit;
    }
    return result;
}
