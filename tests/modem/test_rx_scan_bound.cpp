// A frame that fails its decode leaves seconds of audio to search again; the chirp scans of
// that backlog are spread over the following receive calls, and a frame right behind it is
// still received whatever the block size.
#include "support_receive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using modem_ptr = std::unique_ptr<movra_modem_t, void (*)(movra_modem_t *)>;

const size_t kChirp = 36000, kHeaderSymbol = 2400;
const size_t kBlock = 1200;     // 100 ms
const int kScansPerBlock = 1;   // one scan step is 250 ms
const int kCatchUpScans = 4;

// Band 2 at speed 4 (600-sample payload symbols, 16 data symbols then a pilot pair): the
// data symbols of every full group are reversed, so pilots and timing stay sound but the
// frame cannot pass its check.
built_frame failing_frame()
{
    built_frame built = build_text_frame(MOVRA_MODEM_FEC_RAW, 4, 2, std::string(120, 'F'));
    const size_t symbol = 600, group = 18;
    size_t payload = kChirp + 43 * kHeaderSymbol;
    for (size_t g = payload; g + group * symbol <= built.samples.size(); g += group * symbol) {
        for (size_t i = 0; i < 8; ++i) {
            float *a = built.samples.data() + g + i * symbol;
            float *b = built.samples.data() + g + (15 - i) * symbol;
            std::swap_ranges(a, a + symbol, b);
        }
    }
    return built;
}

struct bounded_run {
    rx_log log;
    int most_scans_in_a_call = 0;
};

bounded_run feed_watching_scans(const std::vector<float> &audio, size_t block)
{
    modem_ptr m(movra_modem_create(nullptr), movra_modem_destroy);
    bounded_run run;
    for (size_t at = 0; at < audio.size(); at += block) {
        size_t n = std::min(block, audio.size() - at);
        EXPECT_EQ(movra_modem_feed_rx(m.get(), audio.data() + at, n, record_event, &run.log), 0);
        movra_modem_rx_debug_t debug;
        movra_modem_get_rx_debug(m.get(), &debug);
        run.most_scans_in_a_call = std::max(run.most_scans_in_a_call, debug.chirp_scans);
    }
    return run;
}

// Header, frame and failed events; preamble and no-header events follow the squelch, which
// is only updated at the end of each call.
std::vector<int> frame_kinds(const rx_log &log)
{
    std::vector<int> kinds;
    for (int kind : log.kinds())
        if (kind == MOVRA_MODEM_EVENT_HEADER || kind == MOVRA_MODEM_EVENT_FRAME ||
            kind == MOVRA_MODEM_EVENT_FAILED)
            kinds.push_back(kind);
    return kinds;
}

TEST(RxScanBound, BacklogAfterAFailedFrameIsScannedOverSeveralCalls)
{
    built_frame bad = failing_frame();
    built_frame good = build_text_frame(MOVRA_MODEM_FEC_RAW, 4, 2, "BEHIND");
    ASSERT_FALSE(bad.samples.empty());
    ASSERT_FALSE(good.samples.empty());
    // Long enough that re-scanning it at once would take dozens of detector runs.
    ASSERT_GT(bad.samples.size(), kChirp + 43 * kHeaderSymbol + 15 * 12000);

    built_frame both = good;
    both.samples = bad.samples;
    both.samples.resize(both.samples.size() + 12000, 0.0f);
    both.samples.insert(both.samples.end(), good.samples.begin(), good.samples.end());
    std::vector<float> audio = on_air(both, 20.0, 1.0, 21);

    bounded_run run = feed_watching_scans(audio, kBlock);
    EXPECT_LE(run.most_scans_in_a_call, kScansPerBlock + kCatchUpScans);
    ASSERT_EQ(run.log.count(MOVRA_MODEM_EVENT_FAILED), 1u);
    ASSERT_EQ(run.log.count(MOVRA_MODEM_EVENT_FRAME), 1u);
    EXPECT_EQ(run.log.events.back().frame, good.frame);

    // In one call nothing is bounded but the sample count: the same frames come out.
    rx_log whole = receive(audio, 0);
    EXPECT_EQ(frame_kinds(run.log), frame_kinds(whole));
    EXPECT_EQ(whole.events.back().frame, good.frame);
}

} // namespace
