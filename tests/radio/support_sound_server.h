// The private PulseAudio server that tools/test.sh starts for a test run, and signal helpers
// for audio tests.
#pragma once

#include <QString>

#include <vector>

namespace movra::test {

// True when PULSE_SERVER names a server that answers (checked with pactl).
bool soundServerAvailable();

// The frequency in [fromHz, toHz] (1 Hz steps) with the largest Goertzel power in samples.
double strongestFrequency(const std::vector<float>& samples, double rate, double fromHz, double toHz);

// A sine of count samples.
std::vector<float> toneSamples(double frequencyHz, double rate, size_t count, double amplitude);

} // namespace movra::test
