// Bounds of the received signal figures.
#include "signal_figures.h"

#include <algorithm>
#include <cmath>

namespace movra {

bool isMeasuredSnr(double snrDb)
{
    // NaN and the infinities fail isfinite, so they count as unmeasured, as do -999 and anything
    // below it.
    return std::isfinite(snrDb) && snrDb > kSnrUnknown;
}

double boundedSnrDb(double snrDb)
{
    if (!isMeasuredSnr(snrDb))
        return kSnrUnknown;
    // Example: 120 dB becomes 99, and -150 dB becomes -99.
    return std::clamp(snrDb, -kSnrReportLimitDb, kSnrReportLimitDb);
}

bool isMeasuredSer(double ser)
{
    return std::isfinite(ser) && ser >= 0.0;
}

double boundedSer(double ser)
{
    // NaN and negative ratios become -1, and 1.7 becomes 1.0.
    return isMeasuredSer(ser) ? std::min(ser, 1.0) : kSerUnknown;
}

} // namespace movra
