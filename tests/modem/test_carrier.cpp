// Carrier ratio, carrier detection and the SNR bandwidth correction.
#include "dsp/carrier.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace movra_modem_internal;

namespace {

// Converts a power ratio to decibels; x must be positive.
double db(double x)
{
    return 10.0 * std::log10(x);
}

} // namespace

TEST(Carrier, RatioTable)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Row { std::vector<double> powers; double ratio; };
    // The rows show the ratio is the first strongest power over the mean of the powers outside it
    // and its direct neighbours, in dB. Example: in {1,3,3,0,0,0.5} the peak is at index 1, so
    // indices 0..2 are skipped. The rest average 0.5/3 = 1/6, and 3 / (1/6) = 18. Too few powers,
    // silence, negative or non-finite input give 0 dB.
    const Row rows[] = {
        {{0, 0, 10, 0, 0, 1}, db(10.0 / (1.0 / 3.0))}, // 14.77 dB: mean of indices 0, 4, 5
        {{5, 1}, 0.0},                                  // peak and neighbour cover both
        {{5, 1, 1}, db(5.0)},                           // peak first: 0..1 skipped
        {{1, 1, 5}, db(5.0)},                           // peak last: 1..2 skipped
        {{1, 3, 3, 0, 0, 0.5}, db(18.0)},               // first of equal peaks wins
        {{8, 0, 0, 0}, db(8.0 / 1e-12)},                // mean floored at 1e-12
        {{0, 0, 0, 0}, 0.0},                            // silence
        {{7}, 0.0},                                     // fewer than two powers
        {{4, -1, 0, 1}, 0.0},                           // negative power
        {{4, nan, 0, 1}, 0.0},                          // not finite
        {{4, 1, 0, inf}, 0.0},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(::testing::PrintToString(r.powers));
        EXPECT_NEAR(carrier_ratio_db(r.powers.data(), r.powers.size()), r.ratio, 1e-9);
    }
    // Checks the first row's exact value against its rounded figure: 10 log10(30) is about 14.77
    // dB.
    EXPECT_NEAR(carrier_ratio_db(rows[0].powers.data(), 6), 14.77, 0.005);
    // A null array gives 0 dB rather than failing.
    EXPECT_EQ(carrier_ratio_db(nullptr, 4), 0.0);
}

TEST(Carrier, DetectUsesThresholdOrDefault)
{
    // The peak 4 is at index 0 and index 1 is skipped, so the mean is (0+1+1+1)/4 = 0.75.
    const double powers[] = {4, 0, 0, 1, 1, 1}; // 10 log10(4 / 0.75) = 7.27 dB
    const double high = 8.0, exact = db(4.0 / 0.75);
    EXPECT_EQ(movra_modem_carrier_detect(powers, 6, nullptr), 1);
    EXPECT_EQ(movra_modem_carrier_detect(powers, 6, &high), 0);
    EXPECT_EQ(movra_modem_carrier_detect(powers, 6, &exact), 1);
    // With one power the ratio is 0 dB, below even a 0.5 dB threshold.
    EXPECT_EQ(carrier_detect_raw(powers, 1, 0.5), 0);
    double t = 0.0;
    movra_modem_default_carrier_threshold(&t);
    EXPECT_EQ(t, 6.0);
    // A null output pointer is accepted and nothing is written.
    movra_modem_default_carrier_threshold(nullptr);
}

TEST(Carrier, BandwidthCorrection)
{
    // Results are in dB. A first argument of 5, or a second argument of zero or below, yields 0.
    EXPECT_NEAR(snr_bandwidth_correction(0, 200), 18.57, 0.005);
    EXPECT_NEAR(snr_bandwidth_correction(4, 40), 18.99, 0.005);
    EXPECT_NEAR(snr_bandwidth_correction(3, 100), db(136.0), 1e-12);
    EXPECT_EQ(snr_bandwidth_correction(5, 200), 0.0);
    EXPECT_EQ(snr_bandwidth_correction(1, 0), 0.0);
    EXPECT_EQ(snr_bandwidth_correction(1, -50), 0.0);
}
