/* Tone synthesis: the preamble chirp (the public header has the tone synthesisers). */
#ifndef MOVRA_MODEM_TONE_SYNTH_H
#define MOVRA_MODEM_TONE_SYNTH_H

#include "movra_modem.h"

#include <cstddef>
#include <cstdint>

namespace movra_modem_internal {

/* The preamble chirp: an up-sweep from the base tone over `count` samples, continuing *phase. */
void synth_chirp(float *out, size_t count, uint32_t rate, double offset_hz, double *phase);

} // namespace movra_modem_internal

#endif
