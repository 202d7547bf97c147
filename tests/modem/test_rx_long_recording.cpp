// A long recording at 8000 Hz fed whole, in calls of the ring's size and in 1 s calls: a frame
// near the end of the first ring fill (116 s) or of the second (238 s) is decoded whatever the
// call size, though the ring drops its older half while the calls bring the audio.
#include "movra_modem.h"
#include "support_receive.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace {

const uint32_t kRate = 8000;
const size_t kRingSamples = 120 * kRate;

// One text frame built by the transmitter at 8000 Hz.
std::vector<float> build_frame_8k(const std::string &text)
{
    movra_modem_config_t cfg = {MOVRA_MODEM_FEC_RS_4_2, 5, 4, 0, kRate};
    movra_modem_t *modem = movra_modem_create(&cfg);
    EXPECT_NE(modem, nullptr);
    const uint8_t id[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    float *samples = nullptr;
    size_t count = 0;
    EXPECT_EQ(movra_modem_build_tx_text(modem, id, "DL1ABC", "R2XYZ", text.c_str(), &samples,
                                        &count),
              MOVRA_MODEM_OK);
    std::vector<float> out(samples, samples + count);
    movra_modem_free_samples(samples);
    movra_modem_destroy(modem);
    return out;
}

// The frame at its start time in weak white noise, the recording ending 8 s after the frame.
std::vector<float> recording(double frame_start_s)
{
    std::vector<float> frame = build_frame_8k("LONG RECORDING");
    size_t at = (size_t)(frame_start_s * kRate);
    std::vector<float> audio(at + frame.size() + 8 * kRate);
    std::mt19937 gen(4711);
    std::normal_distribution<float> noise(0.0f, 0.01f);
    for (float &x : audio)
        x = noise(gen);
    for (size_t k = 0; k < frame.size(); ++k)
        audio[at + k] += frame[k];
    return audio;
}

std::vector<std::string> decoded_texts(double frame_start_s, size_t block)
{
    movra_modem_config_t cfg = {MOVRA_MODEM_FEC_RS_4_2, 1, 0, 0, kRate};
    movra_modem_t *modem = movra_modem_create(&cfg);
    EXPECT_NE(modem, nullptr);
    rx_log log;
    feed_blocks(modem, recording(frame_start_s), block, &log);
    movra_modem_destroy(modem);
    std::vector<std::string> texts;
    for (const received_event &e : log.events) {
        if (e.event.kind == MOVRA_MODEM_EVENT_FRAME)
            texts.push_back(e.event.text);
    }
    EXPECT_EQ(log.count(MOVRA_MODEM_EVENT_FAILED), 0u);
    return texts;
}

class LongRecording : public ::testing::TestWithParam<std::tuple<double, size_t>> {};

TEST_P(LongRecording, FrameDecodesWhateverTheCallSize)
{
    EXPECT_EQ(decoded_texts(std::get<0>(GetParam()), std::get<1>(GetParam())),
              std::vector<std::string>{"LONG RECORDING"});
}

// A call size of 0 feeds the whole recording in one call.
INSTANTIATE_TEST_SUITE_P(
    StartsAndCallSizes, LongRecording,
    ::testing::Values(std::make_tuple(116.0, (size_t)0), std::make_tuple(116.0, kRingSamples),
                      std::make_tuple(116.0, (size_t)kRate), std::make_tuple(238.0, (size_t)0),
                      std::make_tuple(238.0, kRingSamples), std::make_tuple(238.0, (size_t)kRate)));

} // namespace
