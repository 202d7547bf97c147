// Public receive entries: argument checks, calls from inside callbacks, unusable samples,
// reset, the debug snapshot, the status step and the squelch controls.
#include "receive/modem_state.h"
#include "receive/rx_status.h"
#include "support_receive.h"
#include "support_signal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

using namespace movra_modem_internal;

namespace {

using modem_ptr = std::unique_ptr<movra_modem_t, void (*)(movra_modem_t *)>;

// Creates a receiver with a null config and hands it to a unique_ptr whose deleter is
// movra_modem_destroy, so every test releases its state on exit, even after a callback's own
// destroy call was refused.
modem_ptr make_modem()
{
    return modem_ptr(movra_modem_create(nullptr), movra_modem_destroy);
}

// Filled by record_status: the number of status callbacks so far and the level and RMS passed by
// the latest one.
struct status_log {
    int calls = 0;
    double last_level = 0.0, last_rms = 0.0;
};

// Status callback matching the signature set by movra_modem_set_status_callback; the unnamed int
// and trailing double arguments are ignored.
void record_status(void *user, double level, int, double rms, double)
{
    status_log *log = static_cast<status_log *>(user);
    log->calls += 1;
    log->last_level = level;
    log->last_rms = rms;
}

// A null state, or null samples with a nonzero count, must return -1 before anything is touched;
// reset refuses a null state the same way.
TEST(ReceiveEntry, RefusesBadArguments)
{
    modem_ptr m = make_modem();
    float sample = 0.0f;
    EXPECT_EQ(movra_modem_feed_rx(nullptr, &sample, 1, nullptr, nullptr), -1);
    EXPECT_EQ(movra_modem_feed_rx(m.get(), nullptr, 1, nullptr, nullptr), -1);
    EXPECT_EQ(movra_modem_reset_rx(nullptr), -1);
}

// The empty call (null samples, count 0) still returns 0. It runs the status step only once the
// ring holds samples: 0 calls on a fresh state, 1 after the 1200 quiet samples, 2 after the next
// empty call.
TEST(ReceiveEntry, EmptyCallRunsTheStatusStepOnlyWhenTheRingHoldsSamples)
{
    modem_ptr m = make_modem();
    status_log status;
    movra_modem_set_status_callback(m.get(), record_status, &status);
    EXPECT_EQ(movra_modem_feed_rx(m.get(), nullptr, 0, nullptr, nullptr), 0);
    EXPECT_EQ(status.calls, 0);

    std::vector<float> quiet(1200, 0.0f);
    ASSERT_EQ(movra_modem_feed_rx(m.get(), quiet.data(), quiet.size(), nullptr, nullptr), 0);
    EXPECT_EQ(status.calls, 1);
    EXPECT_EQ(movra_modem_feed_rx(m.get(), nullptr, 0, nullptr, nullptr), 0);
    EXPECT_EQ(status.calls, 2);
}

// 16 header symbols of 2400 samples are 38400 samples. One sample short, the search is not armed,
// no chirp scan ran and the ring holds all 38399 samples; the 38400th sample brings exactly one
// scan.
TEST(ReceiveEntry, NoSearchBeforeSixteenHeaderSymbols)
{
    built_frame built = build_text_frame(MOVRA_MODEM_FEC_RAW, 4, 2, "EARLY");
    ASSERT_GE(built.samples.size(), 16u * 2400u);
    modem_ptr m = make_modem();
    rx_log log;
    ASSERT_EQ(movra_modem_feed_rx(m.get(), built.samples.data(), 16 * 2400 - 1, record_event,
                                  &log),
              0);
    movra_modem_rx_debug_t debug;
    movra_modem_get_rx_debug(m.get(), &debug);
    EXPECT_EQ(debug.search_armed, 0);
    EXPECT_EQ(debug.chirp_scans, 0);
    EXPECT_EQ(debug.ring_fill, 16u * 2400u - 1u);
    EXPECT_TRUE(log.events.empty());

    ASSERT_EQ(movra_modem_feed_rx(m.get(), built.samples.data() + 16 * 2400 - 1, 1, record_event,
                                  &log),
              0);
    movra_modem_get_rx_debug(m.get(), &debug);
    EXPECT_EQ(debug.chirp_scans, 1);
}

// NaN and +inf land in the ring as 0, -1e30 is held within 1000 in magnitude, and 0.5 passes
// unchanged; every stored sample and the RMS given to the status callback stay finite.
TEST(ReceiveEntry, NonFiniteAndHugeSamplesAreTamed)
{
    modem_ptr m = make_modem();
    status_log status;
    movra_modem_set_status_callback(m.get(), record_status, &status);
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<float> bad = {std::nanf(""), inf, -inf, 1e30f, -1e30f, 0.5f};
    ASSERT_EQ(movra_modem_feed_rx(m.get(), bad.data(), bad.size(), nullptr, nullptr), 0);
    for (size_t i = 0; i < bad.size(); ++i)
        EXPECT_TRUE(std::isfinite(m->ring[i])) << i;
    EXPECT_EQ(m->ring[0], 0.0f);
    EXPECT_EQ(m->ring[1], 0.0f);
    EXPECT_LE(std::fabs(m->ring[3]), 1000.0f);
    EXPECT_EQ(m->ring[5], 0.5f);
    EXPECT_TRUE(std::isfinite(status.last_rms));
}

// Two seconds of NaN ahead of the frame must not leave lasting state behind: exactly one frame
// still decodes from the following audio.
TEST(ReceiveEntry, NonFiniteNoiseBeforeAFrameDoesNotStopItsDecoding)
{
    built_frame built = build_text_frame(MOVRA_MODEM_FEC_RS_4_2, 4, 2, "AFTER NAN");
    ASSERT_FALSE(built.samples.empty());
    std::vector<float> audio(2 * 12000, std::nanf(""));
    audio.insert(audio.end(), built.samples.begin(), built.samples.end());
    audio.resize(audio.size() + 2 * 12000, 0.0f);
    rx_log log = receive(audio, 1200);
    ASSERT_EQ(log.count(MOVRA_MODEM_EVENT_FRAME), 1u);
    EXPECT_EQ(log.events.back().frame, built.frame);
}

// Shared between the test and the callbacks below: the modem they call back into, the return codes
// of the nested calls and the number of events seen.
struct reentry {
    movra_modem_t *modem;
    int feed_result = 0, reset_result = 0, events = 0;
};

// Event callback that calls feed, reset and destroy on the very modem that is delivering the
// event; the nested feed passes itself as callback.
void reenter(void *user, const movra_modem_event_t *)
{
    reentry *r = static_cast<reentry *>(user);
    float sample = 0.0f;
    r->events += 1;
    r->feed_result = movra_modem_feed_rx(r->modem, &sample, 1, reenter, user);
    r->reset_result = movra_modem_reset_rx(r->modem);
    movra_modem_destroy(r->modem); // refused: the state is in use
}

// Progress callback trying an empty feed and a destroy from inside a call; it writes the same
// feed_result as reenter, so the check sees whichever callback ran last, and both must have got
// -1.
void reenter_progress(void *user, int)
{
    reentry *r = static_cast<reentry *>(user);
    r->feed_result = movra_modem_feed_rx(r->modem, nullptr, 0, nullptr, nullptr);
    movra_modem_destroy(r->modem);
}

// The 12000 trailing zeros let the frame finish within this single call, so every callback fires
// while the state is busy; after return rx_busy is back to 0 and a reset succeeds.
TEST(ReceiveEntry, CallsFromInsideCallbacksAreRefused)
{
    built_frame built = build_text_frame(MOVRA_MODEM_FEC_RAW, 4, 2, "HI");
    ASSERT_FALSE(built.samples.empty());
    modem_ptr m = make_modem();
    reentry r;
    r.modem = m.get();
    movra_modem_set_progress_callback(m.get(), reenter_progress, &r);
    std::vector<float> audio = built.samples;
    audio.resize(audio.size() + 12000, 0.0f);
    ASSERT_EQ(movra_modem_feed_rx(m.get(), audio.data(), audio.size(), reenter, &r), 0);
    EXPECT_GE(r.events, 3); // preamble, header, frame
    EXPECT_EQ(r.feed_result, -1);
    EXPECT_EQ(r.reset_result, -1);
    // The state survived and is usable again once the call has returned.
    EXPECT_EQ(m->rx_busy, 0);
    EXPECT_EQ(movra_modem_reset_rx(m.get()), 0);
}

// The preamble and lock flags are set by hand so the reset has something to clear. Afterwards the
// ring is empty, nothing is locked or acquiring and progress reads -2, while the floor of 5 set
// earlier survives and still counts as calibrated.
TEST(ReceiveEntry, ResetEmptiesTheRingAndKeepsTheSquelchFloor)
{
    modem_ptr m = make_modem();
    movra_modem_set_squelch_floor(m.get(), 5.0);
    std::vector<float> audio(3 * 12000, 0.1f);
    ASSERT_EQ(movra_modem_feed_rx(m.get(), audio.data(), audio.size(), nullptr, nullptr), 0);
    m->events.preamble_event_sent = 1;
    m->frame.locked = 1;
    ASSERT_EQ(movra_modem_reset_rx(m.get()), 0);

    movra_modem_rx_debug_t debug;
    movra_modem_get_rx_debug(m.get(), &debug);
    EXPECT_EQ(debug.ring_fill, 0u);
    EXPECT_EQ(debug.locked, 0);
    EXPECT_EQ(debug.acq, 0);
    EXPECT_EQ(debug.progress, -2);
    double floor = 0.0;
    int calibrated = 0;
    EXPECT_EQ(movra_modem_get_squelch_state(m.get(), &floor, nullptr, &calibrated), 1);
    EXPECT_EQ(floor, 5.0);
    EXPECT_EQ(calibrated, 1);
}

// Filling the snapshot with 0xAB first shows that every byte is overwritten with zero for a null
// state; a null output pointer is accepted too.
TEST(ReceiveEntry, DebugSnapshotOfANullStateIsAllZero)
{
    movra_modem_rx_debug_t debug;
    std::memset(&debug, 0xAB, sizeof debug);
    movra_modem_get_rx_debug(nullptr, &debug);
    movra_modem_rx_debug_t zero;
    std::memset(&zero, 0, sizeof zero);
    EXPECT_EQ(0, std::memcmp(&debug, &zero, sizeof debug));
    movra_modem_get_rx_debug(nullptr, nullptr);
}

// Without a floor the getter returns 0, leaves floor and level unwritten and writes calibrated as
// 0. Calibrating with no level yet gives the 2 dB minimum; a NaN trim is ignored, keeping 4 dB; a
// null state returns 0.
TEST(SquelchControls, FloorCalibrationAndTrim)
{
    modem_ptr m = make_modem();
    double floor = -1.0, level = -1.0;
    int calibrated = -1;
    EXPECT_EQ(movra_modem_get_squelch_state(m.get(), &floor, &level, &calibrated), 0);
    EXPECT_EQ(floor, -1.0); // not written without a floor
    EXPECT_EQ(level, -1.0);
    EXPECT_EQ(calibrated, 0);

    movra_modem_calibrate_squelch(m.get()); // no level yet: the 2 dB minimum
    EXPECT_EQ(movra_modem_get_squelch_state(m.get(), &floor, nullptr, &calibrated), 1);
    EXPECT_EQ(floor, 2.0);
    EXPECT_EQ(calibrated, 1);
    movra_modem_reset_squelch_calibration(m.get());
    movra_modem_get_squelch_state(m.get(), nullptr, nullptr, &calibrated);
    EXPECT_EQ(calibrated, 0);

    movra_modem_set_squelch_trim_db(m.get(), 4.0);
    movra_modem_set_squelch_trim_db(m.get(), std::nan(""));
    EXPECT_EQ(m->squelch.trim_db, 4.0);
    EXPECT_EQ(movra_modem_get_squelch_state(nullptr, &floor, &level, &calibrated), 0);
}

// Seconds of audio fed when each event arrived, for audio of a preamble and its sync pattern
// followed by a steady tone of band 0 instead of a header, after two seconds of noise (so the
// floor settles first).
std::vector<std::pair<int, double>> events_for_preamble_then_tone(unsigned tone, double seconds)
{
    // 2 s silence, 3 s chirp, 0.2 s sync, then the tone where a header would start.
    test_signal signal;
    signal.silence(2 * 12000);
    signal.chirp(3 * 12000);
    signal.sync(12000 / 5);
    signal.tone(tone, 0, (size_t)(seconds * 12000));
    std::vector<float> audio = signal.samples;
    // Noise for 15 dB SNR against a signal power of 0.45.
    add_noise_for_snr(audio, 0.45, 15.0, 3);

    modem_ptr m = make_modem();
    rx_log log;
    std::vector<std::pair<int, double>> out;
    // Only whole 1200-sample blocks are fed and any remainder is dropped; each new event is
    // stamped with the seconds fed by the end of its block, so times are in 0.1 s steps.
    for (size_t at = 0; at + 1200 <= audio.size(); at += 1200) {
        size_t before = log.events.size();
        movra_modem_feed_rx(m.get(), audio.data() + at, 1200, record_event, &log);
        for (size_t i = before; i < log.events.size(); ++i)
            out.push_back({log.events[i].event.kind, (double)(at + 1200) / 12000.0});
    }
    return out;
}

// The status step is driven directly, so the event callback and its user are written into the
// state by hand.
TEST(StatusStep, SignalWithoutHeaderRaisesKindFourOnceAfterSevenSeconds)
{
    // The status step alone, on a ring holding a steady tone, called as if every receive
    // call brought 100 ms; the floor is set low so the squelch opens after its 0.4 s hold.
    modem_ptr m = make_modem();
    test_signal signal;
    signal.tone(3, 0, 2400);
    // The 2400 tone samples go at the start of the ring, and ring_fill is set to match so the
    // status step measures them.
    std::copy(signal.samples.begin(), signal.samples.end(), m->ring);
    m->ring_fill = signal.samples.size();
    movra_modem_set_squelch_floor(m.get(), 2.0);
    rx_log log;
    m->event_cb = record_event;
    m->event_user = &log;
    std::vector<double> when;
    // 150 calls of 1200 samples simulate 15 s; kind 4 is expected once, near 0.4 s of hold plus 7
    // s, about 7.4 s.
    for (int call = 1; call <= 150; ++call) {
        size_t before = log.events.size();
        rx_status_update(m.get(), 1200);
        if (log.events.size() > before)
            when.push_back(call * 0.1);
    }
    ASSERT_EQ(log.kinds(), (std::vector<int>{4}));
    EXPECT_NEAR(when[0], 0.4 + 7.0, 0.15);
    EXPECT_EQ(log.events[0].event.sample_pos, 0u);
}

// The squelch opens with the chirp at 2 s, then come the 0.4 s hold and the 12 s time-out: 14.4 s,
// within the 15.2 s of audio.
TEST(StatusStep, AfterAPreambleTheTimeOutIsTwelveSeconds)
{
    // A preamble whose header never decodes: the squelch opens on the chirp.
    auto events = events_for_preamble_then_tone(3, 10.0);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].first, MOVRA_MODEM_EVENT_PREAMBLE);
    EXPECT_EQ(events[1].first, MOVRA_MODEM_EVENT_NO_HEADER);
    EXPECT_NEAR(events[1].second, 2.0 + 0.4 + 12.0, 0.35);
}

} // namespace
