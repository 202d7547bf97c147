// An ideal demodulator for synthesis tests: it knows where every symbol starts and reads its
// tone with Goertzel powers over the symbol's analysis window.
#ifndef MOVRA_TESTS_SUPPORT_IDEAL_DEMOD_H
#define MOVRA_TESTS_SUPPORT_IDEAL_DEMOD_H

#include <cstddef>
#include <cstdint>
#include <vector>

/* Samples of air symbol `index` (header symbols at 200 ms, then the mode's speed). */
uint64_t air_symbol_samples(size_t index, const uint8_t mode[4], uint32_t rate);

/* Reads up to `symbols` air symbols after the preamble chirp; stops at the end of the samples. */
std::vector<uint8_t> ideal_demodulate(const float *samples, size_t count, size_t symbols,
                                      const uint8_t mode[4], uint32_t rate);

#endif
