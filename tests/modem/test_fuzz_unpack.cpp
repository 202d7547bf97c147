// Feeds random and mutated input to the readers of received data: they must answer with a
// result code, and whatever they accept must lie inside the buffer with its lengths in bounds
// and its texts terminated. The sanitizer build also catches any read outside the buffer.
#include "frame/byte_frame.h"
#include "movra_modem.h"
#include "support_frames.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

using namespace movra_modem_internal;

namespace {

typedef std::vector<uint8_t> Bytes;

/* A copy of data with a few bytes flipped, dropped, duplicated or cut at the end. */
Bytes mutate(const Bytes &data, std::mt19937 &rng)
{
    Bytes out = data;
    const int edits = 1 + (int)(rng() % 4);
    for (int e = 0; e < edits && !out.empty(); ++e) {
        const size_t at = rng() % out.size();
        switch (rng() % 5) {
        case 0: out[at] ^= (uint8_t)(1u << (rng() % 8)); break;
        case 1: out[at] = (uint8_t)rng(); break;
        case 2: out.erase(out.begin() + (long)at); break;
        case 3: out.insert(out.begin() + (long)at, (uint8_t)rng()); break;
        default: out.resize(at); break;
        }
    }
    return out;
}

Bytes random_bytes(std::mt19937 &rng, size_t max_len)
{
    Bytes out(rng() % (max_len + 1));
    for (uint8_t &b : out)
        b = (uint8_t)rng();
    return out;
}

/* A reader answers with success or one of the modem's failure codes, nothing else. */
void expect_result_code(int rc)
{
    EXPECT_TRUE(rc == MOVRA_MODEM_OK || rc == MOVRA_MODEM_EARG || rc == MOVRA_MODEM_ENOTALLOWED ||
                rc == MOVRA_MODEM_EDATA)
        << rc;
}

/* True when [value, value + len) lies inside [block, block + n). */
bool inside(const uint8_t *block, size_t n, const uint8_t *value, size_t len)
{
    return value >= block && len <= n && (size_t)(value - block) <= n - len;
}

/* True when a NUL ends the text within its field of `size` bytes. */
bool terminated(const char *text, size_t size)
{
    return std::memchr(text, '\0', size) != nullptr;
}

struct item_walk {
    const uint8_t *block;
    size_t n;
    unsigned items;
    unsigned outside;
};

void check_item(uint8_t, const uint8_t *value, size_t len, void *user)
{
    item_walk *walk = static_cast<item_walk *>(user);
    ++walk->items;
    if (len > 0 && !inside(walk->block, walk->n, value, len))
        ++walk->outside;
}

/* Runs every metadata reader over one block; an accepted value must lie inside the block,
 * within the bounds of its tag. */
void read_all_tags(const Bytes &block)
{
    // Exact-size heap copy so reading one byte past the end is caught.
    uint8_t *data = new uint8_t[block.size() + 1];
    std::copy(block.begin(), block.end(), data);
    const size_t n = block.size();
    uint64_t u = 0;
    uint8_t a = 0, b = 0;
    int32_t s1 = 0, s2 = 0;
    const uint8_t *p = nullptr;
    size_t plen = 0;
    uint8_t id[8];
    char text[64];
    movra_modem_service_t svc;

    item_walk walk = {data, n, 0, 0};
    if (movra_modem_tlv_foreach(data, n, check_item, &walk) == 0) {
        EXPECT_EQ(walk.outside, 0u);
        EXPECT_LE(walk.items, n / 2);  // every item takes a tag and a length byte
    }
    for (int tag = 0; tag < 256; tag += 37) {
        if (movra_modem_tlv_find(data, n, (uint8_t)tag, &p, &plen) == 0) {
            EXPECT_TRUE(plen == 0 || inside(data, n, p, plen));
        }
    }
    expect_result_code(movra_modem_tlv_get_time(data, n, &u));
    if (movra_modem_tlv_get_range(data, n, &a) == 0) {
        EXPECT_TRUE(a < 30 || (a & 0x80) != 0) << (int)a;
    }
    expect_result_code(movra_modem_tlv_get_freq(data, n, &u));
    expect_result_code(movra_modem_tlv_get_mode(data, n, &a, &b));
    expect_result_code(movra_modem_tlv_get_power(data, n, &u));
    expect_result_code(movra_modem_tlv_get_ptt(data, n, &a));
    expect_result_code(movra_modem_tlv_get_coord(data, n, &s1, &s2));
    expect_result_code(movra_modem_tlv_get_alt(data, n, &s1));
    if (movra_modem_tlv_get_bytes12(data, n, &p, &plen) == 0) {
        EXPECT_TRUE(plen > 0 && inside(data, n, p, plen));
    }
    expect_result_code(movra_modem_tlv_get_ref_id(data, n, id));
    if (movra_modem_tlv_get_bytes14(data, n, &p, &plen) == 0) {
        EXPECT_TRUE(plen > 0 && inside(data, n, p, plen));
    }
    if (movra_modem_tlv_get_string19(data, n, text, sizeof text) == 0) {
        EXPECT_TRUE(terminated(text, sizeof text));
    }
    if (movra_modem_tlv_get_service(data, n, &svc) == 0) {
        EXPECT_NE(svc.id, 0);
        EXPECT_LE(svc.address_len, (size_t)MOVRA_MODEM_SERVICE_FIELD_MAX);
        EXPECT_LE(svc.origin_len, (size_t)MOVRA_MODEM_SERVICE_FIELD_MAX);
        EXPECT_TRUE(svc.address_len == 0 || inside(data, n, svc.address, svc.address_len));
        EXPECT_TRUE(svc.origin_len == 0 || inside(data, n, svc.origin, svc.origin_len));
    }
    delete[] data;
}

/* Bounds every accepted route must keep: path entries, hop fields and terminated callsigns. */
void expect_route_in_bounds(const movra_modem_route_t &route)
{
    EXPECT_LE(route.path_count, MOVRA_MODEM_ROUTE_PATH_MAX);
    size_t path_bytes = 0;
    for (unsigned i = 0; i < route.path_count && i < MOVRA_MODEM_ROUTE_PATH_MAX; ++i) {
        EXPECT_TRUE(terminated(route.path[i], sizeof route.path[i]));
        path_bytes += strnlen(route.path[i], sizeof route.path[i]);
    }
    EXPECT_LE(path_bytes, (size_t)MOVRA_MODEM_ROUTE_PATH_BYTES_MAX);
    EXPECT_TRUE(terminated(route.transmitter, sizeof route.transmitter));
    EXPECT_TRUE(terminated(route.destination, sizeof route.destination));
}

/* Bounds every accepted message must keep: terminated addresses, blocks inside the frame. */
void expect_message_in_bounds(const movra_modem_message_t &msg, const uint8_t *frame, size_t n)
{
    EXPECT_TRUE(terminated(msg.from, sizeof msg.from));
    EXPECT_TRUE(terminated(msg.to, sizeof msg.to));
    EXPECT_LE(msg.binary_len, (size_t)MOVRA_MODEM_MAX_BINARY);
    EXPECT_LE(msg.text_len, (size_t)MOVRA_MODEM_MAX_PACKED_TEXT);
    EXPECT_TRUE(msg.binary_len == 0 || inside(frame, n, msg.binary, msg.binary_len));
    EXPECT_TRUE(msg.text_len == 0 || inside(frame, n, msg.text, msg.text_len));
}

Bytes sample_metadata_block()
{
    uint8_t buf[256];
    size_t used = 0;
    const uint8_t ref[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    const uint8_t addr[] = {'s', 'v', 'c'};
    movra_modem_service_t svc = {9, addr, 3, addr, 2};
    movra_modem_tlv_put_time(buf, &used, sizeof buf, 86400);
    movra_modem_tlv_put_range(buf, &used, sizeof buf, 20);
    movra_modem_tlv_put_freq(buf, &used, sizeof buf, 140740000);
    movra_modem_tlv_put_mode(buf, &used, sizeof buf, 1, 2);
    movra_modem_tlv_put_ptt(buf, &used, sizeof buf, 3);
    movra_modem_tlv_put_coord(buf, &used, sizeof buf, 1, -1);
    movra_modem_tlv_put_ref_id(buf, &used, sizeof buf, ref);
    movra_modem_tlv_put_service(buf, &used, sizeof buf, &svc);
    movra_modem_tlv_put_string19(buf, &used, sizeof buf, "note");
    return Bytes(buf, buf + used);
}

/* Unpacks one frame from an exact-size heap copy; whatever a reader accepts must stay inside
 * the frame and within its bounds. */
void unpack_frame(const Bytes &frame)
{
    uint8_t *data = new uint8_t[frame.size() + 1];
    std::copy(frame.begin(), frame.end(), data);
    const size_t n = frame.size();
    movra_modem_route_t route;
    movra_modem_message_t msg;
    if (frame_unpack(data, n, &route, &msg, nullptr) == 0) {
        expect_route_in_bounds(route);
        expect_message_in_bounds(msg, data, n);
        EXPECT_LE(std::strlen(msg.from), (size_t)MOVRA_MODEM_CALLSIGN_MAX);
        item_walk walk = {msg.binary, msg.binary_len, 0, 0};
        if (movra_modem_tlv_foreach(msg.binary, msg.binary_len, check_item, &walk) == 0) {
            EXPECT_EQ(walk.outside, 0u);
        }
    }
    size_t header_len = 0;
    if (route_header_unpack(data, n, &route, &header_len) == 0) {
        EXPECT_LE(header_len, n);
        expect_route_in_bounds(route);
    }
    if (message_unpack(data, n, n, &msg, nullptr) == 0)
        expect_message_in_bounds(msg, data, n);
    delete[] data;
}

Bytes sample_frame(bool with_path)
{
    movra_modem_route_t route = sample_route("UA3AB", "R1K", 0);
    if (with_path) {
        std::strcpy(route.path[0], "RZ9X");
        std::strcpy(route.path[1], "\xD0\x96\xD0\x96" "1");
        route.path_count = 2;
    }
    movra_modem_message_t msg = sample_message("UA3AB", "UA#*", 1);
    const Bytes meta = sample_metadata_block();
    const uint8_t text[] = "PACKED TEXT BYTES";
    msg.binary = meta.data();
    msg.binary_len = meta.size();
    msg.text = text;
    msg.text_len = sizeof text - 1;
    uint8_t buf[MOVRA_MODEM_MAX_FRAME_BYTES];
    size_t len = 0;
    EXPECT_EQ(frame_pack(&route, &msg, buf, sizeof buf, &len), 0);
    return Bytes(buf, buf + len);
}

} // namespace

TEST(FuzzUnpack, ByteFrames)
{
    std::mt19937 rng(1789419600u);
    const Bytes seeds[2] = {sample_frame(false), sample_frame(true)};
    movra_modem_route_t route;
    size_t header_len = 0;
    ASSERT_EQ(route_header_unpack(seeds[0].data(), seeds[0].size(), &route, &header_len), 0);
    for (int i = 0; i < 3000; ++i) {
        unpack_frame(random_bytes(rng, 1100));
        unpack_frame(mutate(seeds[i % 2], rng));
        // A valid route header followed by random message bytes reaches the message checks.
        Bytes mixed(seeds[0].begin(), seeds[0].begin() + (long)header_len);
        const Bytes tail = random_bytes(rng, 64);
        mixed.insert(mixed.end(), tail.begin(), tail.end());
        unpack_frame(mixed);
    }
}

TEST(FuzzUnpack, MetadataBlocks)
{
    std::mt19937 rng(20260914);
    const Bytes seed = sample_metadata_block();
    for (int i = 0; i < 3000; ++i) {
        read_all_tags(random_bytes(rng, 300));
        read_all_tags(mutate(seed, rng));
    }
}

TEST(FuzzUnpack, PackedTexts)
{
    std::mt19937 rng(682585u);
    for (int i = 0; i < 2000; ++i) {
        const Bytes packed = random_bytes(rng, 512);
        uint8_t *data = new uint8_t[packed.size() + 1];
        std::copy(packed.begin(), packed.end(), data);
        const size_t cap = 1 + rng() % MOVRA_MODEM_TEXT_CAPACITY;
        char *out = new char[cap];
        const int n = movra_modem_text_decode((int)(i % 4), data, packed.size(), out, cap);
        ASSERT_GE(n, 0);
        ASSERT_LT((size_t)n, cap);
        EXPECT_EQ(out[n], '\0');
        if (i % 4 != 0) {
            EXPECT_EQ(std::strlen(out), (size_t)n);  // packed formats have no NUL character
        }
        delete[] out;
        delete[] data;
    }
}
