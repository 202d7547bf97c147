// Receiver decisions that must hold on the air: data symbols are chosen among the data
// tones, each frame seeds its own noise estimate, a found chirp is not scanned again while
// its sync arrives, and progress runs -1, percentages, 100 for every frame.
#include "receive/modem_state.h"
#include "support_receive.h"
#include "support_signal.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace movra_modem_internal;

namespace {

using modem_ptr = std::unique_ptr<movra_modem_t, void (*)(movra_modem_t *)>;

const size_t kChirp = 36000, kHeaderSymbol = 2400;

TEST(RxDecisions, LouderMarkerInADataSlotIsNotTakenForData)
{
    // Band 2 at speed 3: 1200-sample payload symbols; payload symbol 5 is a data symbol.
    built_frame built = build_text_frame(MOVRA_MODEM_FEC_RS_4_2, 3, 2, "MARKER");
    ASSERT_FALSE(built.samples.empty());
    size_t at = kChirp + 43 * kHeaderSymbol + 5 * 1200;
    std::vector<float> marker(1200);
    double phase = 0.0;
    movra_modem_synth_band_tone(marker.data(), marker.size(), 16 + 2, 2, 12000, 1.3, &phase);
    for (size_t i = 0; i < marker.size(); ++i)
        built.samples[at + i] += marker[i];

    rx_log log = receive(on_air(built, 30.0, 1.0, 5), 1200);
    ASSERT_EQ(log.count(MOVRA_MODEM_EVENT_FRAME), 1u);
    const received_event &frame = log.events.back();
    EXPECT_EQ(frame.frame, built.frame);
    // The right data tone was still the strongest data tone.
    EXPECT_EQ(frame.event.symbol_error_ratio, 0.0);
}

TEST(RxDecisions, NoiseEstimateOfAnEarlierFrameDoesNotEraseTheNext)
{
    built_frame built = build_text_frame(MOVRA_MODEM_FEC_LDPC_1_2, 3, 1, "SOFT");
    ASSERT_FALSE(built.samples.empty());
    modem_ptr m(movra_modem_create(nullptr), movra_modem_destroy);
    // As left by a loud frame in another band: far above any tone power of this one.
    for (unsigned t = 0; t < MAX_TONES; ++t)
        m->track.noise[t] = 1e12;
    m->track.noise_initialised = 1;
    rx_log log;
    feed_blocks(m.get(), on_air(built, 20.0, 1.0, 9), 1200, &log);
    ASSERT_EQ(log.count(MOVRA_MODEM_EVENT_FRAME), 1u);
    EXPECT_EQ(log.events.back().frame, built.frame);
}

int chirp_scans_fed_in(const std::vector<float> &audio, size_t block)
{
    modem_ptr m(movra_modem_create(nullptr), movra_modem_destroy);
    int scans = 0;
    for (size_t at = 0; at < audio.size(); at += block) {
        size_t n = audio.size() - at < block ? audio.size() - at : block;
        movra_modem_feed_rx(m.get(), audio.data() + at, n, nullptr, nullptr);
        movra_modem_rx_debug_t debug;
        movra_modem_get_rx_debug(m.get(), &debug);
        scans += debug.chirp_scans;
    }
    return scans;
}

TEST(RxDecisions, FoundChirpIsKeptWhileItsSyncArrives)
{
    built_frame built = build_text_frame(MOVRA_MODEM_FEC_RAW, 4, 2, "SCAN");
    ASSERT_FALSE(built.samples.empty());
    std::vector<float> audio = on_air(built, 20.0, 1.0, 13);
    // 20 ms blocks: waiting 3.2 s for the sync would otherwise re-run the detector about
    // 160 times on the same chirp.
    int small = chirp_scans_fed_in(audio, 240);
    int whole = chirp_scans_fed_in(audio, audio.size());
    EXPECT_LE(small, whole + 8) << "whole " << whole;
}

TEST(RxDecisions, FrameEndingOnAFullBlockDecodesWithoutItsLastPilots)
{
    // Find a text whose payload fills its last block of 16, then cut the audio right after
    // the last data symbol: the pilot pair that would follow is never awaited.
    const uint8_t mode[4] = {1, MOVRA_MODEM_FEC_RS_4_2, 4, 2};
    built_frame built;
    size_t expected = 0;
    for (size_t n = 1; n < 40 && expected == 0; ++n) {
        built_frame b = build_text_frame(mode[1], mode[2], mode[3], std::string(n, 'Q'));
        size_t symbols = movra_modem_payload_symbols(b.frame.size(), mode);
        if (symbols % 16 == 0) {
            built = b;
            expected = symbols;
        }
    }
    ASSERT_GT(expected, 0u);
    size_t payload_symbol = 600; // 50 ms
    size_t cut = kChirp + 43 * kHeaderSymbol + (expected + 2 * (expected / 16) - 2) * payload_symbol;
    ASSERT_EQ(built.samples.size(), cut + 2 * payload_symbol);
    built.samples.resize(cut);
    std::vector<float> audio(12000, 0.0f);
    audio.insert(audio.end(), built.samples.begin(), built.samples.end());
    add_noise_for_snr(audio, 0.45, 20.0, 19);

    rx_log log = receive(audio, 1200);
    ASSERT_EQ(log.kinds(), (std::vector<int>{3, 0, 1}));
    EXPECT_EQ(log.events[2].frame, built.frame);
    EXPECT_EQ(log.events[2].event.symbol_error_ratio, 0.0);
}

TEST(RxDecisions, ProgressRunsFromMinusOneToHundredForEachFrame)
{
    built_frame first = build_text_frame(MOVRA_MODEM_FEC_RS_4_2, 4, 2, "ONE");
    built_frame second = build_text_frame(MOVRA_MODEM_FEC_RS_4_2, 4, 2, "TWO");
    built_frame both;
    both.samples = first.samples;
    both.samples.insert(both.samples.end(), second.samples.begin(), second.samples.end());
    rx_log log = receive(on_air(both, 20.0, 1.0, 17), 1200);
    ASSERT_EQ(log.count(MOVRA_MODEM_EVENT_FRAME), 2u);

    // Split the reports into frames at each -1; within a frame they never go back.
    std::vector<std::vector<int>> frames;
    for (int p : log.progress) {
        if (p == -1)
            frames.emplace_back();
        ASSERT_FALSE(frames.empty()) << "a percentage before any -1";
        frames.back().push_back(p);
    }
    ASSERT_EQ(frames.size(), 2u);
    for (const std::vector<int> &f : frames) {
        ASSERT_GE(f.size(), 3u);
        EXPECT_EQ(f.back(), 100);
        for (size_t i = 2; i < f.size(); ++i)
            EXPECT_GE(f[i], f[i - 1]);
    }
}

} // namespace
