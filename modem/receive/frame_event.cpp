/* The frame event: symbol error ratio by re-encoding, weak tones, the event record built
 * from the unpacked frame, progress 100, and the drop of the frame's samples. */
#include "receive/frame_event.h"

#include "air/air_header.h"
#include "air/air_stream.h"
#include "fec/fec_frame.h"
#include "receive/frame_track.h"
#include "receive/modem_state.h"

#include <cstring>

namespace movra_modem_internal {

namespace {

// Size of the stack buffer that receives the re-encoded payload symbols; fec_encode_payload is
// given this size.
static const size_t MAX_PAYLOAD_SYMBOLS = 8464;
// A data tone counts as weak when its peak excess is under 0.15 of the strongest tone's.
static const double WEAK_TONE_FRACTION = 0.15;

static void copy_callsign(char *dst, const char *src)
{
    // Copies at most MOVRA_MODEM_CALLSIGN_MAX characters and then terminates, so dst needs one
    // more byte. A null src gives an empty string.
    size_t n = src ? strnlen(src, MOVRA_MODEM_CALLSIGN_MAX) : 0;
    if (n > 0)
        std::memcpy(dst, src, n);
    dst[n] = '\0';
}

static int count_weak_tones(const movra_modem_t *st, unsigned band)
{
    // Clamped because peak_excess is indexed by tone.
    unsigned data = band_data_tone_count(band);
    if (data > MAX_TONES)
        data = MAX_TONES;
    double peak = 0.0;
    for (unsigned t = 0; t < data; ++t)
        if (st->track.peak_excess[t] > peak)
            peak = st->track.peak_excess[t];
    // With no positive peak, including NaN, no tone is counted weak.
    if (!(peak > 0.0))
        return 0;
    int weak = 0;
    for (unsigned t = 0; t < data; ++t)
        if (st->track.peak_excess[t] < WEAK_TONE_FRACTION * peak)
            ++weak;
    return weak;
}

static void fill_message_fields(movra_modem_t *st, movra_modem_event_t *ev,
                                const movra_modem_route_t *route,
                                const movra_modem_message_t *msg)
{
    copy_callsign(ev->from, msg->from);
    copy_callsign(ev->to, msg->to);
    copy_callsign(ev->transmitter, route->transmitter);
    copy_callsign(ev->destination, route->destination);
    ev->to_kind = msg->to_kind;
    std::memcpy(ev->id, route->id, sizeof ev->id);
    ev->msg_class = msg->msg_class;
    ev->dlg = msg->dlg;
    ev->text_format = msg->text_format;
    // Text and binary are copied into the modem state and the event points there. memmove allows
    // for message fields already pointing into those buffers. Oversized text leaves packed_text
    // null, so no text is decoded.
    if (msg->text && msg->text_len <= sizeof st->packed_text) {
        if (msg->text_len > 0)
            std::memmove(st->packed_text, msg->text, msg->text_len);
        ev->packed_text = st->packed_text;
        ev->packed_text_len = msg->text_len;
    }
    if (msg->binary && msg->binary_len > 0 && msg->binary_len <= sizeof st->binary) {
        std::memmove(st->binary, msg->binary, msg->binary_len);
        ev->binary = st->binary;
        ev->binary_len = msg->binary_len;
    }
    // Only classes 0, 2 and 3 get their text decoded.
    bool has_text = msg->msg_class == 0 || msg->msg_class == 2 || msg->msg_class == 3;
    if (has_text && ev->packed_text) {
        int n = movra_modem_text_decode(msg->text_format, st->packed_text,
                                        (size_t)ev->packed_text_len, st->text, sizeof st->text);
        if (n >= 0) {
            // The length is bounded by st->text's size minus one even if the decoder left it
            // unterminated. If decoding failed, ev->text stays empty.
            size_t len = strnlen(st->text, sizeof st->text - 1);
            std::memcpy(ev->text, st->text, len);
            ev->text[len] = '\0';
        }
    }
}

} // namespace

double measure_symbol_error_ratio(movra_modem_t *st, const uint8_t mode[4], size_t frame_len,
                                  size_t *air_count)
{
    *air_count = 0;
    uint8_t payload[MAX_PAYLOAD_SYMBOLS];
    size_t payload_count = 0, n = 0;
    // Re-encodes the decoded frame bytes with the frame's fec and band and rebuilds the air stream
    // into st->symbols.rebuilt. Any failure gives -1 with air_count 0.
    if (fec_encode_payload(mode[1], mode[3], st->frame_bytes, frame_len, payload,
                           sizeof payload, &payload_count) != MOVRA_MODEM_OK ||
        build_air_symbols(payload, payload_count, frame_len, mode, st->symbols.rebuilt,
                          sizeof st->symbols.rebuilt, &n) != MOVRA_MODEM_OK)
        return -1.0;
    *air_count = n;
    // Only symbols both received and rebuilt are compared, and header slots are skipped. For
    // example, 500 received and 600 rebuilt compares indices HEADER_SYMBOLS..499.
    size_t end = st->track.raw_count < n ? (size_t)st->track.raw_count : n;
    size_t compared = 0, errors = 0;
    for (size_t i = HEADER_SYMBOLS; i < end; ++i) {
        ++compared;
        if (st->symbols.raw[i] != st->symbols.rebuilt[i])
            ++errors;
    }
    return compared > 0 ? (double)errors / (double)compared : -1.0;
}

void emit_frame_event(movra_modem_t *st, const uint8_t mode[4], size_t frame_len,
                      double freq_offset_hz, double snr_db, const movra_modem_route_t *route,
                      const movra_modem_message_t *message, movra_modem_event_cb cb, void *user)
{
    size_t n = 0;
    // Measured first, because n is needed by rx_release_frame at the end.
    double ser = measure_symbol_error_ratio(st, mode, frame_len, &n);

    rx_frame_done(st);

    // Event pointers into st (frame bytes, text, binary) are read by the callback before
    // rx_release_frame runs.
    if (cb) {
        movra_modem_event_t ev;
        std::memset(&ev, 0, sizeof ev);
        ev.kind = MOVRA_MODEM_EVENT_FRAME;
        std::memcpy(ev.mode, mode, sizeof ev.mode);
        ev.snr_db = snr_db;
        ev.symbol_error_ratio = ser;
        ev.freq_offset_hz = freq_offset_hz;
        ev.weak_tones = count_weak_tones(st, mode[3]);
        ev.data_tones = (int)band_data_tone_count(mode[3]);
        fill_message_fields(st, &ev, route, message);
        ev.frame = st->frame_bytes;
        ev.frame_len = frame_len;
        cb(user, &ev);
    }

    // Gets the speed and the rebuilt air-symbol count, which is 0 when re-encoding failed.
    rx_release_frame(st, mode[2], n);
}

} // namespace movra_modem_internal
