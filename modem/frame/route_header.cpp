/* Packing and unpacking of the route header. Everything after the length varint is read
 * inside the L bytes it announces: a field reaching past L is malformed. */
#include "frame/route_header.h"

#include "frame/bit_io.h"
#include "frame/frame_address.h"
#include "frame/varint.h"
#include "frame/wire_fields.h"

#include <cstring>

namespace movra_modem_internal {

namespace {

// Only version 1 is packed or accepted; route_check and route_block_read both compare against it.
static const unsigned ROUTE_VERSION = 1;
// Upper bounds for relay and dest_kind, each of which occupies a 2-bit field that could hold up to
// 3.
static const uint8_t ROUTE_MAX_RELAY = 2;
static const uint8_t ROUTE_MAX_KIND = 2;
/* Working room for path, transmitter and destination before L is known. */
static const size_t ROUTE_TAIL_ROOM = 512;

/* Checks of the record before anything is written. */
int route_check(const movra_modem_route_t *route)
{
    // Error classes differ by field. Header rule violations give ENOTALLOWED, an out-of-range
    // relay or kind gives EARG, and a nonzero reserved2 gives EUNSUPPORTED only after every other
    // check passes.
    if (route->version != ROUTE_VERSION || route->reserved != 0 ||
        route->hop_count > route->hop_limit)
        return MOVRA_MODEM_ENOTALLOWED;
    if (route->relay > ROUTE_MAX_RELAY || route->dest_kind > ROUTE_MAX_KIND)
        return MOVRA_MODEM_EARG;
    if (!address_valid(route->transmitter, MOVRA_MODEM_ADDR_CALLSIGN) ||
        !address_valid(route->destination, route->dest_kind))
        return MOVRA_MODEM_ENOTALLOWED;
    if (route->path_count > MOVRA_MODEM_ROUTE_PATH_MAX)
        return MOVRA_MODEM_ENOTALLOWED;
    // path_count is bounded first, so the loop never reads past the path array.
    for (unsigned i = 0; i < route->path_count; ++i)
        if (!address_valid(route->path[i], MOVRA_MODEM_ADDR_CALLSIGN))
            return MOVRA_MODEM_ENOTALLOWED;
    if (route->reserved2 != 0)
        return MOVRA_MODEM_EUNSUPPORTED;
    return MOVRA_MODEM_OK;
}

void route_block_write(const movra_modem_route_t *route, uint8_t block[ROUTE_BLOCK_BYTES])
{
    // The bit fields total 4+8+64+8+8+2+2+2+6 = 104 bits, exactly the 13 block bytes. Clearing
    // first keeps unwritten bits zero.
    std::memset(block, 0, ROUTE_BLOCK_BYTES);
    bit_writer_t w = {block, ROUTE_BLOCK_BYTES, 0};
    bit_writer_put(&w, route->version, 4);
    bit_writer_put(&w, route->reserved, 8);
    for (unsigned i = 0; i < 8; ++i)
        bit_writer_put(&w, route->id[i], 8);
    bit_writer_put(&w, route->hop_count, 8);
    bit_writer_put(&w, route->hop_limit, 8);
    bit_writer_put(&w, route->relay, 2);
    bit_writer_put(&w, route->reserved2, 2);
    bit_writer_put(&w, route->dest_kind, 2);
    // Six zero bits pad the block to a byte boundary; route_block_read does not check them.
    bit_writer_put(&w, 0, 6);
}

int route_block_read(const uint8_t *block, movra_modem_route_t *route)
{
    bit_reader_t r = {block, ROUTE_BLOCK_BYTES, 0};
    // Fields are read in the same order and widths as route_block_write writes them. Validation
    // happens only after all are read, so route holds the raw values even on error.
    route->version = (uint8_t)bit_reader_get(&r, 4);
    route->reserved = (uint8_t)bit_reader_get(&r, 8);
    for (unsigned i = 0; i < 8; ++i)
        route->id[i] = (uint8_t)bit_reader_get(&r, 8);
    route->hop_count = (uint8_t)bit_reader_get(&r, 8);
    route->hop_limit = (uint8_t)bit_reader_get(&r, 8);
    route->relay = (uint8_t)bit_reader_get(&r, 2);
    route->reserved2 = (uint8_t)bit_reader_get(&r, 2);
    route->dest_kind = (uint8_t)bit_reader_get(&r, 2);
    if (route->version != ROUTE_VERSION || route->reserved != 0)
        return MOVRA_MODEM_EDATA;
    if (route->relay > ROUTE_MAX_RELAY || route->dest_kind > ROUTE_MAX_KIND ||
        route->hop_limit < route->hop_count)
        return MOVRA_MODEM_EDATA;
    // A nonzero reserved2 is reported as EUNSUPPORTED rather than EDATA, after the other field
    // checks.
    if (route->reserved2 != 0)
        return MOVRA_MODEM_EUNSUPPORTED;
    return MOVRA_MODEM_OK;
}

/* Path count, path entries, transmitter and destination into tail; -2 past 128 path bytes. */
int route_tail_write(const movra_modem_route_t *route, uint8_t *tail, size_t *len)
{
    size_t n = 0;
    size_t path_bytes = 0;
    // The path count goes first as a varint, then each entry, and finally transmitter and
    // destination as length-prefixed strings. Each write is given only the room still free in
    // tail.
    int rc = append_varint(route->path_count, tail, &n, ROUTE_TAIL_ROOM);
    for (unsigned i = 0; rc == 0 && i < route->path_count; ++i) {
        // The running total counts callsign characters only, not their length prefixes. It is
        // checked before writing the entry that would exceed it.
        path_bytes += std::strlen(route->path[i]);
        if (path_bytes > MOVRA_MODEM_ROUTE_PATH_BYTES_MAX)
            return MOVRA_MODEM_ENOTALLOWED;
        size_t w = 0;
        rc = write_lp_string(tail + n, ROUTE_TAIL_ROOM - n, route->path[i], &w);
        n += w;
    }
    const char *const ends[2] = {route->transmitter, route->destination};
    for (unsigned i = 0; rc == 0 && i < 2; ++i) {
        size_t w = 0;
        rc = write_lp_string(tail + n, ROUTE_TAIL_ROOM - n, ends[i], &w);
        n += w;
    }
    *len = n;
    return rc;
}

/* Reads one callsign field inside the header's remaining bytes. */
int read_route_callsign(const uint8_t *data, size_t limit, size_t *pos, char *dst,
                        size_t *length)
{
    size_t used = 0;
    // Reads are bounded by limit - *pos, the bytes left inside L, and by a destination of
    // MOVRA_MODEM_CALLSIGN_MAX + 1 bytes.
    if (read_lp_string(data + *pos, limit - *pos, dst, MOVRA_MODEM_CALLSIGN_MAX + 1, &used,
                       length) != 0)
        return MOVRA_MODEM_EDATA;
    *pos += used;
    return MOVRA_MODEM_OK;
}

/* Path, transmitter and destination from body[ROUTE_BLOCK_BYTES .. l). */
int route_tail_read(const uint8_t *body, size_t l, movra_modem_route_t *route)
{
    size_t pos = ROUTE_BLOCK_BYTES;
    uint64_t count = 0;
    size_t k = 0;
    // Count is checked against the path array size before the loop, so route->path is never
    // indexed past its end. l >= ROUTE_BLOCK_BYTES is guaranteed by the caller.
    if (movra_modem_read_varint(body + pos, l - pos, &count, &k) != 0 ||
        count > MOVRA_MODEM_ROUTE_PATH_MAX)
        return MOVRA_MODEM_EDATA;
    pos += k;
    size_t path_bytes = 0;
    for (unsigned i = 0; i < count; ++i) {
        size_t len = 0;
        if (read_route_callsign(body, l, &pos, route->path[i], &len) != 0 ||
            !address_valid(route->path[i], MOVRA_MODEM_ADDR_CALLSIGN))
            return MOVRA_MODEM_EDATA;
        path_bytes += len;
        if (path_bytes > MOVRA_MODEM_ROUTE_PATH_BYTES_MAX)
            return MOVRA_MODEM_EDATA;
        // path_count grows with each accepted entry, so on failure it counts the entries read so
        // far.
        route->path_count = (uint8_t)(i + 1);
    }
    if (read_route_callsign(body, l, &pos, route->transmitter, nullptr) != 0 ||
        read_route_callsign(body, l, &pos, route->destination, nullptr) != 0)
        return MOVRA_MODEM_EDATA;
    // destination is checked against dest_kind, which route_block_read must already have filled
    // in.
    if (!address_valid(route->transmitter, MOVRA_MODEM_ADDR_CALLSIGN) ||
        !address_valid(route->destination, route->dest_kind))
        return MOVRA_MODEM_EDATA;
    return MOVRA_MODEM_OK;
}

} // namespace

int route_header_pack(const movra_modem_route_t *route, uint8_t *dst, size_t cap, size_t *len)
{
    if (!route || !dst || !len)
        return MOVRA_MODEM_EARG;
    int rc = route_check(route);
    if (rc != 0)
        return rc;
    uint8_t block[ROUTE_BLOCK_BYTES];
    route_block_write(route, block);
    uint8_t tail[ROUTE_TAIL_ROOM];
    size_t tail_len = 0;
    rc = route_tail_write(route, tail, &tail_len);
    if (rc != 0)
        return rc;
    // L covers the 13-byte block and the tail, not the length varint itself.
    const size_t l = ROUTE_BLOCK_BYTES + tail_len;
    if (l > ROUTE_HEADER_MAX_L)
        return MOVRA_MODEM_ENOTALLOWED;
    // With L at most 320, the varint takes one byte up to 127 and two above. For example, L = 200
    // gives k = 2, so dst needs k + L = 202 bytes.
    const size_t k = varint_size(l);
    // The capacity check comes before any write, so on ENOROOM dst is untouched.
    if (cap < k + l)
        return MOVRA_MODEM_ENOROOM;
    movra_modem_write_varint(l, dst);
    std::memcpy(dst + k, block, ROUTE_BLOCK_BYTES);
    std::memcpy(dst + k + ROUTE_BLOCK_BYTES, tail, tail_len);
    *len = k + l;
    return MOVRA_MODEM_OK;
}

int route_header_unpack(const uint8_t *data, size_t available, movra_modem_route_t *route,
                        size_t *header_len)
{
    if (!data || !route)
        return MOVRA_MODEM_EARG;
    std::memset(route, 0, sizeof *route);
    uint64_t l = 0;
    size_t k = 0;
    if (movra_modem_read_varint(data, available, &l, &k) != 0)
        return MOVRA_MODEM_EDATA;
    // L must cover at least the fixed block, stay within 320 and fit in the bytes after the
    // varint. Because the read succeeded, k <= available, so available - k cannot wrap.
    if (l > ROUTE_HEADER_MAX_L || l < ROUTE_BLOCK_BYTES || l > available - k)
        return MOVRA_MODEM_EDATA;
    const uint8_t *body = data + k;
    int rc = route_block_read(body, route);
    if (rc == 0)
        rc = route_tail_read(body, (size_t)l, route);
    if (rc != 0)
        return rc;
    // Set explicitly because this function reads no message bytes.
    route->message_len = 0;
    // header_len may be null; otherwise the caller can skip k + L bytes to reach what follows.
    if (header_len)
        *header_len = k + (size_t)l;
    return MOVRA_MODEM_OK;
}

} // namespace movra_modem_internal
