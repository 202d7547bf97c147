// The audio of one transmission as it is played: leading silence, the VOX lead-in, the frame
// at the transmit level, the VOX tail and, with CAT push-to-talk, trailing silence that keeps
// the transmitter keyed until the frame has left it. Also the timing figures of the playback.
#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace movra {

// Sample rate of every transmission.
constexpr int kTxSampleRate = 12000;
// Silence in front of every transmission (200 ms), so the transceiver settles before the frame.
constexpr size_t kTxLeadZeros = 2400;
// Silence after the audio with CAT push-to-talk (200 ms), played before the key is released.
constexpr size_t kTxCatTailZeros = 2400;
// Extra time the watchdog grants beyond the expected playback.
constexpr int kTxWatchdogGraceMs = 2000;
// Shortest expected playback.
constexpr int kTxMinExpectedMs = 50;

// VOX tones go with the audio when push-to-talk is "vox" and the audio is not carried over TCI.
// They do not depend on capture having started: without them the transmitter never keys.
bool txUsesVoxTones(const QString& pttMode, bool audioOverTci);

// Trailing silence is added with CAT push-to-talk when the audio is not carried over TCI (the
// TCI transport adds its own).
bool txAppendsCatTail(bool pttCat, bool audioOverTci);

// Transmit level of the setting "tx_level_pct" as a factor.
double txLevelFactor(int levelPct);

// The played audio: 2400 zeros, the lead-in, the frame scaled by level (in double) with its
// last sample played twice, the tail, and 2400 zeros when catTail. Empty lead-in and tail add
// nothing.
std::vector<float> assembleTxAudio(const std::vector<float>& frame, double level,
                                   const std::vector<float>& voxLead,
                                   const std::vector<float>& voxTail, bool catTail);

// Expected playback time of the played audio: its length in ms, at least 50.
int txExpectedMs(size_t sampleCount);

// Watchdog interval of a playback: the expected time and 2 s of grace.
int txWatchdogMs(int expectedMs);

// Progress in percent, 0..100, after elapsedMs of an expected playback time.
int txProgressPercent(int64_t elapsedMs, int expectedMs);

} // namespace movra
