/* Whole-buffer payload demodulation: walks the payload of a frame whose header position,
 * offset and mode are known, with fine timing, pilot re-timing and the early-late gate. */
#include "offline/payload_demod.h"

#include "air/air_header.h"
#include "air/air_stream.h"
#include "air/tone_measure.h"
#include "air/tone_plan.h"
#include "demod/fine_sync.h"
#include "demod/timing_tracker.h"
#include "dsp/carrier.h"
#include "dsp/numeric.h"
#include "movra_modem.h"

#include <cmath>
#include <cstring>

namespace movra_modem_internal {

namespace {

// The fine-sync search range is 0.04 of the header's length plus two payload symbols. For example,
// a 10000-sample header with 1200-sample symbols gives 400 + 2400 = 2800 samples.
static const double FINE_RANGE_FRACTION = 0.04; /* of the header's length */
static const double FINE_RANGE_SYMBOLS = 2.0;   /* payload symbols added to the range */

// State shared by read_pilots and read_data_symbol. k indexes air symbols, counting header and
// pilot slots, and is also the row index into powers. data counts only data symbols and decides
// where pilot pairs fall. ratio_sum and ratio_count take only data symbols.
struct payload_walk {
    const float *samples;
    size_t count;
    uint32_t rate;
    unsigned band;
    unsigned tones;
    size_t symbol_len;
    symbol_window_t window;
    timing_tracker_t tracker;
    uint8_t *symbols;
    size_t capacity;
    double *powers;
    size_t k;          /* next air-symbol index */
    size_t data;       /* data symbols read */
    double ratio_sum;
    size_t ratio_count;
};

/* Sample index of the tracker's next symbol, or -1 when it lies before the buffer. */
static int64_t next_position(const payload_walk &w)
{
    // A non-finite tracker position is treated like one before the buffer, so the walk stops.
    if (!std::isfinite(w.tracker.position))
        return -1;
    int64_t pos = round_half_up(w.tracker.position);
    return pos < 0 ? -1 : pos;
}

// Tone powers at pos, using the tracker's current offset and frequency scale. Callers ignore the
// return value.
static int measure(payload_walk &w, int64_t pos, double *out)
{
    return symbol_tone_powers(w.samples, w.count, (size_t)pos, w.window, (double)w.symbol_len,
                              w.rate, w.band, w.tracker.offset_hz, w.tracker.freq_scale, out);
}

// powers is row-major with tones doubles per air symbol, so the row for air symbol k starts at k *
// tones.
static double *row(payload_walk &w, size_t index)
{
    return w.powers + index * w.tones;
}

/* Re-times on the pilot pair after a block and stores both pilots. Returns 0 when the
 * buffer ends before the pair. */
static int read_pilots(payload_walk &w)
{
    int64_t pos = next_position(w);
    // At least two whole symbols must remain after pos before re-timing. Otherwise 0 ends the
    // walk. The pos > count test comes first so that count - pos cannot wrap.
    if (pos < 0 || (uint64_t)pos > w.count || w.count - (size_t)pos < 2 * w.symbol_len)
        return 0;
    tracker_update(&w.tracker, w.samples, w.count);
    double pw[MAX_TONES];
    for (size_t p = 0; p < PILOTS_PER_BLOCK; ++p) {
        pos = next_position(w);
        // If the tracker runs past the buffer mid-pair, the pilots stop here but 1 is still
        // returned. The next read_data_symbol then fails its own bounds check.
        if (pos < 0 || (uint64_t)pos >= w.count)
            break;
        measure(w, pos, pw);
        // Pilots beyond capacity are still measured and stepped over but not stored. Stored pilots
        // get a zeroed power row, so only data symbols carry powers.
        if (w.k < w.capacity) {
            w.symbols[w.k] = (uint8_t)tone_to_data_symbol((unsigned)argmax(pw, w.tones), w.band);
            if (w.powers)
                std::memset(row(w, w.k), 0, w.tones * sizeof(double));
            ++w.k;
        }
        tracker_advance(&w.tracker);
    }
    return 1;
}

/* Reads one data symbol. Returns 0 when the buffer or the capacity is exhausted. */
static int read_data_symbol(payload_walk &w)
{
    int64_t pos = next_position(w);
    // Needs half a symbol of samples after pos and room for one more symbol. For example, with lp
    // 1200 and count 10000, pos 9400 passes and pos 9401 does not.
    if (pos < 0 || (uint64_t)pos + w.symbol_len / 2 > w.count || w.k + 1 > w.capacity)
        return 0;
    // When symbol_len is 1 its half is 0, so the test above lets pos == count through; this
    // catches it.
    if ((uint64_t)pos >= w.count)
        return 0;
    double pw[MAX_TONES];
    measure(w, pos, pw);
    unsigned tone = (unsigned)argmax(pw, w.tones);
    w.symbols[w.k] = (uint8_t)tone_to_data_symbol(tone, w.band);
    if (w.powers)
        std::memcpy(row(w, w.k), pw, w.tones * sizeof(double));
    double ratio = carrier_ratio_db(pw, w.tones);
    w.ratio_sum += ratio;
    w.ratio_count += 1;
    w.k += 1;
    // The early-late gate uses the decided tone and ratio before tracker_advance, so the
    // correction moves the next symbol's position.
    tracker_early_late(&w.tracker, w.samples, w.count, tone, ratio);
    tracker_advance(&w.tracker);
    w.data += 1;
    return 1;
}

} // namespace

int demod_payload_buffer(const float *samples, size_t count, uint32_t rate, size_t start,
                         double header_symbol_len, const uint8_t mode[4], double offset_hz,
                         double freq_scale, uint8_t *symbols, size_t capacity,
                         size_t *symbol_count, double *powers, unsigned *tone_count,
                         double *mean_ratio_db)
{
    if (!samples || !mode || !symbols || !symbol_count || !std::isfinite(header_symbol_len) ||
        header_symbol_len < 0.0)
        return MOVRA_MODEM_EARG;
    unsigned band = mode[3];
    unsigned tones = movra_modem_band_tone_count(band);
    // Fewer than three tones, or more than MAX_TONES, is rejected; MAX_TONES also sizes the
    // per-symbol power arrays on the stack in read_pilots and read_data_symbol.
    if (tones < 3 || tones > MAX_TONES)
        return MOVRA_MODEM_EARG;
    // Payload symbol length in samples comes from the speed's symbol duration (mode[2]); the band
    // is mode[3].
    size_t lp = (size_t)samples_for_ms(rate, movra_modem_speed_symbol_ms(mode[2]));
    if (lp == 0)
        return MOVRA_MODEM_EARG;
    // k starts after the header slots, so capacity must at least hold them.
    if (capacity < HEADER_SYMBOLS)
        return MOVRA_MODEM_ENOROOM;
    // Header rows are zeroed here and pilot rows in read_pilots; rows past symbol_count are not
    // touched.
    if (powers)
        std::memset(powers, 0, HEADER_SYMBOLS * tones * sizeof(double));

    payload_walk w = {};
    w.samples = samples;
    w.count = count;
    w.rate = rate;
    w.band = band;
    w.tones = tones;
    w.symbol_len = lp;
    w.window = symbol_window((double)lp, band, freq_scale, rate);
    w.symbols = symbols;
    w.capacity = capacity;
    w.powers = powers;
    w.k = HEADER_SYMBOLS;

    double header_len = (double)HEADER_SYMBOLS * header_symbol_len;
    // The nominal payload start is the header start plus the header's length. fine_sync refines
    // both the start and the symbol length within range.
    double range = FINE_RANGE_FRACTION * header_len + FINE_RANGE_SYMBOLS * (double)lp;
    double length = (double)lp, payload_start = (double)start + header_len;
    fine_sync(samples, count, rate, offset_hz, freq_scale, band, lp, payload_start, range,
              &length, &payload_start);
    tracker_init(&w.tracker, payload_start, length, offset_hz, freq_scale, band, rate);

    for (;;) {
        // A pilot pair is read before the data symbol after each PILOT_BLOCK data symbols; data >
        // 0 keeps pilots out before the first block.
        if (w.data > 0 && w.data % PILOT_BLOCK == 0 && !read_pilots(w))
            break;
        if (!read_data_symbol(w))
            break;
    }

    *symbol_count = w.k;
    if (tone_count)
        *tone_count = tones;
    if (mean_ratio_db)
        *mean_ratio_db = w.ratio_count > 0 ? w.ratio_sum / (double)w.ratio_count : 0.0;
    return MOVRA_MODEM_OK;
}

} // namespace movra_modem_internal
