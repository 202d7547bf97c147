/* Soft-bit makers shared by the demodulator, the symbol-stream reader and the decoders. */
#include "fec/soft_bits.h"

#include "air/tone_plan.h"

#include <cmath>

namespace movra_modem_internal {

namespace {

// With LLR_SCALE 8, a power ratio sum1 / sum0 of 10 gives 8 * ln 10 = 18.4, truncated to 18.
// Ratios beyond e^15.875 clamp at 127. ERASURE_FACTOR sets how far the strongest tone must rise
// above the mean noise.
static const double LLR_SCALE = 8.0;
static const double ERASURE_FACTOR = 5.0;

bool bits_supported(unsigned b)
{
    return b >= 1 && b <= SOFT_BITS_PER_SYMBOL;
}

/* Bit i of the soft output (MSB first) from per-value power sums over the Gray-mapped tones. */
int soft_bit_from_sums(double sum0, double sum1)
{
    // Two empty sums carry no information. One empty side means full confidence in the other
    // value.
    if (sum0 <= 0.0 && sum1 <= 0.0)
        return 0;
    if (sum0 <= 0.0)
        return SOFT_MAX;
    if (sum1 <= 0.0)
        return -SOFT_MAX;
    return clamp_llr(LLR_SCALE * std::log(sum1 / sum0));
}

void soft_bits_from_tone_values(const double *values, unsigned b, int8_t *out)
{
    // For bit i, chosen by mask most significant first, the powers of all values with that bit set
    // go to sum1 and the rest to sum0. Value j is read from tone gray_encode(j). For b = 2 and i =
    // 0, values 2 and 3 feed sum1.
    unsigned values_count = 1u << b;
    for (unsigned i = 0; i < b; ++i) {
        unsigned mask = 1u << (b - 1 - i);
        double sum0 = 0.0, sum1 = 0.0;
        for (unsigned j = 0; j < values_count; ++j) {
            double power = values[gray_encode(j)];
            if (j & mask)
                sum1 += power;
            else
                sum0 += power;
        }
        out[i] = (int8_t)soft_bit_from_sums(sum0, sum1);
    }
}

} // namespace

int clamp_llr(double x)
{
    if (std::isnan(x))
        return 0;
    if (x > SOFT_MAX)
        return SOFT_MAX;
    if (x < -SOFT_MAX)
        return -SOFT_MAX;
    return (int)x;
}

int soft_bits_from_powers(const double *powers, unsigned b, int8_t *out)
{
    if (!powers || !out || !bits_supported(b))
        return 0;
    soft_bits_from_tone_values(powers, b, out);
    return (int)b;
}

int soft_bits_from_powers_noise(const double *powers, unsigned b, const double *noise,
                                int8_t *out)
{
    if (!noise)
        return soft_bits_from_powers(powers, b, out);
    if (!powers || !out || !bits_supported(b))
        return 0;
    unsigned tones = 1u << b;
    double peak_excess = 0.0, noise_sum = 0.0;
    // Sized for the largest b: 6 bits, or 64 tones.
    double excess[1u << SOFT_BITS_PER_SYMBOL];
    for (unsigned t = 0; t < tones; ++t) {
        double e = powers[t] - noise[t];
        if (e > peak_excess)
            peak_excess = e;
        noise_sum += noise[t];
        // Powers below their noise floor count as zero, and peak_excess stays 0 when no tone rises
        // above its noise.
        excess[t] = e > 0.0 ? e : 0.0;
    }
    double mean_noise = noise_sum / (double)tones;
    /* A negated comparison also erases the symbol when the inputs are not finite. */
    if (!(peak_excess > ERASURE_FACTOR * mean_noise)) {
        // Example: with a mean noise of 1.0 the peak excess must exceed 5.0. Otherwise every bit
        // is erased to 0, and b is still returned.
        for (unsigned i = 0; i < b; ++i)
            out[i] = 0;
        return (int)b;
    }
    soft_bits_from_tone_values(excess, b, out);
    return (int)b;
}

int soft_bits_from_symbol(unsigned symbol, unsigned b, int8_t *out)
{
    if (!out)
        return 0;
    if (!bits_supported(b))
        b = 4;
    for (unsigned i = 0; i < b; ++i) {
        // Bits come from the low b bits of symbol, most significant first. Any higher bits of
        // symbol are ignored.
        bool set = (symbol >> (b - 1 - i)) & 1u;
        out[i] = (int8_t)(set ? SOFT_HARD_MAGNITUDE : -SOFT_HARD_MAGNITUDE);
    }
    return (int)b;
}

} // namespace movra_modem_internal
