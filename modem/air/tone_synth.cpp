/* Tone synthesis: phase-continuous tones of the tone plan, the preamble chirp and the per-tone
 * transmit gains that even out a measured receive response. */
#include "air/tone_synth.h"

#include "air/tone_plan.h"
#include "dsp/numeric.h"

#include <cmath>

namespace movra_modem_internal {

namespace {

// The chirp rises 360 Hz above its start over the samples of one call, whatever their count.
static const double CHIRP_SWEEP_HZ = 360.0;
static const double CHIRP_AMPLITUDE = 0.95;

/* Keeps a running phase inside [0, 2pi) with one correction step. */
static double wrap_phase(double phase)
{
    // One step is enough while each increment stays below 2 pi.
    if (phase >= MOVRA_TWO_PI)
        phase -= MOVRA_TWO_PI;
    else if (phase < 0.0)
        phase += MOVRA_TWO_PI;
    return phase;
}

} // namespace

void synth_chirp(float *out, size_t count, uint32_t rate, double offset_hz, double *phase)
{
    if (!out || count == 0)
        return;
    double fs = rate ? (double)rate : 1.0;
    double duration_s = (double)count / fs;
    // k is the per-sample growth of the phase step for a linear sweep. Adding k times (i + 0.5)
    // takes the frequency at the middle of each sample, so the sweep ends 360 Hz above
    // BASE_TONE_HZ + offset_hz. rate 0 is treated as 1.
    double k = MOVRA_TWO_PI * (CHIRP_SWEEP_HZ / duration_s) / (fs * fs);
    double base_step = MOVRA_TWO_PI * (BASE_TONE_HZ + offset_hz) / fs;
    // The phase carries in and out through *phase, so consecutive segments join without a jump.
    double phi = phase ? *phase : 0.0;
    for (size_t i = 0; i < count; ++i) {
        out[i] = (float)(CHIRP_AMPLITUDE * std::sin(phi));
        phi = wrap_phase(phi + base_step + k * ((double)i + 0.5));
    }
    if (phase)
        *phase = phi;
}

} // namespace movra_modem_internal

using namespace movra_modem_internal;

void movra_modem_synth_tone(float *out, size_t count, double frequency_hz, uint32_t rate,
                            double amplitude, double *phase)
{
    if (!out || rate == 0)
        return;
    double phi = phase ? *phase : 0.0;
    double step = MOVRA_TWO_PI * frequency_hz / (double)rate;
    for (size_t i = 0; i < count; ++i) {
        out[i] = (float)(amplitude * std::sin(phi));
        phi = wrap_phase(phi + step);
    }
    if (phase)
        *phase = phi;
}

void movra_modem_synth_band_tone(float *out, size_t count, unsigned tone, unsigned band,
                                 uint32_t rate, double amplitude, double *phase)
{
    movra_modem_synth_tone(out, count, movra_modem_tone_frequency(tone, band), rate, amplitude,
                           phase);
}

double movra_modem_tone_gains_from_levels(const double *levels_db, size_t count, double max_boost,
                                          double *gains)
{
    if (!gains || count == 0)
        return 0.0;
    if (!levels_db) {
        for (size_t i = 0; i < count; ++i)
            gains[i] = 1.0;
        return 1.0;
    }
    if (max_boost < 1.0)
        max_boost = 1.0;
    // The reference is the loudest level, but never below 0 dB. Each tone gets the boost that
    // lifts it to the reference, capped at max_boost, which is raised to at least 1.
    double reference = 0.0;
    for (size_t i = 0; i < count; ++i) {
        if (levels_db[i] > reference)
            reference = levels_db[i];
    }
    double sum_sq = 0.0;
    for (size_t i = 0; i < count; ++i) {
        double g = std::pow(10.0, (reference - levels_db[i]) / 20.0);
        gains[i] = g < max_boost ? g : max_boost;
        sum_sq += gains[i] * gains[i];
    }
    if (!(sum_sq > 0.0))
        return sum_sq;
    // The gains are scaled so their mean square is 1. Example: levels 0 and -6 dB with max_boost 4
    // give 1 and 1.995, and norm sqrt(2 / 4.98) = 0.634 makes them 0.634 and 1.265. The last gain
    // is returned.
    double norm = std::sqrt((double)count / sum_sq);
    for (size_t i = 0; i < count; ++i)
        gains[i] *= norm;
    return gains[count - 1];
}
