// Fine timing of a payload from its first pilot pairs.
#include "air/tone_plan.h"
#include "demod/fine_sync.h"
#include "support_signal.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace movra_modem_internal;

namespace {

const size_t LP = 1200; // 100 ms payload symbol at 12000 Hz
const unsigned BAND = 1;
const double NOMINAL_START = 6000.0;

// Data symbols before the payload stand in for the header; the payload starts `shift`
// samples after its nominal start with symbols of `len` samples.
test_signal payload_at(size_t shift, size_t len, double snr_db)
{
    test_signal sig;
    sig.payload(BAND, LP, 0, 5);
    sig.silence(shift);
    sig.payload(BAND, len, 4, 4);
    if (snr_db < 100.0)
        add_noise_for_snr(sig.samples, mean_square(sig.samples, 0, sig.samples.size()), snr_db, 3);
    return sig;
}

struct timing {
    double length, start;
};

timing run(const test_signal &sig, unsigned band = BAND)
{
    timing t = {-1.0, -1.0};
    fine_sync(sig.samples.data(), sig.samples.size(), 12000, 0.0, 1.0, band, LP, NOMINAL_START,
              2.0 * LP, &t.length, &t.start);
    return t;
}

} // namespace

TEST(FineSync, NominalTimingIsKept)
{
    timing t = run(payload_at(0, LP, 10.0));
    EXPECT_EQ(t.length, (double)LP);
    EXPECT_EQ(t.start, NOMINAL_START);
}

TEST(FineSync, SmallDifferencesAreNotCorrectedEvenAtHighSnr)
{
    // A quarter symbol late and 0.2 % long: inside the dead zones.
    timing t = run(payload_at(LP / 4, LP + 2, 200.0));
    EXPECT_EQ(t.length, (double)LP);
    EXPECT_EQ(t.start, NOMINAL_START);
}

TEST(FineSync, LateStartIsCorrected)
{
    timing t = run(payload_at(3 * LP / 2, LP, 10.0));
    EXPECT_NEAR(t.start, NOMINAL_START + 1.5 * LP, LP / 8.0);
    EXPECT_NEAR(t.length, (double)LP, 0.0025 * LP);
}

TEST(FineSync, LongSymbolsAreCorrected)
{
    timing t = run(payload_at(0, LP * 1015 / 1000, 10.0));
    EXPECT_NEAR(t.length, LP * 1.015, 0.04 * LP / 20.0);
    EXPECT_NEAR(t.start, NOMINAL_START, LP / 4.0);
}

TEST(FineSync, NoiseOrUnusableBandGivesNominal)
{
    std::vector<float> noise(100 * LP, 0.0f);
    add_noise_for_snr(noise, 0.5, 0.0, 9);
    timing t = {-1.0, -1.0};
    fine_sync(noise.data(), noise.size(), 12000, 0.0, 1.0, BAND, LP, NOMINAL_START, 2.0 * LP,
              &t.length, &t.start);
    EXPECT_EQ(t.length, (double)LP);
    EXPECT_EQ(t.start, NOMINAL_START);

    timing bad = run(payload_at(3 * LP / 2, LP, 200.0), 5);
    EXPECT_EQ(bad.length, (double)LP);
    EXPECT_EQ(bad.start, NOMINAL_START);
}

TEST(FineSync, SearchRunInSlicesGivesTheWholeRunsResult)
{
    // Corrected and kept timings alike, with slices from a single candidate upwards.
    const test_signal signals[] = {payload_at(LP / 2, LP + 30, 20.0), payload_at(0, LP, 10.0),
                                   payload_at(LP / 3, LP - 25, 3.0)};
    for (const test_signal &sig : signals) {
        timing whole = run(sig);
        for (int64_t slice : {(int64_t)1, (int64_t)(2 * LP * 8 * 3), (int64_t)1000000}) {
            fine_sync_progress_t progress;
            timing t = {-1.0, -1.0};
            int calls = 0, done = 0;
            while (!done && calls < 100000) {
                int64_t work = slice;
                done = fine_sync_resume(sig.samples.data(), sig.samples.size(), 12000, 0.0, 1.0,
                                        BAND, LP, NOMINAL_START, 2.0 * LP, &work, &progress,
                                        &t.length, &t.start);
                ++calls;
            }
            ASSERT_TRUE(done);
            EXPECT_EQ(t.length, whole.length);
            EXPECT_EQ(t.start, whole.start);
            if (slice == 1) {
                EXPECT_GT(calls, 10); // one candidate per slice
            }
        }
    }
}
