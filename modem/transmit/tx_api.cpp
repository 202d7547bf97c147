/* Public lifecycle and transmit entries: creating and destroying a state, the transmit
 * settings, the three build entries and the offline symbol renderers. */
#include "air/mode_word.h"
#include "receive/events.h"
#include "receive/modem_state.h"
#include "transmit/tx_builder.h"

#include <cmath>
#include <cstdlib>
#include <new>

namespace movra_modem_internal {

namespace {

/* The field ranges of a mode, without the speed-5 spacing rule that a build reports. */
static int tx_mode_in_range(unsigned fec, unsigned speed, unsigned band)
{
    return fec <= MODE_MAX_FEC && speed >= MODE_MIN_SPEED && speed <= MODE_MAX_SPEED &&
           band <= MODE_MAX_BAND;
}

static void reset_tx_gains(movra_modem_t *st)
{
    // Unity gain for every tone slot up to MAX_TONES.
    for (unsigned i = 0; i < MAX_TONES; ++i)
        st->tx_gains[i] = 1.0;
}

/* Allocates the two-minute receive ring; the size is computed in 64 bits and checked. */
static int alloc_ring(movra_modem_t *st, uint32_t rate)
{
    // Example: at 12000 Hz the ring holds 12000 × RING_SECONDS floats; the SIZE_MAX test keeps the
    // byte count from wrapping where size_t is 32 bits.
    uint64_t capacity = (uint64_t)rate * RING_SECONDS;
    if (capacity == 0 || capacity > (uint64_t)SIZE_MAX / sizeof(float))
        return MOVRA_MODEM_ENOROOM;
    // calloc zeroes the ring, so unfilled samples read as 0.0, and ring_fill 0 marks it empty.
    st->ring = (float *)std::calloc((size_t)capacity, sizeof(float));
    if (!st->ring)
        return MOVRA_MODEM_ENOROOM;
    st->ring_capacity = capacity;
    st->ring_fill = 0;
    return MOVRA_MODEM_OK;
}

} // namespace

} // namespace movra_modem_internal

using namespace movra_modem_internal;

movra_modem_t *movra_modem_create(const movra_modem_config_t *config)
{
    movra_modem_config_t cfg;
    if (config)
        cfg = *config;
    else
        config_defaults(&cfg);
    // A zero speed or sample rate falls back to 1 and 12000 Hz, so these two fields may be left
    // zero in a caller's config.
    if (cfg.speed == 0)
        cfg.speed = 1;
    if (cfg.sample_rate == 0)
        cfg.sample_rate = 12000;

    const uint8_t mode[4] = {1, cfg.fec, cfg.speed, cfg.band};
    // The mode goes through mode_valid with its first byte set to 1; a failing mode, a text format
    // above 3 or a rate outside the public limits returns null before anything is allocated.
    if (!mode_valid(mode) || cfg.text_format > 3)
        return nullptr;
    if (cfg.sample_rate < MOVRA_MODEM_MIN_SAMPLE_RATE ||
        cfg.sample_rate > MOVRA_MODEM_MAX_SAMPLE_RATE)
        return nullptr;

    /* Zero-filled, then the sub-records take their initial values. */
    void *memory = std::calloc(1, sizeof(movra_modem_t));
    if (!memory)
        return nullptr;
    // The object lives in calloc'd memory, so every release runs the destructor by hand and then
    // std::free, as the path below does.
    movra_modem_t *st = new (memory) movra_modem_t();
    if (alloc_ring(st, cfg.sample_rate) != MOVRA_MODEM_OK) {
        st->~movra_modem();
        std::free(st);
        return nullptr;
    }
    st->sample_rate = cfg.sample_rate;
    st->tx_fec = cfg.fec;
    st->tx_speed = cfg.speed;
    st->tx_band = cfg.band;
    st->text_format = cfg.text_format;
    // Gains start at 1.0 rather than the zero fill.
    reset_tx_gains(st);
    /* The chirp detector's buffers are made now, not in the receive call that first needs
     * them; a failure leaves that call to try again. */
    chirp_scratch_prepare(&st->search.chirp_scratch, st->sample_rate);
    return st;
}

void movra_modem_destroy(movra_modem_t *modem)
{
    /* Freeing the state from one of its own callbacks would pull it from under the
     * receive call that is still running; such a call is ignored. */
    if (!modem || modem->rx_busy)
        return;
    // Buffers the state points to are released before its destructor and free run.
    chirp_scratch_free(&modem->search.chirp_scratch);
    std::free(modem->ring);
    modem->~movra_modem();
    std::free(modem);
}

int movra_modem_set_tx_mode(movra_modem_t *modem, uint8_t fec, uint8_t speed, uint8_t band)
{
    if (!modem)
        return MOVRA_MODEM_EARG;
    // Only the field ranges are checked; the fields are stored as given.
    if (!tx_mode_in_range(fec, speed, band))
        return MOVRA_MODEM_ENOTALLOWED;
    modem->tx_fec = fec;
    modem->tx_speed = speed;
    modem->tx_band = band;
    return MOVRA_MODEM_OK;
}

int movra_modem_set_tone_gains(movra_modem_t *modem, const double *gains, size_t count)
{
    if (!modem)
        return MOVRA_MODEM_EARG;
    // A null gains pointer uses no entries and just resets every tone to 1.0; entries past
    // MAX_TONES are ignored.
    size_t used = gains ? (count < MAX_TONES ? count : MAX_TONES) : 0;
    // Every used entry is checked before anything changes, so a non-finite one leaves the previous
    // gains in place.
    for (size_t i = 0; i < used; ++i) {
        if (!std::isfinite(gains[i]))
            return MOVRA_MODEM_ENOTALLOWED;
    }
    reset_tx_gains(modem);
    // Tones beyond count keep 1.0. Example: count 2 with {-1.0, 0.5} gives 0.0 and 0.5, then 1.0
    // for the rest.
    for (size_t i = 0; i < used; ++i)
        modem->tx_gains[i] = std::fmin(std::fmax(gains[i], 0.0), MOVRA_MODEM_MAX_TONE_GAIN);
    return MOVRA_MODEM_OK;
}

int movra_modem_build_tx(movra_modem_t *modem, const uint8_t id[8], uint8_t msg_class,
                         uint8_t dlg, uint8_t text_format, uint8_t to_kind, const char *from,
                         const char *to, const uint8_t *binary, size_t binary_len,
                         const char *text, float **samples_out, size_t *count_out,
                         uint8_t *frame_out, size_t frame_capacity, size_t *frame_len_out)
{
    return tx_build(modem, id, msg_class, dlg, text_format, to_kind, from, to, binary,
                    binary_len, text, samples_out, count_out, frame_out, frame_capacity,
                    frame_len_out);
}

int movra_modem_build_tx_no_frame(movra_modem_t *modem, const uint8_t id[8], uint8_t msg_class,
                                  uint8_t dlg, uint8_t text_format, uint8_t to_kind,
                                  const char *from, const char *to, const uint8_t *binary,
                                  size_t binary_len, const char *text, float **samples_out,
                                  size_t *count_out)
{
    // Same build with no frame copy: null frame buffer, zero capacity and no length output.
    return tx_build(modem, id, msg_class, dlg, text_format, to_kind, from, to, binary,
                    binary_len, text, samples_out, count_out, nullptr, 0, nullptr);
}

int movra_modem_build_tx_text(movra_modem_t *modem, const uint8_t id[8], const char *from,
                              const char *to, const char *text, float **samples_out,
                              size_t *count_out)
{
    // Plain text uses message class 0, dlg 0 and to_kind 0 with the state's stored format; a null
    // modem is passed on with format 0.
    uint8_t text_format = modem ? modem->text_format : 0;
    return tx_build(modem, id, 0, 0, text_format, 0, from, to, nullptr, 0, text, samples_out,
                    count_out, nullptr, 0, nullptr);
}

int movra_modem_free_samples(float *samples)
{
    // std::free accepts null, so this always reports OK.
    std::free(samples);
    return MOVRA_MODEM_OK;
}

int movra_modem_render_symbols(const uint8_t *symbols, size_t count, const uint8_t mode[4],
                               uint32_t rate, float *out, size_t capacity, size_t *out_count)
{
    // No frequency offset; render_symbols_at is the same call with the offset given.
    return synth_signal(symbols, count, mode, rate, 0.0, nullptr, out, capacity, out_count);
}

int movra_modem_render_symbols_at(const uint8_t *symbols, size_t count, const uint8_t mode[4],
                                  uint32_t rate, double freq_offset_hz, float *out,
                                  size_t capacity, size_t *out_count)
{
    return synth_signal(symbols, count, mode, rate, freq_offset_hz, nullptr, out, capacity,
                        out_count);
}
