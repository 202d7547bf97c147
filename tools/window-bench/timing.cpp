// Timing helpers.
#include "timing.h"

#include <algorithm>

namespace bench {

double elapsedMs(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

Spread spreadOf(QList<double> samples)
{
    if (samples.isEmpty())
        return {};
    std::sort(samples.begin(), samples.end());
    // The median is the upper middle sample: for four sorted samples it takes the third one,
    // without averaging two.
    return {samples.at(samples.size() / 2), samples.last()};
}

} // namespace bench
