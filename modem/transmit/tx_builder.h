/* Transmit builder: message fields -> byte frame -> coded payload -> air symbols -> audio,
 * and the synthesis of an air-symbol stream (chirp, header, payload at one running phase). */
#ifndef MOVRA_MODEM_TX_BUILDER_H
#define MOVRA_MODEM_TX_BUILDER_H

#include "movra_modem.h"

#include <cstddef>
#include <cstdint>

namespace movra_modem_internal {

/* Working capacities of one build: payload symbols and air symbols. */
static const size_t TX_PAYLOAD_CAPACITY = 8464;
static const size_t TX_AIR_CAPACITY = 67584;
static const double TX_AMPLITUDE = 0.95;

int tx_build(movra_modem_t *st, const uint8_t id[8], uint8_t msg_class, uint8_t dlg,
             uint8_t text_format, uint8_t to_kind, const char *from, const char *to,
             const uint8_t *binary, size_t binary_len, const char *text, float **samples_out,
             size_t *count_out, uint8_t *frame_out, size_t frame_capacity,
             size_t *frame_len_out);

/* Samples of a signal of air_count air symbols in the mode: 0, -1 when a symbol length is 0,
 * -7 when the count does not fit in memory sizes. */
int signal_sample_count(size_t air_count, const uint8_t mode[4], uint32_t rate,
                        uint64_t *count_out);

int synth_signal(const uint8_t *symbols, size_t count, const uint8_t mode[4], uint32_t rate,
                 double offset_hz, const double *gains, float *out, size_t capacity,
                 size_t *count_out);

} // namespace movra_modem_internal

#endif
