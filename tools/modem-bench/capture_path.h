// The station's sound path around a 48000 Hz sound server, as its receiver meets it: playback
// by linear interpolation from the modem's 12000 Hz, and capture of 16-bit samples through the
// 3500 Hz anti-alias low-pass, decimated back to 12000 Hz and scaled by the input gain.
#ifndef MOVRA_BENCH_CAPTURE_PATH_H
#define MOVRA_BENCH_CAPTURE_PATH_H

#include "noise.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace bench {

// Sample rate of the sound server and of the modem.
constexpr uint32_t kServerRate = 48000;
constexpr uint32_t kModemRate = 12000;

// Audio at the modem's rate as the station's playback hands it to the server.
std::vector<float> play_on_server(const std::vector<float> &modem_audio);

// Adds white Gaussian noise whose RMS is `dbfs` relative to full scale.
void add_server_noise(std::vector<float> &server_audio, double dbfs, GaussianNoise &noise);

// The capture side as one continuous stream: blocks of server audio in, the receiver's
// samples out. The filter's history starts silent, as after a capture start.
class CapturePath {
public:
    explicit CapturePath(double gain_db);
    // 16-bit samples (clipped at full scale), the low-pass, every fourth sample, the gain.
    std::vector<float> process(const std::vector<float> &server_audio);

private:
    double gain_;
    std::vector<float> history_; // the last samples of the previous block, oldest first
    size_t phase_ = 0;           // input samples to skip before the next kept output
};

// `seconds` of server noise at `dbfs` as the receiver gets it.
std::vector<float> captured_noise(double seconds, double dbfs, double gain_db,
                                  GaussianNoise &noise);

} // namespace bench

#endif
