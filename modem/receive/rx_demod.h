/* Per-symbol work of the locked receiver: demodulation of data symbols and pilot pairs with
 * the timing tracker, the noise estimate and the pilot strip. */
#ifndef MOVRA_MODEM_RX_DEMOD_H
#define MOVRA_MODEM_RX_DEMOD_H

#include "movra_modem.h"

namespace movra_modem_internal {

/* Data symbols between two pilot pairs. */
static const unsigned RX_DATA_PER_BLOCK = 16;

/* What demod_symbol stopped at. */
enum rx_demod_result {
    RX_DEMOD_WAIT = 0,    /* the next symbol is not in the ring yet */
    RX_DEMOD_CHECKED = 1, /* a pilot pair was just checked (or the symbol store is full) */
    RX_DEMOD_DONE = 2,    /* every data symbol the frame needs is in */
    RX_DEMOD_PAUSED = 3   /* the call's work is used up; nothing was left half done */
};

/* Demodulates the locked frame's symbols that are in the ring. */
int demod_symbol(movra_modem_t *st);

/* Moves the data symbols of the raw buffer, pilots left out, to the stripped buffer. */
void strip_pilots(movra_modem_t *st);

} // namespace movra_modem_internal

#endif
