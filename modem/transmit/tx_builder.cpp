/* Transmit builder: packs the message into a byte frame, codes and frames it into air symbols
 * and hands them to the synthesis, returning one newly allocated signal. */
#include "transmit/tx_builder.h"

#include "air/air_stream.h"
#include "fec/fec_frame.h"
#include "frame/byte_frame.h"
#include "receive/modem_state.h"

#include <cstdlib>
#include <cstring>

namespace movra_modem_internal {

namespace {

static const uint8_t ROUTE_VERSION = 1;
static const uint8_t MESSAGE_VERSION = 1;
static const uint8_t NEW_ROUTE_HOP_LIMIT = 8;
static const uint8_t NEW_ROUTE_RELAY = 1;

/* The argument checks of the build entries, in their documented order. */
static int check_build_args(const movra_modem_t *st, const uint8_t *id, uint8_t msg_class,
                            uint8_t dlg, uint8_t text_format, uint8_t to_kind, const char *from,
                            const char *to, const uint8_t *binary, size_t binary_len,
                            const char *text, float **samples_out, size_t *count_out,
                            const uint8_t *frame_out, size_t *frame_len_out)
{
    // Every pointer the build reads or writes must be given, except binary and the optional frame
    // copy. A null here returns EARG before any output is touched.
    if (!st || !id || !from || !to || !text || !samples_out || !count_out)
        return MOVRA_MODEM_EARG;
    // The frame copy is all or nothing: a buffer without a length pointer, or a length pointer
    // without a buffer, is refused.
    if ((frame_out == nullptr) != (frame_len_out == nullptr))
        return MOVRA_MODEM_EARG;
    // Cleared this early so the length reads 0 on every later failure, including the range and
    // callsign checks below and any refusal inside tx_build.
    if (frame_len_out)
        *frame_len_out = 0;
    // Range checks on the small selectors. A nonzero binary_len needs a buffer, while an empty
    // binary part may come with a null pointer.
    if (text_format > 3 || to_kind > 2 || msg_class > 3 || dlg > 3 ||
        binary_len > MOVRA_MODEM_MAX_BINARY || (binary_len > 0 && !binary))
        return MOVRA_MODEM_EARG;
    // Over-long callsigns return ENOTALLOWED rather than EARG. pack_frame copies each callsign by
    // its strlen plus the terminator, so it runs only after this length check.
    if (std::strlen(from) > MOVRA_MODEM_CALLSIGN_MAX || std::strlen(to) > MOVRA_MODEM_CALLSIGN_MAX)
        return MOVRA_MODEM_ENOTALLOWED;
    return MOVRA_MODEM_OK;
}

// Bundles the build arguments that go into the frame, so pack_frame takes one reference instead of
// ten parameters.
struct frame_fields {
    const uint8_t *id;
    uint8_t msg_class, dlg, text_format, to_kind;
    const char *from, *to;
    const uint8_t *binary;
    size_t binary_len;
    const char *text;
};

/* Packs the text and the message and route records into one byte frame. */
static int pack_frame(const frame_fields &f, uint8_t *frame, size_t *frame_len)
{
    // The text is encoded into this stack buffer before anything else; any nonzero result from the
    // encoder becomes ENOTALLOWED, and no frame is packed.
    uint8_t packed[MOVRA_MODEM_MAX_PACKED_TEXT];
    size_t packed_len = 0;
    if (movra_modem_text_encode(f.text_format, f.text, packed, sizeof packed, &packed_len) != 0)
        return MOVRA_MODEM_ENOTALLOWED;

    movra_modem_message_t msg;
    // Zeroed so every message field not set below starts at zero.
    std::memset(&msg, 0, sizeof msg);
    msg.version = MESSAGE_VERSION;
    msg.msg_class = f.msg_class;
    msg.dlg = f.dlg;
    msg.text_format = f.text_format;
    msg.to_kind = f.to_kind;
    std::memcpy(msg.from, f.from, std::strlen(f.from) + 1);
    std::memcpy(msg.to, f.to, std::strlen(f.to) + 1);
    // The message only points at the caller's binary buffer and at the local packed text, so both
    // must stay valid until frame_pack returns; packed lives only for this call.
    msg.binary = f.binary;
    msg.binary_len = f.binary_len;
    msg.text = packed;
    msg.text_len = packed_len;

    movra_modem_route_t route;
    // The route record repeats the destination kind and the two callsigns as transmitter and
    // destination.
    std::memset(&route, 0, sizeof route);
    route.version = ROUTE_VERSION;
    // Copies exactly sizeof route.id bytes from the caller's id array.
    std::memcpy(route.id, f.id, sizeof route.id);
    route.hop_limit = NEW_ROUTE_HOP_LIMIT;
    route.relay = NEW_ROUTE_RELAY;
    route.dest_kind = f.to_kind;
    std::memcpy(route.transmitter, f.from, std::strlen(f.from) + 1);
    std::memcpy(route.destination, f.to, std::strlen(f.to) + 1);

    // frame_pack is told the capacity MOVRA_MODEM_MAX_FRAME_BYTES, the size of the array tx_build
    // passes in, and its result code is returned unchanged.
    return frame_pack(&route, &msg, frame, MOVRA_MODEM_MAX_FRAME_BYTES, frame_len);
}

/* Frame -> coded payload -> air symbols (header, payload, pilots). */
static int code_frame(const movra_modem_t *st, const uint8_t *frame, size_t frame_len,
                      const uint8_t mode[4], uint8_t *air, size_t *air_count)
{
    // The payload buffer is taken from the heap and freed on both the success and the failure path
    // before returning.
    uint8_t *payload = (uint8_t *)std::malloc(TX_PAYLOAD_CAPACITY);
    if (!payload)
        return MOVRA_MODEM_ENOROOM;
    size_t n = 0;
    // Coding uses the FEC and band held in the state. build_air_symbols gets the coded length n
    // and also the raw frame length.
    int rc = fec_encode_payload(st->tx_fec, st->tx_band, frame, frame_len, payload,
                                TX_PAYLOAD_CAPACITY, &n);
    if (rc == MOVRA_MODEM_OK)
        rc = build_air_symbols(payload, n, frame_len, mode, air, TX_AIR_CAPACITY, air_count);
    std::free(payload);
    return rc;
}

/* Allocates the exact output and synthesises the air symbols into it. */
static int synth_to_new_buffer(const movra_modem_t *st, const uint8_t *air, size_t air_count,
                               const uint8_t mode[4], float **samples_out, size_t *count_out)
{
    // The exact sample count is computed first, so the buffer holds precisely the signal.
    // signal_sample_count bounds it by SIZE_MAX / sizeof(float), so the multiplication below
    // cannot wrap.
    uint64_t total = 0;
    int rc = signal_sample_count(air_count, mode, st->sample_rate, &total);
    if (rc != MOVRA_MODEM_OK)
        return rc;
    float *out = (float *)std::malloc((size_t)total * sizeof(float));
    if (!out)
        return MOVRA_MODEM_ENOROOM;
    size_t written = 0;
    rc = synth_signal(air, air_count, mode, st->sample_rate, 0.0, st->tx_gains, out,
                      (size_t)total, &written);
    // On a failed synthesis the buffer is freed, and the outputs keep the null and zero that
    // tx_build set.
    if (rc != MOVRA_MODEM_OK) {
        std::free(out);
        return rc;
    }
    *samples_out = out;
    *count_out = written;
    return MOVRA_MODEM_OK;
}

} // namespace

// Steps run in order: check arguments, clear the outputs, pack, copy the frame if asked, code,
// synthesise. Each step runs only if all earlier ones returned OK. On success the sample buffer is
// malloc'd and passes to the caller.
int tx_build(movra_modem_t *st, const uint8_t id[8], uint8_t msg_class, uint8_t dlg,
             uint8_t text_format, uint8_t to_kind, const char *from, const char *to,
             const uint8_t *binary, size_t binary_len, const char *text, float **samples_out,
             size_t *count_out, uint8_t *frame_out, size_t frame_capacity,
             size_t *frame_len_out)
{
    int rc = check_build_args(st, id, msg_class, dlg, text_format, to_kind, from, to, binary,
                              binary_len, text, samples_out, count_out, frame_out,
                              frame_len_out);
    if (rc != MOVRA_MODEM_OK)
        return rc;
    *samples_out = nullptr;
    *count_out = 0;

    // Allocated before packing, so the single free at the end covers every failure path below.
    uint8_t *air = (uint8_t *)std::malloc(TX_AIR_CAPACITY);
    if (!air)
        return MOVRA_MODEM_ENOROOM;
    const frame_fields fields = {id,   msg_class, dlg,    text_format, to_kind,
                                 from, to,        binary, binary_len,  text};
    uint8_t frame[MOVRA_MODEM_MAX_FRAME_BYTES];
    size_t frame_len = 0;
    rc = pack_frame(fields, frame, &frame_len);
    // A frame_capacity smaller than the packed frame fails the whole build with ENOTALLOWED, and
    // frame_len_out stays 0.
    if (rc == MOVRA_MODEM_OK && frame_out) {
        /* The copy is handed over now, even if a later step refuses the mode. */
        if (frame_capacity < frame_len) {
            rc = MOVRA_MODEM_ENOTALLOWED;
        } else {
            std::memcpy(frame_out, frame, frame_len);
            *frame_len_out = frame_len;
        }
    }
    // The mode word shared by coding and synthesis: first entry fixed at 1, then the state's FEC,
    // speed and band. Synthesis reads the speed from mode[2] and the band from mode[3].
    const uint8_t mode[4] = {1, st->tx_fec, st->tx_speed, st->tx_band};
    size_t air_count = 0;
    if (rc == MOVRA_MODEM_OK)
        rc = code_frame(st, frame, frame_len, mode, air, &air_count);
    if (rc == MOVRA_MODEM_OK)
        rc = synth_to_new_buffer(st, air, air_count, mode, samples_out, count_out);
    std::free(air);
    return rc;
}

} // namespace movra_modem_internal
