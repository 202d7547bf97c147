/* SNR code: sign and two digits of tenths below 10 dB ("+53" is 5.3 dB), else sign, a letter for
 * the tens (A = 10..19 .. F = 60..69) and the units digit ("+A2" is 12 dB). */
#include "snr_code.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

const int TENTHS_LIMIT = 690;
const int TWO_DIGIT_LIMIT = 100;
const int WHOLE_DB_MIN = 10;
const int WHOLE_DB_MAX = 69;
const size_t CODE_BUFFER = 4;

} // namespace

int snrToTenths(double snrDb)
{
    // Bounded in floating point so that NaN and huge values never reach the integer conversion.
    if (std::isnan(snrDb))
        return 0;
    const double tenths = std::round(snrDb * 10.0);
    return static_cast<int>(std::clamp(tenths, double(-TENTHS_LIMIT), double(TENTHS_LIMIT)));
}

void formatSnrCode(int tenths, char *buffer, size_t capacity)
{
    if (buffer == nullptr || capacity <= 3)
        return;
    const int bounded = std::clamp(tenths, -TENTHS_LIMIT, TENTHS_LIMIT);
    const char sign = bounded < 0 ? '-' : '+';
    const int magnitude = std::abs(bounded);
    if (magnitude < TWO_DIGIT_LIMIT) {
        std::snprintf(buffer, capacity, "%c%02d", sign, magnitude);
        return;
    }
    const int wholeDb = std::clamp((magnitude + 5) / 10, WHOLE_DB_MIN, WHOLE_DB_MAX);
    std::snprintf(buffer, capacity, "%c%c%d", sign, static_cast<char>(64 + wholeDb / 10),
                  wholeDb % 10);
}

QString snrCodeText(int tenths)
{
    char buffer[CODE_BUFFER] = {};
    formatSnrCode(tenths, buffer, sizeof buffer);
    return QString::fromLatin1(buffer);
}

int serPercent(double ratio)
{
    if (!(ratio > 0.0))
        return 0;
    if (ratio >= 1.0)
        return 100;
    return static_cast<int>(std::floor(ratio * 100.0 + 0.5));
}
