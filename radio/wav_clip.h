// Reads a short WAV sound (the receive sound) from bytes that come from outside the program:
// PCM of 8, 16, 24 or 32 bits or 32-bit float, plain or in the extensible header, every length
// checked before it is used. The result is interleaved float samples ready to play.
#pragma once

#include <QByteArray>

#include <vector>

// A decoded sound: interleaved float samples in -1..+1.
struct WavClip {
    int sampleRate = 0;
    int channels = 0;
    std::vector<float> samples;

    // Whole frames held.
    size_t frames() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
};

// Highest channel count accepted (the sound server's own limit is higher).
constexpr int kWavMaxChannels = 8;
// Accepted sample rates.
constexpr int kWavMinRate = 1000;
constexpr int kWavMaxRate = 384000;
// Longest sound accepted, in seconds; a longer one is cut there.
constexpr int kWavMaxSeconds = 30;

// Decodes bytes as a WAV file, each sample multiplied by gain; false (clip untouched) when the
// bytes are no WAV file of a supported kind or hold no whole frame. A data chunk that claims
// more than the bytes hold is read as far as they go.
bool parseWavClip(const QByteArray& bytes, float gain, WavClip* clip);
