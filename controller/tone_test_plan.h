// The tone test's audio and its phases: the test signal built from the modem's own tones, the
// VOX lead-in played once before it, the closing part played once after it, the test power and
// the longest a test may keep the transmitter keyed.
#pragma once

#include "vox_tones.h"

#include <cstddef>
#include <vector>

namespace movra {

// Which tones the test plays.
enum ToneTestKind : int {
    ToneTestLowest = 0,
    ToneTestHighest = 1,
    ToneTestEveryTone = 2,
};

// Phases of a running test.
enum ToneTestPhase : int {
    ToneTestIdle = 0,
    ToneTestLeadIn = 1,
    ToneTestLooping = 2,
    ToneTestClosing = 3,
};

// Longest run of a tone test: a peer that stops asking for audio must not keep the
// transmitter keyed.
constexpr int kToneTestMaxMs = 60000;

// True once a test has run for its longest allowed time; it then ends as if stopped.
bool toneTestOverTime(long long elapsedMs);

// Peak amplitude of the test tones.
constexpr double kToneTestAmplitude = 0.95;

// Target length of each test tone in ms; each holds the nearest whole number of cycles.
constexpr int kToneTestToneMs = 200;

// Zeros after the test with CAT push-to-talk, played before the key is released.
constexpr size_t kToneTestCatTailZeros = 2400;

// The kind the operator's choice asks for: 0 lowest, 1 highest, any other value every tone.
ToneTestKind toneTestKind(int mode);

// Every tone frequency of modem bands 0..4 (markers included) in whole Hz, above 0, ascending,
// each once.
std::vector<int> toneTestFrequencies();

// The frequencies played, in order.
std::vector<int> toneTestPlayList(ToneTestKind kind);

// Length of one test tone: cycles = max(1, round(f x 200 / 1000)); samples = round(cycles x
// rate / f); rounding halves away from zero.
struct ToneTestToneLength {
    long cycles = 0;
    size_t samples = 0;
};
ToneTestToneLength toneTestToneLength(int frequencyHz, int sampleRate);

// The test signal at the sample rate, before the transmit level: each tone synthesised from
// phase 0. Empty for rate 0 or no tones.
std::vector<float> buildToneTestSignal(int kind, int sampleRate);

// The VOX lead-in before the looping signal: the lead tone and its gap with VOX push-to-talk,
// VOX tones asked for and the audio not over TCI; else empty.
std::vector<float> toneTestLeadIn(bool vox, bool useVox, bool tciAudio,
                                  const VoxToneParams& params, int sampleRate);

// The closing part after the signal stops: the VOX tail (as for the lead-in), then 2400 zeros
// with CAT push-to-talk and the audio not over TCI. Empty: the test ends at once.
std::vector<float> toneTestClosingPart(bool vox, bool useVox, bool tciAudio, bool pttCat,
                                       const VoxToneParams& params, int sampleRate);

// Source status text of a refused start, or null: listen-only mode, a running transmission,
// then an empty test signal.
const char* toneTestRefusal(bool listenOnly, bool transmitting, bool signalEmpty);

// ---- Test power ----

// A test power is set when asked for and push-to-talk goes over CAT or TCI, except over CAT to
// an Icom profile without power control.
bool toneTestPowerApplies(bool usePower, bool cat, bool tci, bool icomProtocol,
                          bool icomHasPowerControl);

// The configured maximum of the power path, at least 1 W.
int toneTestMaxPowerW(int configuredMaxW);

// A power bounded to 1..maxW.
int toneTestBoundedPowerW(int watts, int maxW);

// The TCI drive in percent for a power: round(w x 100 / maxW) bounded to 0..100.
int tciDriveForPowerW(int watts, int maxW);

// The power to put back after the test: the rig's read-back power when above 0, else the
// setting, bounded to 1..maxW.
int toneTestRestorePowerW(int rigPowerW, int settingPowerW, int maxW);

} // namespace movra
