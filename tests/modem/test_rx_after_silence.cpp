// Clean frames after a stretch of silence: with no noise at all (a digital loopback) or almost
// none, the preamble is seen long before it has fully arrived, and the header must still be read
// on the sync pattern itself, not a few symbols early, so the frame decodes.
#include "movra_modem.h"

#include "support_receive.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

struct silence_case {
    uint8_t fec;
    uint8_t speed;
    uint8_t band;
    uint32_t rate;
    double noise_rms;
    const char *text;
};

void PrintTo(const silence_case &c, std::ostream *os)
{
    *os << c.text;
}

// Test names such as Fec0Speed3Band0At12000Clean, or ...Rms1e4 with noise (the only rms used).
std::string case_name(const ::testing::TestParamInfo<silence_case> &info)
{
    const silence_case &c = info.param;
    return "Fec" + std::to_string(c.fec) + "Speed" + std::to_string(c.speed) + "Band" +
           std::to_string(c.band) + "At" + std::to_string(c.rate) +
           (c.noise_rms > 0.0 ? "Rms1e4" : "Clean");
}

using modem_ptr = std::unique_ptr<movra_modem_t, void (*)(movra_modem_t *)>;

modem_ptr make_modem(const silence_case &c)
{
    movra_modem_config_t config = {c.fec, c.speed, c.band, 0, c.rate};
    return modem_ptr(movra_modem_create(&config), movra_modem_destroy);
}

// Five seconds of zeros, the frame, two seconds of zeros, then noise of the given rms (if any).
std::vector<float> after_silence(const built_frame &built, const silence_case &c)
{
    std::vector<float> audio(5 * (size_t)c.rate, 0.0f);
    audio.insert(audio.end(), built.samples.begin(), built.samples.end());
    audio.resize(audio.size() + 2 * (size_t)c.rate, 0.0f);
    if (c.noise_rms > 0.0) {
        std::mt19937 gen(1);
        std::normal_distribution<double> noise(0.0, c.noise_rms);
        for (float &s : audio)
            s = (float)(s + noise(gen));
    }
    return audio;
}

class CleanFrameAfterSilence : public ::testing::TestWithParam<silence_case> {};

TEST_P(CleanFrameAfterSilence, DecodesWithoutAFailedFrame)
{
    const silence_case &c = GetParam();
    built_frame built = build_text_frame(c.fec, c.speed, c.band, c.text, "AB1CD", "XY2Z", c.rate);
    ASSERT_FALSE(built.samples.empty());
    modem_ptr rx = make_modem(c);
    ASSERT_TRUE(rx);
    rx_log log;
    feed_blocks(rx.get(), after_silence(built, c), c.rate / 10, &log);

    EXPECT_EQ(log.count(MOVRA_MODEM_EVENT_FAILED), 0u);
    EXPECT_EQ(log.count(MOVRA_MODEM_EVENT_HEADER), 1u);
    ASSERT_EQ(log.count(MOVRA_MODEM_EVENT_FRAME), 1u);
    for (const received_event &e : log.events) {
        if (e.event.kind != MOVRA_MODEM_EVENT_FRAME)
            continue;
        EXPECT_EQ(e.frame, built.frame);
        EXPECT_EQ(std::string(e.event.text), c.text);
        EXPECT_STREQ(e.event.from, "AB1CD");
        EXPECT_STREQ(e.event.to, "XY2Z");
        EXPECT_EQ(e.event.mode[1], c.fec);
        EXPECT_EQ(e.event.mode[2], c.speed);
        EXPECT_EQ(e.event.mode[3], c.band);
    }
}

const char *const kLong = "SWGVRVSNLEKKVNALLXSXDNPYTWKZMRIV";
const char *const kMiddle = "GRVUGFWGMJALNFEI";
const char *const kShort = "YZCETTOE";

// Every FEC kind at speeds 3 and 4 in bands 0, 1 and 4, at three rates, noise-free and with
// noise of rms 1e-4; the texts are ones whose headers passed their check when read early.
INSTANTIATE_TEST_SUITE_P(
    Modes, CleanFrameAfterSilence,
    ::testing::Values(silence_case{MOVRA_MODEM_FEC_RAW, 3, 0, 12000, 0.0, kLong},
                      silence_case{MOVRA_MODEM_FEC_RAW, 3, 0, 11025, 1e-4, kLong},
                      silence_case{MOVRA_MODEM_FEC_RAW, 4, 0, 22050, 1e-4, kMiddle},
                      silence_case{MOVRA_MODEM_FEC_RS_4_2, 3, 0, 12000, 0.0, kLong},
                      silence_case{MOVRA_MODEM_FEC_RS_4_2, 4, 1, 11025, 1e-4, kShort},
                      silence_case{MOVRA_MODEM_FEC_CONV_1_2, 3, 1, 11025, 0.0, kLong},
                      silence_case{MOVRA_MODEM_FEC_CONV_1_2, 4, 1, 12000, 1e-4, kMiddle},
                      silence_case{MOVRA_MODEM_FEC_CONV_K9_1_2, 3, 0, 12000, 0.0, kShort},
                      silence_case{MOVRA_MODEM_FEC_CONV_K9_1_2, 3, 4, 22050, 0.0, kLong},
                      silence_case{MOVRA_MODEM_FEC_CONV_K9_1_2, 4, 4, 11025, 1e-4, kLong},
                      silence_case{MOVRA_MODEM_FEC_LDPC_1_2, 3, 1, 22050, 1e-4, kShort},
                      silence_case{MOVRA_MODEM_FEC_LDPC_1_3, 4, 4, 11025, 0.0, kShort},
                      silence_case{MOVRA_MODEM_FEC_LDPC_1_4, 3, 0, 12000, 1e-4, kShort},
                      silence_case{MOVRA_MODEM_FEC_LDPC_1_4, 4, 4, 22050, 0.0, kLong}),
    case_name);

} // namespace
