// The benchmark's command line: mode patterns with wildcards, SNR lists and ranges, and the
// refusal of malformed values.
#include "options.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Prepends a program name so the list lines up as argv[1..], the way parse_options sees a real
// command line. args is taken by value, so the caller's vector is left as it was.
bool parse(std::vector<const char *> args, bench::Options &options, std::string &error)
{
    args.insert(args.begin(), "movra-modem-bench");
    return bench::parse_options((int)args.size(), args.data(), options, error);
}

TEST(BenchOptions, ModePatternsExpandWildcardsAndSkipInvalidPairs)
{
    std::vector<bench::Mode> modes;
    std::string error;
    // A pattern has three colon-separated fields; this one names a single mode, which comes out as
    // Mode{1, 1, 6}.
    ASSERT_TRUE(bench::parse_mode_pattern("1:1:LDPC_1_4", modes, error));
    ASSERT_EQ(modes.size(), 1u);
    EXPECT_TRUE((modes[0] == bench::Mode{1, 1, 6}));

    modes.clear();
    // A wildcard expands over the first field and quietly drops the pairs that cannot run, so only
    // four positions remain.
    ASSERT_TRUE(bench::parse_mode_pattern("*:5:RAW", modes, error));
    EXPECT_EQ(modes.size(), 4u); // band 0 cannot run speed 5

    modes.clear();
    // "all" expands to every valid mode, 24 × 7 = 168 here.
    ASSERT_TRUE(bench::parse_mode_pattern("all", modes, error));
    EXPECT_EQ(modes.size(), 24u * 7u);

    // A pattern that spells out an impossible pair is an error, unlike a wildcard. So are
    // out-of-range numbers, lower-case code names, too few or too many fields, non-numbers and an
    // empty string. Every failure must also fill error.
    for (const char *bad : {"0:5:RAW", "5:1:RAW", "1:0:RAW", "1:1:ldpc_1_4", "1:1", "1:1:RAW:x",
                            "a:1:RAW", ""}) {
        SCOPED_TRACE(bad);
        modes.clear();
        EXPECT_FALSE(bench::parse_mode_pattern(bad, modes, error));
        EXPECT_FALSE(error.empty());
    }
}

TEST(BenchOptions, ReadsSnrListsRangesAndSettings)
{
    bench::Options options;
    std::string error;
    // Repeated --snr options append in order. The range form is start:stop:step with both ends
    // included, and the list form keeps its given order.
    ASSERT_TRUE(parse({"--mode", "2:3:LDPC_1_2", "--snr", "-20:-18:0.5", "--snr", "3,-1.5",
                       "--trials", "4", "--threads", "3", "--offset", "-44", "--ppm", "100",
                       "--meta", "01ff", "--rate", "44100", "--expect-success"},
                      options, error))
        << error;
    // -20:-18:0.5 yields five points, and 3 and -1.5 follow without being sorted.
    EXPECT_EQ(options.snrs_db, (std::vector<double>{-20, -19.5, -19, -18.5, -18, 3, -1.5}));
    EXPECT_EQ(options.trials, 4u);
    EXPECT_EQ(options.threads, 3u);
    EXPECT_DOUBLE_EQ(options.offset_hz, -44.0);
    EXPECT_DOUBLE_EQ(options.ppm, 100.0);
    // --meta is read as hex, two digits per byte.
    EXPECT_EQ(options.metadata, (std::vector<uint8_t>{0x01, 0xff}));
    EXPECT_TRUE(options.expect_success);
    EXPECT_EQ(options.rate, 44100u);
}

TEST(BenchOptions, ReadsFalseAcquisitionSettingsWithoutFrameMeasurements)
{
    bench::Options options;
    std::string error;
    // False-acquisition and after-frame settings make a complete job by themselves, so no --mode
    // is needed and modes stays empty.
    ASSERT_TRUE(parse({"--false-acq", "2.5", "--levels", "-60,-46", "--gains", "-40,0,20",
                       "--after-frames", "200", "--after-snr", "-3", "--after-level", "-30"},
                      options, error))
        << error;
    EXPECT_DOUBLE_EQ(options.false_acq_minutes, 2.5);
    EXPECT_EQ(options.noise_levels_dbfs, (std::vector<double>{-60, -46}));
    EXPECT_EQ(options.input_gains_db, (std::vector<double>{-40, 0, 20}));
    EXPECT_EQ(options.after_frames, 200u);
    EXPECT_DOUBLE_EQ(options.after_snr_db, -3.0);
    EXPECT_DOUBLE_EQ(options.after_level_dbfs, -30.0);
    EXPECT_TRUE(options.modes.empty());
}

TEST(BenchOptions, RefusesMalformedInput)
{
    // Each case must fail with a message: no work at all, a mode without an SNR or the reverse,
    // bad numbers, empty or oversized ranges, zero or negative counts, bad hex, NaN, a missing
    // value, an unknown option and a level above full scale.
    const std::vector<std::vector<const char *>> cases = {
        {"--mode", "1:1:RAW"},                                   // nothing to do
        {"--snr", "0"},                                          // no mode
        {"--mode", "1:1:RAW", "--snr", "1,x"},
        {"--mode", "1:1:RAW", "--snr", "0:-5:1"},                // empty range
        {"--mode", "1:1:RAW", "--snr", "0:1e9:0.001"},           // absurd number of points
        {"--mode", "1:1:RAW", "--snr", "0", "--trials", "0"},
        {"--mode", "1:1:RAW", "--snr", "0", "--trials", "-3"},
        {"--mode", "1:1:RAW", "--snr", "0", "--length", "1057"},
        {"--mode", "1:1:RAW", "--snr", "0", "--meta", "0g"},
        {"--mode", "1:1:RAW", "--snr", "0", "--block-ms", "nan"},
        {"--mode", "1:1:RAW", "--snr", "0", "--rate", "7999"},  // below the rates sound cards use
        {"--mode", "1:1:RAW", "--snr"},
        {"--mode", "1:1:RAW", "--snr", "0", "--frobnicate"},
        {"--false-acq", "0"},
        {"--false-acq", "5", "--levels", "-46,x"},
        {"--false-acq", "5", "--gains", "500"},
        {"--after-frames", "0"},
        {"--after-frames", "3", "--after-level", "6"},           // above full scale
    };
    for (const auto &args : cases) {
        // Tracing the last argument names the failing case in the report.
        SCOPED_TRACE(args.back());
        bench::Options options;
        std::string error;
        EXPECT_FALSE(parse(args, options, error));
        EXPECT_FALSE(error.empty());
    }
}

} // namespace
