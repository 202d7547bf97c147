// Tones that wake a transceiver's voice-operated switch: a lead-in (tone, then a gap) put
// before a frame and a tail (gap, then tone) after it, with 10 ms linear ramps at both ends.
#pragma once

#include <vector>

class AppSettings;

// The six VOX tone settings, in ms where a duration.
struct VoxToneParams {
    // Tone frequency in Hz.
    double frequencyHz = 600.0;
    // Lead tone duration.
    double leadMs = 500.0;
    // Silence after the lead tone.
    double leadGapMs = 150.0;
    // Silence before the tail tone.
    double tailGapMs = 200.0;
    // Tail tone duration.
    double tailMs = 200.0;
    // Peak amplitude of both tones.
    double amplitude = 0.75;
};

// The VOX settings as they stand now ("vox_freq", "vox_dur_ms", "vox_gap_ms",
// "vox_tail_gap_ms", "vox_tail_ms", "vox_amp").
VoxToneParams voxToneParamsFrom(const AppSettings& settings);

// A sine of durationMs (truncated to whole samples), ramped in and out over 10 ms each.
std::vector<float> makeTone(double frequencyHz, double durationMs, double amplitude, int sampleRate);
// durationMs of zeros (truncated to whole samples).
std::vector<float> makeSilence(double durationMs, int sampleRate);
// The lead-in: the lead tone followed by its gap.
std::vector<float> makeToneThenGap(const VoxToneParams& params, int sampleRate);
// The tail: the gap before the tail tone, then the tail tone.
std::vector<float> makeGapThenTone(const VoxToneParams& params, int sampleRate);
