/* Mode records: defaults, validity with the policy, FEC names, policy letters and the SNR
 * thresholds behind the mode recommendation. */
#ifndef MOVRA_MODEM_MODES_H
#define MOVRA_MODEM_MODES_H

#include "movra_modem.h"

namespace movra_modem_internal {

void mode_set_defaults(movra_modem_mode_t *mode);
int mode_valid_with_policy(const movra_modem_mode_t *mode);
/* FEC kind -> its name, "?" for an unknown kind. */
const char *fec_kind_name(unsigned fec);
/* 0..3 -> 'N', 'M', 'W', 'D'; 0 for any other value. */
char policy_letter(unsigned policy);
double speed_snr_threshold(unsigned speed);

} // namespace movra_modem_internal

#endif
