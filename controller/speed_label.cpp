// Symbol times to speed labels.
#include "speed_label.h"

namespace movra {

QString speedLabel(int symbolMs)
{
    static const int symbolTimesMs[] = {200, 150, 100, 50, 40};
    // Code N matches the N-th table entry, so 100 ms gives "×3". A time of 120 ms matches none and
    // gives "120 ms".
    for (int code = 1; code <= 5; ++code) {
        if (symbolTimesMs[code - 1] == symbolMs)
            return QStringLiteral("\u00d7%1").arg(code);
    }
    return QStringLiteral("%1 ms").arg(symbolMs);
}

} // namespace movra
