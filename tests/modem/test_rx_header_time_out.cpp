// The no-header time-out of a frame heard after an earlier preamble: a preamble heard while
// the squelch stayed closed keeps its event raised until the squelch has opened and closed,
// and the next frame's header, read some 11.6 s after its own preamble began, must still come
// before any signal-without-header event.
#include "support_receive.h"
#include "support_signal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

const size_t kRate = 12000;

TEST(HeaderTimeOut, FrameAfterAPreambleHeardWithTheSquelchClosedGetsNoKindFourBeforeItsHeader)
{
    built_frame built = build_text_frame(MOVRA_MODEM_FEC_LDPC_1_3, 5, 1, "FOR YOU");
    ASSERT_FALSE(built.samples.empty());
    double power = mean_square(built.samples, 0, built.samples.size());

    // A preamble and its sync pattern with no header after them, 25 dB below the frame:
    // far too weak to open the squelch, strong enough to be heard.
    test_signal weak;
    weak.chirp(3 * kRate);
    weak.sync(kRate / 5);
    double weak_scale = std::sqrt(power / mean_square(weak.samples, 0, weak.samples.size()) *
                                  std::pow(10.0, -25.0 / 10.0));

    std::vector<float> audio(3 * kRate, 0.0f);
    for (float x : weak.samples)
        audio.push_back((float)(x * weak_scale));
    audio.resize(audio.size() + 12 * kRate, 0.0f);
    audio.insert(audio.end(), built.samples.begin(), built.samples.end());
    audio.resize(audio.size() + 5 * kRate, 0.0f);
    add_noise_for_snr(audio, power, 10.0, 41);

    rx_log log = receive(audio, kRate / 10);
    // The weak preamble's event, then the frame's header and the frame: its own preamble
    // raises no second kind 3 in the same closed stretch, and no time-out comes before its
    // header.
    ASSERT_EQ(log.kinds(), (std::vector<int>{3, 0, 1}));
    EXPECT_EQ(log.events[2].frame, built.frame);
}

} // namespace
