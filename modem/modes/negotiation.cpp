/* Mode negotiation: the small record that tracks a mode proposal, its answer and the
 * confirmation, starting from and falling back to the default mode. */
#include "movra_modem.h"

#include "modes/modes.h"

namespace movra_modem_internal {

namespace {

// Tracks a two-step mode change held in active, pending and proposed slots. A proposal fills
// pending and proposed and sets state 1 with awaiting. An accepted answer or confirmation copies
// the agreed mode into all three slots and sets state 2, while a refusal resets the whole record
// to the defaults. Propose is refused while a proposal is open and confirm requires one, but
// answer does not check the state.
static void negotiation_set_all(movra_modem_negotiation_t *neg, const movra_modem_mode_t *mode)
{
    neg->active = *mode;
    neg->pending = *mode;
    neg->proposed = *mode;
}

// Packs version, fec, speed and band into bytes 0 to 3, lowest first, leaving policy out. Example:
// version 1, fec 1, speed 1, band 0 gives 0x00010101.
static uint32_t mode_value(const movra_modem_mode_t *mode)
{
    return (uint32_t)mode->version | (uint32_t)mode->fec << 8 | (uint32_t)mode->speed << 16 |
           (uint32_t)mode->band << 24;
}

} // namespace

} // namespace movra_modem_internal

using namespace movra_modem_internal;

void movra_modem_negotiation_init(movra_modem_negotiation_t *neg)
{
    if (!neg)
        return;
    movra_modem_mode_t defaults;
    mode_set_defaults(&defaults);
    negotiation_set_all(neg, &defaults);
    neg->state = 0;
    neg->awaiting = 0;
}

int movra_modem_negotiation_propose(movra_modem_negotiation_t *neg,
                                    const movra_modem_mode_t *mode)
{
    if (!neg || !mode)
        return MOVRA_MODEM_EARG;
    // A second proposal while one is open is rejected with EDATA and the open one stays.
    if (neg->state == 1)
        return MOVRA_MODEM_EDATA;
    // active stays unchanged until a reply accepts.
    neg->pending = *mode;
    neg->proposed = *mode;
    neg->awaiting = 1;
    neg->state = 1;
    return MOVRA_MODEM_OK;
}

int movra_modem_negotiation_answer(movra_modem_negotiation_t *neg,
                                   const movra_modem_mode_t *mode, int accept)
{
    if (!neg || !mode)
        return MOVRA_MODEM_EARG;
    // awaiting is cleared on both branches without checking the state, so an answer also applies
    // when no proposal is open.
    neg->awaiting = 0;
    if (!accept) {
        // A refusal reverts active to the defaults, not to the previously active mode.
        movra_modem_negotiation_init(neg);
        return MOVRA_MODEM_OK;
    }
    // The mode passed in, not the proposed one, becomes active.
    negotiation_set_all(neg, mode);
    neg->state = 2;
    return MOVRA_MODEM_OK;
}

int movra_modem_negotiation_confirm(movra_modem_negotiation_t *neg,
                                    const movra_modem_mode_t *mode, int accept)
{
    if (!neg || !mode)
        return MOVRA_MODEM_EARG;
    if (neg->state != 1)
        return MOVRA_MODEM_EDATA;
    if (!accept) {
        movra_modem_negotiation_init(neg);
        return MOVRA_MODEM_OK;
    }
    negotiation_set_all(neg, mode);
    neg->state = 2;
    neg->awaiting = 0;
    return MOVRA_MODEM_OK;
}

void movra_modem_negotiation_active_mode(const movra_modem_negotiation_t *neg, uint32_t *out)
{
    if (neg && out)
        *out = mode_value(&neg->active);
}

void movra_modem_negotiation_pending_mode(const movra_modem_negotiation_t *neg, uint32_t *out)
{
    if (neg && out)
        *out = mode_value(&neg->pending);
}
