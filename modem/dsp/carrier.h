/* Carrier ratio of a set of tone powers, carrier detection and the SNR bandwidth correction. */
#ifndef MOVRA_MODEM_CARRIER_H
#define MOVRA_MODEM_CARRIER_H

#include "movra_modem.h"

#include <cstddef>

namespace movra_modem_internal {

/* Default carrier-detect threshold in dB. */
static const double CARRIER_DEFAULT_THRESHOLD_DB = 6.0;

/* Peak-to-average ratio in dB: the strongest power against the mean of the powers outside
 * the peak and its two neighbours. 0 for fewer than two powers, any negative or non-finite
 * power, or when nothing remains outside the peak. */
double carrier_ratio_db(const double *powers, size_t count);

/* 10 log10(bandwidth Hz x symbol seconds): turns a per-symbol tone ratio into an SNR in
 * the reference bandwidth. 0 when either factor is not positive. */
double snr_bandwidth_correction(unsigned band, double symbol_ms);

int carrier_detect_raw(const double *powers, size_t count, double threshold_db);

} // namespace movra_modem_internal

#endif
