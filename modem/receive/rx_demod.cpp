/* Per-symbol work of the locked receiver: demodulation of data symbols and pilot pairs with
 * the timing tracker, noise estimate and pilot strip. */
#include "receive/rx_demod.h"

#include "air/air_header.h"
#include "air/tone_measure.h"
#include "demod/timing_tracker.h"
#include "dsp/carrier.h"
#include "dsp/numeric.h"
#include "receive/frame_track.h"
#include "receive/modem_state.h"
#include "receive/pilot_quality.h"

#include <cmath>
#include <cstring>

namespace movra_modem_internal {

namespace {

static const double NO_SIGNAL_MARGIN_DB = -100.0;
static const double NO_NOISE_MARGIN_DB = 100.0;
static const double NOISE_WEIGHT = 0.1;

struct symbol_ctx {
    movra_modem_t *st;
    unsigned band;
    unsigned tones;
    unsigned data_tones;
    unsigned bits;
    uint64_t lp;
    symbol_window_t window;
};

static uint64_t next_position(const movra_modem_t *st)
{
    int64_t pos = round_half_up(st->track.tracker.position);
    return pos > 0 ? (uint64_t)pos : 0;
}

/* The whole symbol at `pos` is in the ring, so it is measured over its window whatever
 * the ring holds beyond it. */
static bool symbol_in_ring(const symbol_ctx &cx, uint64_t pos)
{
    return pos < cx.st->ring_fill && cx.st->ring_fill - pos >= cx.lp;
}

static void measure(const symbol_ctx &cx, uint64_t pos, double *powers)
{
    movra_modem_t *st = cx.st;
    if (symbol_tone_powers(st->ring, st->ring_fill, (size_t)pos, cx.window, (double)cx.lp,
                           st->sample_rate, cx.band, st->track.tracker.offset_hz,
                           st->track.tracker.freq_scale, powers) != 0)
        std::memset(powers, 0, cx.tones * sizeof(double));
}

static double pilot_margin(const symbol_ctx &cx, uint64_t pos)
{
    double first[MAX_TONES], second[MAX_TONES];
    measure(cx, pos, first);
    measure(cx, pos + cx.lp, second);
    unsigned hi = marker_tone_high(cx.band), lo = marker_tone_low(cx.band);
    double signal = (first[hi] + second[lo]) / 2.0;
    double noise = 0.0;
    for (unsigned t = 0; t < cx.tones; ++t) {
        if (t != hi)
            noise += first[t];
        if (t != lo)
            noise += second[t];
    }
    if (!(signal > 0.0))
        return NO_SIGNAL_MARGIN_DB;
    if (!(noise > 0.0))
        return NO_NOISE_MARGIN_DB;
    return 10.0 * std::log10(signal / (noise / (double)(2 * cx.tones - 2)));
}

/* Re-times on the block's pilot pair, checks its margin and stores both pilots.
 * Returns RX_DEMOD_WAIT when the pair (or the tracker's search) is not in the ring yet. */
static int pilot_pair(const symbol_ctx &cx)
{
    movra_modem_t *st = cx.st;
    uint64_t pos = next_position(st);
    uint64_t pair = cx.lp + (uint64_t)round_half_up(st->track.tracker.symbol_len) + 1;
    if (!st->track.pilot_retimed) {
        if (!symbol_in_ring(cx, pos) || st->ring_fill - pos < pair)
            return RX_DEMOD_WAIT;
        int retime = tracker_update_resume(&st->track.tracker, st->ring, st->ring_fill,
                                           &st->rx_work_left, &st->track.retime);
        if (retime == TRACKER_RETIME_PAUSED) {
            st->rx_paused = 1;
            return RX_DEMOD_PAUSED;
        }
        if (retime == TRACKER_RETIME_WAIT)
            return RX_DEMOD_WAIT;
        st->track.pilot_retimed = 1;
        st->frame.offset_hz = st->track.tracker.offset_hz;
        pos = next_position(st);
    }
    if (!symbol_in_ring(cx, pos) || st->ring_fill - pos < pair)
        return RX_DEMOD_WAIT;
    st->track.symbol_pos = pos;
    pilot_quality_update(&st->pilot, pilot_margin(cx, pos),
                         movra_modem_speed_symbol_ms(st->frame.mode[2]));
    for (unsigned p = 0; p < 2 && st->track.raw_count < SYMBOL_CAPACITY; ++p) {
        double powers[MAX_TONES];
        measure(cx, next_position(st), powers);
        unsigned tone = (unsigned)argmax(powers, cx.tones);
        st->symbols.raw[st->track.raw_count++] = (uint8_t)tone_to_data_symbol(tone, cx.band);
        tracker_advance(&st->track.tracker);
    }
    st->track.pilots_done = 1;
    st->track.symbol_pos = next_position(st);
    return RX_DEMOD_CHECKED;
}

/* Per-tone noise: seeded at the frame's first data symbol from every tone but the decided
 * one (which takes the mean of the others), then followed slowly on the undecided tones. */
static void update_noise(movra_modem_t *st, const double *powers, unsigned tones, unsigned decided)
{
    if (!st->track.noise_initialised) {
        double sum = 0.0;
        for (unsigned t = 0; t < tones; ++t)
            if (t != decided)
                sum += powers[t];
        for (unsigned t = 0; t < tones; ++t)
            st->track.noise[t] = t == decided ? sum / (double)(tones - 1) : powers[t];
        st->track.noise_initialised = 1;
        return;
    }
    for (unsigned t = 0; t < tones; ++t)
        if (t != decided)
            st->track.noise[t] += NOISE_WEIGHT * (powers[t] - st->track.noise[t]);
}

static void data_symbol(const symbol_ctx &cx, uint64_t pos)
{
    movra_modem_t *st = cx.st;
    double powers[MAX_TONES];
    measure(cx, pos, powers);
    /* A marker tone cannot carry data: deciding among the data tones keeps a symbol that
     * lost to a pilot tone a plain symbol error, which the code can still correct. */
    unsigned tone = (unsigned)argmax(powers, cx.data_tones);
    st->symbols.raw[st->track.raw_count++] = (uint8_t)tone_to_data_symbol(tone, cx.band);
    double ratio = carrier_ratio_db(powers, cx.tones);
    st->track.ratio_sum += std::pow(10.0, ratio / 10.0);
    st->track.ratio_count += 1;
    tracker_advance(&st->track.tracker);
    update_noise(st, powers, cx.tones, tone);
    for (unsigned t = 0; t < cx.tones; ++t) {
        double excess = powers[t] - st->track.noise[t];
        if (excess > st->track.peak_excess[t])
            st->track.peak_excess[t] = excess;
    }
    if (st->track.data_count < SYMBOL_CAPACITY)
        soft_bits_from_powers_noise(powers, cx.bits, st->track.noise,
                                    st->symbols.soft_bits + st->track.data_count * SOFT_BITS_PER_SYMBOL);
    st->track.data_count += 1;
    st->track.pilots_done = 0;
    st->track.pilot_retimed = 0;
    st->track.symbol_pos = next_position(st);
}

} // namespace

int demod_symbol(movra_modem_t *st)
{
    symbol_ctx cx;
    cx.st = st;
    cx.band = st->frame.mode[3];
    cx.tones = movra_modem_band_tone_count(cx.band);
    cx.data_tones = band_data_tone_count(cx.band);
    cx.bits = movra_modem_band_bits_per_symbol(cx.band);
    cx.lp = rx_payload_symbol_samples(st);
    if (cx.tones < 3 || cx.tones > MAX_TONES || cx.lp == 0)
        return RX_DEMOD_CHECKED;
    cx.window = symbol_window((double)cx.lp, cx.band, st->frame.freq_scale, st->sample_rate);

    for (;;) {
        if (st->track.data_count >= st->track.expected_symbols)
            return RX_DEMOD_DONE;
        if (st->track.raw_count >= SYMBOL_CAPACITY)
            return RX_DEMOD_CHECKED;
        st->track.symbol_pos = next_position(st);
        /* Stopping here leaves nothing half done: the next call starts the same step. */
        if (st->rx_work_left <= 0) {
            st->rx_paused = 1;
            return RX_DEMOD_PAUSED;
        }
        if (st->track.data_count > 0 && st->track.data_count % RX_DATA_PER_BLOCK == 0 && !st->track.pilots_done)
            return pilot_pair(cx);
        if (!symbol_in_ring(cx, st->track.symbol_pos))
            return RX_DEMOD_WAIT;
        data_symbol(cx, st->track.symbol_pos);
        st->rx_work_left -= (int64_t)(cx.lp * cx.tones);
    }
}

void strip_pilots(movra_modem_t *st)
{
    while (st->track.stripped_count < SYMBOL_CAPACITY) {
        /* Data symbol c sits after the header and the pilot pairs of its full blocks; past a
         * block the two pilots are skipped only once the data symbol after them is in. */
        uint64_t c = st->track.strip_counter;
        uint64_t at = HEADER_SYMBOLS + c + 2 * (c / RX_DATA_PER_BLOCK);
        if (at >= st->track.raw_count)
            break;
        st->symbols.stripped[st->track.stripped_count++] = st->symbols.raw[at];
        st->track.strip_counter += 1;
        st->track.strip_read = at + 1;
    }
}

} // namespace movra_modem_internal
