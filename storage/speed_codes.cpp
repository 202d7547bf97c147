/* Speed codes 1..5 (symbol times 200 down to 40 ms) shown as ×1..×5 at selector positions 0..4. */
#include "speed_codes.h"

#include <algorithm>

namespace {

const int SLOWEST_SPEED = 1;
const int FASTEST_SPEED = 5;

} // namespace

int speedCodeFromIndex(int index)
{
    // Bounded before adding so that the largest int cannot overflow.
    return std::clamp(index, SLOWEST_SPEED - 1, FASTEST_SPEED - 1) + 1;
}

int speedIndexFromCode(int code)
{
    return std::clamp(code, SLOWEST_SPEED, FASTEST_SPEED) - 1;
}

QString speedMultiplierLabel(int n)
{
    return QString(QChar(0x00D7)) + QString::number(std::clamp(n, SLOWEST_SPEED, FASTEST_SPEED));
}

namespace {
const char *const SYMBOL_TIME_TEXTS[] = {"200", "150", "100", "50", "40"};
}

QString speedSymbolTimeText(int code)
{
    return QLatin1String(SYMBOL_TIME_TEXTS[std::clamp(code, 1, 5) - 1]);
}

int speedCodeOfSymbolTimeText(const QString &text)
{
    for (int code = 1; code <= 5; ++code) {
        if (text == QLatin1String(SYMBOL_TIME_TEXTS[code - 1]))
            return code;
    }
    return -1;
}
