// Noise heard through the station's capture path (16-bit samples and the 3500 Hz anti-alias
// low-pass, which leave the noise quiet above 3.5 kHz): no preamble and no signal is declared
// in noise alone, at any level the sound server and the input gain give, nor in the seconds
// after a decoded frame.
#include "capture_path.h"
#include "noise.h"
#include "support_receive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

const size_t kBlock = 1200; // 100 ms receive calls

struct noise_case {
    const char *name;
    double dbfs;    // noise RMS on the sound server
    double gain_db; // the station's input gain
};

void PrintTo(const noise_case &c, std::ostream *os)
{
    *os << c.name;
}

class NoiseThroughTheCapturePath : public ::testing::TestWithParam<noise_case> {};

TEST_P(NoiseThroughTheCapturePath, DeclaresNothingInThreeMinutes)
{
    const noise_case &c = GetParam();
    bench::GaussianNoise noise(17);
    rx_log log = receive(bench::captured_noise(180.0, c.dbfs, c.gain_db, noise), kBlock);
    EXPECT_EQ(log.kinds(), std::vector<int>{});
}

INSTANTIATE_TEST_SUITE_P(
    LevelsAndGains, NoiseThroughTheCapturePath,
    ::testing::Values(noise_case{"Minus60", -60.0, 0.0}, noise_case{"Minus46", -46.0, 0.0},
                      noise_case{"Minus30", -30.0, 0.0}, noise_case{"Minus20", -20.0, 0.0},
                      noise_case{"Minus46GainPlus20", -46.0, 20.0},
                      noise_case{"Minus46GainMinus40", -46.0, -40.0}),
    [](const ::testing::TestParamInfo<noise_case> &info) { return std::string(info.param.name); });

// Seconds of audio fed when each event arrived.
std::vector<double> event_times(movra_modem_t *rx, const std::vector<float> &audio, rx_log *log)
{
    std::vector<double> times;
    for (size_t at = 0; at < audio.size(); at += kBlock) {
        size_t n = std::min(kBlock, audio.size() - at);
        movra_modem_feed_rx(rx, audio.data() + at, n, record_event, log);
        times.resize(log->events.size(), (double)(at + n) / bench::kModemRate);
    }
    return times;
}

TEST(AfterADecodedFrame, FifteenSecondsOfNoiseDeclareNothing)
{
    // A slow frame at 0 dB in -46 dBFS noise on the server, with quiet before and after.
    built_frame built = build_text_frame(MOVRA_MODEM_FEC_LDPC_1_3, 5, 1, "REPLY SOON");
    ASSERT_FALSE(built.samples.empty());
    const double noise_dbfs = -46.0;
    double power = bench::mean_square(built.samples.data(), built.samples.size());
    double wanted = std::pow(10.0, noise_dbfs / 10.0) * bench::kSnrBandwidthHz /
                    (bench::kServerRate / 2.0);
    double scale = std::sqrt(wanted / power);
    std::vector<float> sent(10 * bench::kModemRate, 0.0f);
    for (float x : built.samples)
        sent.push_back((float)(x * scale));
    sent.resize(sent.size() + 20 * bench::kModemRate, 0.0f);
    bench::GaussianNoise noise(5);
    std::vector<float> server = bench::play_on_server(sent);
    bench::add_server_noise(server, noise_dbfs, noise);
    std::vector<float> heard = bench::CapturePath(0.0).process(server);

    std::unique_ptr<movra_modem_t, void (*)(movra_modem_t *)> rx(movra_modem_create(nullptr),
                                                                  movra_modem_destroy);
    ASSERT_TRUE(rx);
    rx_log log;
    std::vector<double> times = event_times(rx.get(), heard, &log);

    // The frame's own preamble, header and frame, and nothing after it.
    ASSERT_EQ(log.kinds(), (std::vector<int>{3, 0, 1}));
    EXPECT_EQ(log.events[2].frame, built.frame);
    EXPECT_GE((double)heard.size() / bench::kModemRate - times[2], 15.0);
}

} // namespace
