// Small timing helpers of the benchmark: a stopwatch and the median and worst of samples.
#pragma once

#include <QElapsedTimer>
#include <QList>

namespace bench {

/* Milliseconds since `timer` started, with a fraction. */
double elapsedMs(const QElapsedTimer &timer);

/* The median and the largest of the samples (0 for none). */
struct Spread
{
    double median = 0;
    double worst = 0;
};
Spread spreadOf(QList<double> samples);

} // namespace bench
