/* Packing and unpacking of the message header and body. Reserved header features that this
 * version does not support are refused with -8; other broken fields are malformed. */
#include "frame/frame_message.h"

#include "frame/bit_io.h"
#include "frame/frame_address.h"
#include "frame/varint.h"
#include "frame/wire_fields.h"

#include <cstring>

namespace movra_modem_internal {

namespace {

// The flags byte may carry only 0x02, refused as malformed, and 0x04, refused as unsupported. Any
// other set bit is rejected earlier, as a bad argument when packing and as bad data when
// unpacking.
static const unsigned MESSAGE_VERSION = 1;
static const uint8_t FLAG_RESERVED_MALFORMED = 0x02;
static const uint8_t FLAG_RESERVED_UNSUPPORTED = 0x04;
static const uint8_t FLAGS_KNOWN = FLAG_RESERVED_MALFORMED | FLAG_RESERVED_UNSUPPORTED;

/* Record checks of message_pack, in the order that decides the result code. */
int message_check(const movra_modem_message_t *msg)
{
    // The order decides which code wins when several fields are bad. For example, reserved_b set
    // together with flag 0x02 returns EUNSUPPORTED, because that test runs before the malformed
    // one. The ranges match the header bit widths, except to_kind, which is limited to 0..2
    // although its two bits hold 3.
    if (msg->version != MESSAGE_VERSION || (msg->flags & ~FLAGS_KNOWN) != 0)
        return MOVRA_MODEM_EARG;
    if (msg->binary_len > MOVRA_MODEM_MAX_BINARY || msg->text_len > MOVRA_MODEM_MAX_PACKED_TEXT)
        return MOVRA_MODEM_ENOTALLOWED;
    if (msg->msg_class > 3 || msg->dlg > 3 || msg->text_format > 3 || msg->reserved_a > 1 ||
        msg->spare > 15 || msg->to_kind > 2)
        return MOVRA_MODEM_EARG;
    // reserved_a is refused as unsupported before the pointer and address checks run.
    if (msg->reserved_a != 0)
        return MOVRA_MODEM_EUNSUPPORTED;
    if ((msg->binary_len > 0 && !msg->binary) || (msg->text_len > 0 && !msg->text))
        return MOVRA_MODEM_EARG;
    if (!address_valid(msg->from, MOVRA_MODEM_ADDR_CALLSIGN) ||
        !address_valid(msg->to, msg->to_kind))
        return MOVRA_MODEM_ENOTALLOWED;
    if (msg->reserved_b != 0 || msg->reserved_c != 0 || msg->reserved_e != 0 ||
        (msg->flags & FLAG_RESERVED_UNSUPPORTED) != 0)
        return MOVRA_MODEM_EUNSUPPORTED;
    if (msg->reserved_d != 0 || (msg->flags & FLAG_RESERVED_MALFORMED) != 0)
        return MOVRA_MODEM_EARG;
    return MOVRA_MODEM_OK;
}

void message_header_write(const movra_modem_message_t *msg, uint8_t *out)
{
    // The fields take 40 bits in all, and clearing first leaves any bits after them zero. The
    // bit_writer_put results are not checked because message_check has already bounded each field
    // to its width.
    std::memset(out, 0, MESSAGE_HEADER_BYTES);
    bit_writer_t w = {out, MESSAGE_HEADER_BYTES, 0};
    bit_writer_put(&w, msg->version, 4);
    bit_writer_put(&w, msg->msg_class, 2);
    bit_writer_put(&w, msg->dlg, 2);
    bit_writer_put(&w, msg->text_format, 2);
    bit_writer_put(&w, msg->reserved_a, 1);
    bit_writer_put(&w, msg->spare, 4);
    bit_writer_put(&w, msg->flags, 8);
    bit_writer_put(&w, msg->reserved_b, 3);
    bit_writer_put(&w, msg->reserved_c, 3);
    bit_writer_put(&w, msg->reserved_d, 1);
    bit_writer_put(&w, msg->reserved_e, 8);
    bit_writer_put(&w, msg->to_kind, 2);
}

/* Reads the header fields in bit order, checking each as it arrives. */
int message_header_read(const uint8_t *data, movra_modem_message_t *msg)
{
    // Fields are read in write order. Broken fields give EDATA here where message_check gives
    // EARG, while the unsupported cases still give EUNSUPPORTED.
    bit_reader_t r = {data, MESSAGE_HEADER_BYTES, 0};
    msg->version = (uint8_t)bit_reader_get(&r, 4);
    if (msg->version != MESSAGE_VERSION)
        return MOVRA_MODEM_EDATA;
    msg->msg_class = (uint8_t)bit_reader_get(&r, 2);
    msg->dlg = (uint8_t)bit_reader_get(&r, 2);
    msg->text_format = (uint8_t)bit_reader_get(&r, 2);
    msg->reserved_a = (uint8_t)bit_reader_get(&r, 1);
    if (msg->reserved_a != 0)
        return MOVRA_MODEM_EUNSUPPORTED;
    msg->spare = (uint8_t)bit_reader_get(&r, 4);
    msg->flags = (uint8_t)bit_reader_get(&r, 8);
    if ((msg->flags & ~FLAGS_KNOWN) != 0)
        return MOVRA_MODEM_EDATA;
    msg->reserved_b = (uint8_t)bit_reader_get(&r, 3);
    msg->reserved_c = (uint8_t)bit_reader_get(&r, 3);
    msg->reserved_d = (uint8_t)bit_reader_get(&r, 1);
    msg->reserved_e = (uint8_t)bit_reader_get(&r, 8);
    msg->to_kind = (uint8_t)bit_reader_get(&r, 2);
    if (msg->to_kind > 2)
        return MOVRA_MODEM_EDATA;
    if (msg->reserved_b != 0 || msg->reserved_c != 0 || msg->reserved_e != 0 ||
        (msg->flags & FLAG_RESERVED_UNSUPPORTED) != 0)
        return MOVRA_MODEM_EUNSUPPORTED;
    if (msg->reserved_d != 0 || (msg->flags & FLAG_RESERVED_MALFORMED) != 0)
        return MOVRA_MODEM_EDATA;
    return MOVRA_MODEM_OK;
}

/* A varint length and that many bytes inside data[*pos .. end); the bytes are not copied. */
int read_lp_bytes(const uint8_t *data, size_t end, size_t *pos, size_t max_len,
                  const uint8_t **bytes, size_t *len)
{
    uint64_t n = 0;
    size_t k = 0;
    if (movra_modem_read_varint(data + *pos, end - *pos, &n, &k) != 0)
        return MOVRA_MODEM_EDATA;
    // n is compared with max_len and with the bytes left after the prefix before narrowing to
    // size_t, so a huge varint cannot wrap. Example: end 10, *pos 5 and a one-byte prefix leave 4
    // bytes, so n = 5 is refused.
    const size_t remaining = end - *pos - k;
    if (n > max_len || n > remaining)
        return MOVRA_MODEM_EDATA;
    *bytes = data + *pos + k;
    *len = (size_t)n;
    *pos += k + (size_t)n;
    return MOVRA_MODEM_OK;
}

int append_bytes(const uint8_t *bytes, size_t n, uint8_t *buf, size_t *len, size_t cap)
{
    int rc = append_varint(n, buf, len, cap);
    if (rc != 0)
        return rc;
    if (n > cap - *len)
        return MOVRA_MODEM_ENOROOM;
    // memcpy is skipped for empty input, so a null bytes pointer is accepted when n is 0.
    if (n > 0)
        std::memcpy(buf + *len, bytes, n);
    *len += n;
    return MOVRA_MODEM_OK;
}

} // namespace

int message_pack(const movra_modem_message_t *msg, uint8_t *dst, size_t cap, size_t *len)
{
    if (!msg || !dst || !len)
        return MOVRA_MODEM_EARG;
    int rc = message_check(msg);
    if (rc != 0)
        return rc;
    // Fields are assembled in work, so dst is written only after every field fits and cap is large
    // enough.
    uint8_t work[MOVRA_MODEM_MAX_FRAME_BYTES];
    message_header_write(msg, work);
    size_t n = MESSAGE_HEADER_BYTES;
    size_t w = 0;
    // The wire order is header, from, to, then binary and text, each of the last two as a varint
    // length followed by its bytes.
    rc = write_lp_string(work + n, sizeof work - n, msg->from, &w);
    n += w;
    if (rc == 0)
        rc = write_lp_string(work + n, sizeof work - n, msg->to, &w);
    if (rc == 0) {
        n += w;
        rc = append_bytes(msg->binary, msg->binary_len, work, &n, sizeof work);
    }
    if (rc == 0)
        rc = append_bytes(msg->text, msg->text_len, work, &n, sizeof work);
    if (rc != 0)
        return rc;
    if (cap < n)
        return MOVRA_MODEM_ENOROOM;
    std::memcpy(dst, work, n);
    *len = n;
    return MOVRA_MODEM_OK;
}

int message_unpack(const uint8_t *data, size_t available, size_t message_len,
                   movra_modem_message_t *msg, size_t *consumed)
{
    if (!data || !msg)
        return MOVRA_MODEM_EARG;
    // msg is cleared before any check, so fields not yet read stay zero when an error returns.
    std::memset(msg, 0, sizeof *msg);
    // message_len must cover the header and must not exceed available.
    if (available < message_len || message_len < MESSAGE_HEADER_BYTES)
        return MOVRA_MODEM_EDATA;
    int rc = message_header_read(data, msg);
    if (rc != 0)
        return rc;
    size_t pos = MESSAGE_HEADER_BYTES;
    size_t used = 0;
    // from and to are decoded into msg's fixed arrays, each limited to the bytes left within
    // message_len.
    if (read_lp_string(data + pos, message_len - pos, msg->from, sizeof msg->from, &used,
                       nullptr) != 0)
        return MOVRA_MODEM_EDATA;
    pos += used;
    if (read_lp_string(data + pos, message_len - pos, msg->to, sizeof msg->to, &used,
                       nullptr) != 0)
        return MOVRA_MODEM_EDATA;
    pos += used;
    // Addresses are checked only after decoding, with the destination judged by the to_kind read
    // from the header.
    if (!address_valid(msg->from, MOVRA_MODEM_ADDR_CALLSIGN) ||
        !address_valid(msg->to, msg->to_kind))
        return MOVRA_MODEM_EDATA;
    // binary and text point into data, so data must outlive msg. Lengths over the limits are bad
    // data here, not ENOTALLOWED as in packing.
    if (read_lp_bytes(data, message_len, &pos, MOVRA_MODEM_MAX_BINARY, &msg->binary,
                      &msg->binary_len) != 0 ||
        read_lp_bytes(data, message_len, &pos, MOVRA_MODEM_MAX_PACKED_TEXT, &msg->text,
                      &msg->text_len) != 0)
        return MOVRA_MODEM_EDATA;
    if (consumed)
        *consumed = message_len;
    return MOVRA_MODEM_OK;
}

} // namespace movra_modem_internal
