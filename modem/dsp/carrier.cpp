/* Carrier ratio of a set of tone powers, carrier detection and the SNR bandwidth correction. */
#include "dsp/carrier.h"

#include <cmath>

namespace movra_modem_internal {

namespace {

// Floor for both sides of the ratio, so a zero peak or an all-zero remainder still gives a finite
// logarithm. For example, a peak of 1 against a remainder of all zeros gives 10 log10(1 / 1e-12) =
// 120 dB.
static const double RATIO_FLOOR = 1e-12;

// Stops at the first NaN, infinity or negative power, which would make the mean or the logarithm
// meaningless.
static int powers_usable(const double *powers, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        if (!std::isfinite(powers[i]) || powers[i] < 0.0)
            return 0;
    }
    return 1;
}

} // namespace

double carrier_ratio_db(const double *powers, size_t count)
{
    if (!powers || count < 2 || !powers_usable(powers, count))
        return 0.0;
    size_t peak = 0;
    for (size_t i = 1; i < count; ++i) {
        if (powers[i] > powers[peak])
            peak = i;
    }
    // The peak's neighbours carry its leakage when the tone sits between bins, so they
    // count neither as signal nor as noise.
    size_t skip_lo = peak > 0 ? peak - 1 : 0;
    // For powers {1, 1, 16, 1, 1} the peak is index 2, indices 1..3 are skipped, the mean is 1,
    // and the ratio is 10 log10(16), about 12 dB.
    size_t skip_hi = peak + 1 < count ? peak + 1 : count - 1;
    double sum = 0.0;
    size_t used = 0;
    for (size_t i = 0; i < count; ++i) {
        if (i >= skip_lo && i <= skip_hi)
            continue;
        sum += powers[i];
        ++used;
    }
    // Reached when count is 2, or count is 3 with the peak in the middle, because the skipped
    // window then covers every power.
    if (used == 0)
        return 0.0;
    double mean = sum / (double)used;
    double top = powers[peak] > RATIO_FLOOR ? powers[peak] : RATIO_FLOOR;
    double bottom = mean > RATIO_FLOOR ? mean : RATIO_FLOOR;
    return 10.0 * std::log10(top / bottom);
}

double snr_bandwidth_correction(unsigned band, double symbol_ms)
{
    double bandwidth = (double)movra_modem_band_width_hz(band);
    double seconds = symbol_ms / 1000.0;
    // The negated comparisons also reject NaN. As an example, a 2000 Hz band with 10 ms symbols
    // gives 10 log10(20), about 13 dB.
    if (!(bandwidth > 0.0) || !(seconds > 0.0))
        return 0.0;
    return 10.0 * std::log10(bandwidth * seconds);
}

int carrier_detect_raw(const double *powers, size_t count, double threshold_db)
{
    // Invalid input yields a ratio of 0, so it reports a carrier only when the threshold is 0 dB
    // or lower.
    return carrier_ratio_db(powers, count) >= threshold_db ? 1 : 0;
}

} // namespace movra_modem_internal

using namespace movra_modem_internal;

int movra_modem_carrier_detect(const double *powers, size_t count, const double *threshold_db)
{
    // A null threshold pointer selects the default threshold.
    return carrier_detect_raw(powers, count,
                              threshold_db ? *threshold_db : CARRIER_DEFAULT_THRESHOLD_DB);
}

void movra_modem_default_carrier_threshold(double *out)
{
    // A null out pointer leaves nothing written.
    if (out)
        *out = CARRIER_DEFAULT_THRESHOLD_DB;
}
