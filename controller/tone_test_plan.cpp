// The tone test's signal, lead-in, closing part and power figures.
#include "tone_test_plan.h"

#include "movra_modem_blocks.h"
#include "transmit_status_texts.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>

namespace movra {

namespace {

constexpr unsigned kModemBands = 5;

// Nearest integer, halves away from zero.
long roundHalfAway(double x)
{
    // std::lround rounds halves away from zero, so 2.5 gives 3 and -2.5 gives -3.
    return std::lround(x);
}

bool usesVoxTones(bool vox, bool useVox, bool tciAudio)
{
    // VOX tones are used only with VOX push-to-talk, the option on, and the audio not carried over
    // TCI.
    return vox && useVox && !tciAudio;
}

} // namespace

bool toneTestOverTime(long long elapsedMs)
{
    // Example: at exactly 60000 ms the test is over.
    return elapsedMs >= kToneTestMaxMs;
}

ToneTestKind toneTestKind(int mode)
{
    if (mode == 0)
        return ToneTestLowest;
    if (mode == 1)
        return ToneTestHighest;
    // Any mode other than 0 and 1, negative values included, plays every tone.
    return ToneTestEveryTone;
}

std::vector<int> toneTestFrequencies()
{
    std::vector<int> set;
    for (unsigned band = 0; band < kModemBands; ++band) {
        const unsigned tones = movra_modem_band_tone_count(band);
        for (unsigned tone = 0; tone < tones; ++tone) {
            const long f = roundHalfAway(movra_modem_tone_frequency(tone, band));
            // Rounded frequencies of 0 or below are left out.
            if (f > 0)
                set.push_back(int(f));
        }
    }
    std::sort(set.begin(), set.end());
    // std::unique removes only adjacent duplicates, so the sort before it is needed to drop tones
    // that several bands share.
    set.erase(std::unique(set.begin(), set.end()), set.end());
    return set;
}

std::vector<int> toneTestPlayList(ToneTestKind kind)
{
    const std::vector<int> set = toneTestFrequencies();
    // With no tones every kind yields an empty list, so front() and back() are never called on an
    // empty set.
    if (set.empty())
        return {};
    switch (kind) {
    case ToneTestLowest:
        return {set.front()};
    case ToneTestHighest:
        return {set.back()};
    default:
        return set;
    }
}

ToneTestToneLength toneTestToneLength(int frequencyHz, int sampleRate)
{
    ToneTestToneLength length;
    if (frequencyHz <= 0 || sampleRate <= 0)
        return length;
    // Example at 48000 Hz: a 1000 Hz tone gives round(1000 × 200 / 1000) = 200 cycles. A 1 Hz tone
    // would round to 0 cycles, so max lifts it to 1.
    length.cycles = std::max(1L, roundHalfAway(double(frequencyHz) * kToneTestToneMs / 1000.0));
    // Continuing the example, 200 cycles × 48000 / 1000 = 9600 samples, which is 200 ms. Each tone
    // spans whole cycles, up to one sample of rounding.
    length.samples = size_t(roundHalfAway(double(length.cycles) * sampleRate / frequencyHz));
    return length;
}

std::vector<float> buildToneTestSignal(int kind, int sampleRate)
{
    std::vector<float> signal;
    if (sampleRate <= 0)
        return signal;
    for (int f : toneTestPlayList(toneTestKind(kind))) {
        const size_t n = toneTestToneLength(f, sampleRate).samples;
        const size_t at = signal.size();
        // Each tone is appended after the previous ones, and the phase restarts at 0 for every
        // tone.
        signal.resize(at + n);
        double phase = 0.0;
        movra_modem_synth_tone(signal.data() + at, n, double(f), uint32_t(sampleRate),
                               kToneTestAmplitude, &phase);
    }
    return signal;
}

std::vector<float> toneTestLeadIn(bool vox, bool useVox, bool tciAudio,
                                  const VoxToneParams& params, int sampleRate)
{
    if (!usesVoxTones(vox, useVox, tciAudio))
        return {};
    // The lead-in is tone then gap, mirrored by the closing part's gap then tone.
    return makeToneThenGap(params, sampleRate);
}

std::vector<float> toneTestClosingPart(bool vox, bool useVox, bool tciAudio, bool pttCat,
                                       const VoxToneParams& params, int sampleRate)
{
    std::vector<float> part;
    if (usesVoxTones(vox, useVox, tciAudio))
        part = makeGapThenTone(params, sampleRate);
    // With both VOX tones and CAT push-to-talk, the 2400 zeros come after the VOX tail, so the
    // silence is the last thing played before the key is released.
    if (pttCat && !tciAudio)
        part.resize(part.size() + kToneTestCatTailZeros, 0.0f);
    return part;
}

const char* toneTestRefusal(bool listenOnly, bool transmitting, bool signalEmpty)
{
    // The order decides which text a start gets when several checks fail: listen-only first, then
    // a running transmission, then an empty signal.
    if (listenOnly)
        return TxStatusText::kListenOnly;
    if (transmitting)
        return TxStatusText::kTransmissionInProgress;
    if (signalEmpty)
        return TxStatusText::kTestToneUnavailable;
    return nullptr;
}

bool toneTestPowerApplies(bool usePower, bool cat, bool tci, bool icomProtocol,
                          bool icomHasPowerControl)
{
    // No test power is set without the option, or without a CAT or TCI path.
    if (!usePower || !(cat || tci))
        return false;
    // Example: CAT to an Icom without power control gives false, but the same rig keyed only over
    // TCI gives true.
    return !(cat && icomProtocol && !icomHasPowerControl);
}

int toneTestMaxPowerW(int configuredMaxW)
{
    // A configured maximum of 0 or below is taken as 1 W, which also keeps tciDriveForPowerW from
    // dividing by zero.
    return std::max(1, configuredMaxW);
}

int toneTestBoundedPowerW(int watts, int maxW)
{
    return qBound(1, watts, toneTestMaxPowerW(maxW));
}

int tciDriveForPowerW(int watts, int maxW)
{
    // Example: 25 W of a 100 W maximum gives 25%, and 150 W of 100 W gives 150, bounded to 100.
    return qBound(0, qRound(watts * 100.0 / toneTestMaxPowerW(maxW)), 100);
}

int toneTestRestorePowerW(int rigPowerW, int settingPowerW, int maxW)
{
    // A rig read-back of 0 or below counts as unknown, so the setting is used instead.
    return toneTestBoundedPowerW(rigPowerW > 0 ? rigPowerW : settingPowerW, maxW);
}

} // namespace movra
