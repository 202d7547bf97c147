// How the audio is split into receive calls must not change what is received; frames that
// follow each other or end a long block decode too.
#include "receive/modem_state.h"
#include "support_rx_expect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Everything a receiver reports about frames, independent of ring positions.
void expect_same_frames(const rx_log &got, const rx_log &want)
{
    ASSERT_EQ(got.kinds(), want.kinds());
    for (size_t i = 0; i < got.events.size(); ++i) {
        const movra_modem_event_t &a = got.events[i].event, &b = want.events[i].event;
        if (a.kind == MOVRA_MODEM_EVENT_PREAMBLE)
            continue;
        EXPECT_EQ(0, std::memcmp(a.mode, b.mode, 4)) << "event " << i;
        EXPECT_EQ(a.freq_offset_hz, b.freq_offset_hz) << "event " << i;
        EXPECT_EQ(a.snr_db, b.snr_db) << "event " << i;
        EXPECT_EQ(a.symbol_error_ratio, b.symbol_error_ratio) << "event " << i;
        EXPECT_EQ(got.events[i].frame, want.events[i].frame) << "event " << i;
        EXPECT_STREQ(a.text, b.text) << "event " << i;
    }
}

TEST(ReceiveBlocks, SameEventsWhateverTheBlockSize)
{
    // Long enough for fine timing to run on a full pilot window before the frame ends.
    const std::string text = "BLOCK SIZE CHECK 1234567890";
    built_frame built = build_text_frame(MOVRA_MODEM_FEC_LDPC_1_2, 4, 1, text);
    ASSERT_FALSE(built.samples.empty());
    std::vector<float> audio = on_air(built, 10.0, 4.0, 7);

    rx_log reference = receive(audio, 1200);
    expect_clean_decode(reference, built, text, MOVRA_MODEM_FEC_LDPC_1_2, 4, 1);
    const size_t blocks[] = {240, 12000, 0};
    for (size_t block : blocks) {
        SCOPED_TRACE("block " + std::to_string(block));
        expect_same_frames(receive(audio, block), reference);
    }
}

TEST(ReceiveBlocks, OncePerFrameWorkSpreadOverShortCallsGivesTheSameFrame)
{
    // 200 ms payload symbols: the fine timing and the catch-up after it outlast the work of
    // many 20 ms calls, and the frame still ends within the four seconds after it.
    const std::string text = "SPREAD WORK";
    built_frame built = build_text_frame(MOVRA_MODEM_FEC_LDPC_1_2, 1, 4, text);
    ASSERT_FALSE(built.samples.empty());
    std::vector<float> audio = on_air(built, 10.0, 4.0, 11);

    rx_log reference = receive(audio, 0);
    expect_clean_decode(reference, built, text, MOVRA_MODEM_FEC_LDPC_1_2, 1, 4);
    expect_same_frames(receive(audio, 240), reference);
}

// Feeds the audio to a fresh receiver at `rate` in blocks of `block` samples (0: one block);
// counts the calls that return with a search step paused half-way.
rx_log receive_at(const std::vector<float> &audio, uint32_t rate, size_t block,
                  int *paused_search_calls)
{
    movra_modem_config_t config = {MOVRA_MODEM_FEC_RAW, 1, 0, 0, rate};
    movra_modem_t *m = movra_modem_create(&config);
    EXPECT_TRUE(m);
    rx_log log;
    if (!m)
        return log;
    size_t step = block ? block : audio.size();
    for (size_t at = 0; at < audio.size(); at += step) {
        size_t n = std::min(step, audio.size() - at);
        EXPECT_EQ(movra_modem_feed_rx(m, audio.data() + at, n, record_event, &log), 0);
        const movra_modem_internal::search_scan_t &scan = m->search.scan;
        if (m->backlog.open && !m->frame.locked &&
            (scan.chirp_running || scan.confirm_stage != 0 || scan.candidate_step != 0))
            ++*paused_search_calls;
    }
    movra_modem_destroy(m);
    return log;
}

TEST(ReceiveBlocks, SearchStepsSpreadOverShortCallsAt48000HzGiveTheSameFrame)
{
    // At 48000 Hz one detector run, refinement or header read outlasts the work of a 20 ms
    // call: they pause and resume on later calls, and the frame comes out as in one call.
    const std::string text = "SPREAD SEARCH";
    built_frame built = build_text_frame(MOVRA_MODEM_FEC_LDPC_1_2, 4, 1, text, "DL1ABC",
                                         "R2XYZ", 48000);
    ASSERT_FALSE(built.samples.empty());
    std::vector<float> audio = on_air(built, 10.0, 2.0, 13);

    int paused_whole = 0, paused_short = 0;
    rx_log reference = receive_at(audio, 48000, 0, &paused_whole);
    expect_clean_decode(reference, built, text, MOVRA_MODEM_FEC_LDPC_1_2, 4, 1);
    EXPECT_EQ(paused_whole, 0);
    expect_same_frames(receive_at(audio, 48000, 960, &paused_short), reference);
    EXPECT_GT(paused_short, 0);
}

TEST(ReceiveBlocks, SlowTransmitterClockIsFineTimedAlikeInEveryBlockSize)
{
    // 1 % longer symbols: fine timing corrects the payload's start and symbol length.
    const std::string text = "CLOCK OFFSET TEST MESSAGE 1234567890";
    built_frame built = build_text_frame(MOVRA_MODEM_FEC_LDPC_1_2, 3, 2, text);
    ASSERT_FALSE(built.samples.empty());
    built_frame slow = built;
    slow.samples = stretch_time(built.samples, 1.01);
    std::vector<float> audio = on_air(slow, 10.0, 2.0, 5);

    rx_log reference = receive(audio, 1200);
    ASSERT_EQ(reference.kinds(), (std::vector<int>{3, 0, 1}));
    EXPECT_EQ(reference.events[2].frame, built.frame);
    EXPECT_STREQ(reference.events[2].event.text, text.c_str());
    const size_t blocks[] = {240, 0};
    for (size_t block : blocks) {
        SCOPED_TRACE("block " + std::to_string(block));
        expect_same_frames(receive(audio, block), reference);
    }
}

TEST(ReceiveBlocks, TwoFramesBackToBackBothDecode)
{
    built_frame first = build_text_frame(MOVRA_MODEM_FEC_RS_4_2, 4, 2, "FIRST");
    built_frame second = build_text_frame(MOVRA_MODEM_FEC_CONV_1_2, 3, 3, "SECOND");
    built_frame both;
    both.samples = first.samples;
    both.samples.insert(both.samples.end(), second.samples.begin(), second.samples.end());
    rx_log log = receive(on_air(both, 10.0, 4.0, 11), 1200);

    std::vector<std::string> texts;
    for (const received_event &e : log.events)
        if (e.event.kind == MOVRA_MODEM_EVENT_FRAME)
            texts.push_back(e.event.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"FIRST", "SECOND"}));
    EXPECT_EQ(log.count(MOVRA_MODEM_EVENT_FAILED), 0u);
    EXPECT_EQ(log.count(MOVRA_MODEM_EVENT_NO_HEADER), 0u);
}

TEST(ReceiveBlocks, FrameLongerThanTheRingAndTheNextRightBehindBothDecode)
{
    // 158 bytes at band 0, speed 1 last about 155 s: the two-minute ring fills while the
    // frame is locked and drops what lies before its current symbol. Fed in 1 s blocks.
    std::string long_text;
    for (int i = 0; i < 110; ++i)
        long_text += (char)('A' + i % 26);
    built_frame first = build_text_frame(MOVRA_MODEM_FEC_RS_4_2, 1, 0, long_text);
    built_frame second = build_text_frame(MOVRA_MODEM_FEC_RS_4_2, 4, 2, "NEXT");
    ASSERT_GT(first.samples.size(), 120u * 12000u);
    built_frame both;
    both.samples = first.samples;
    both.samples.insert(both.samples.end(), second.samples.begin(), second.samples.end());
    rx_log log = receive(on_air(both, 10.0, 1.0, 23), 12000);

    // One opening of the squelch: one preamble event, and no time-out between the frames.
    ASSERT_EQ(log.kinds(), (std::vector<int>{3, 0, 1, 0, 1}));
    EXPECT_EQ(log.events[2].frame, first.frame);
    EXPECT_EQ(log.events[4].frame, second.frame);
    EXPECT_EQ(log.events[2].event.symbol_error_ratio, 0.0);
}

TEST(ReceiveBlocks, FrameFollowedBySilenceInOneBlockDecodes)
{
    built_frame built = build_text_frame(MOVRA_MODEM_FEC_RS_4_2, 3, 2, "THEN QUIET");
    std::vector<float> audio = built.samples;
    audio.resize(audio.size() + 20 * 12000, 0.0f);
    rx_log log = receive(audio, 0);
    ASSERT_EQ(log.kinds(), (std::vector<int>{3, 0, 1}));
    EXPECT_STREQ(log.events[2].event.text, "THEN QUIET");
    EXPECT_EQ(log.events[2].frame, built.frame);
}

} // namespace
