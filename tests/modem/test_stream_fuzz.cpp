// Random and mutated symbol streams, headers, soft bits and tone powers fed to the readers and
// decoders: every call must return a result code without touching memory it was not given.
#include "air/air_header.h"
#include "air/air_stream.h"
#include "fec/fec_frame.h"
#include "fec/interleaver.h"
#include "offline/symbol_stream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

using namespace movra_modem_internal;

namespace {

// The set of result codes the readers and decoders may return; any other value, positive or
// negative, fails the test.
bool known_code(int rc)
{
    return rc == 0 || rc == -1 || rc == -2 || rc == -3 || rc == -4 || rc == -5 || rc == -7 ||
           rc == -8;
}

std::vector<uint8_t> valid_stream(std::mt19937 &rng, uint8_t mode[4], size_t *length)
{
    // Draws FEC kind 0..6, speed 1..5 and band 0..4, and redraws speed 5 in band 0, the pair
    // refused as -2 elsewhere, so every stream starts valid.
    for (;;) {
        mode[0] = 1;
        mode[1] = (uint8_t)(rng() % 7);
        mode[2] = (uint8_t)(1 + rng() % 5);
        mode[3] = (uint8_t)(rng() % 5);
        if (!(mode[2] == 5 && mode[3] == 0))
            break;
    }
    *length = 1 + rng() % 48;
    // Frames of 1 to 48 random bytes are encoded into maximum-size buffers, so encoding never runs
    // short. mode and length are handed back for later checks.
    std::vector<uint8_t> frame(*length);
    for (auto &b : frame)
        b = (uint8_t)rng();
    std::vector<uint8_t> payload(MAX_PAYLOAD_SYMBOLS);
    size_t n = 0;
    fec_encode_payload(mode[1], mode[3], frame.data(), frame.size(), payload.data(),
                       payload.size(), &n);
    std::vector<uint8_t> air(MAX_AIR_SYMBOLS);
    size_t count = 0;
    build_air_symbols(payload.data(), n, frame.size(), mode, air.data(), air.size(), &count);
    // Trimmed to the symbols actually built, so the reader sees a stream of its true length.
    air.resize(count);
    return air;
}

void mutate(std::mt19937 &rng, std::vector<uint8_t> &s)
{
    // Applies one of four kinds of damage, chosen at random.
    switch (rng() % 4) {
    case 0: // scattered symbol errors, some far out of range
        // 1 to 12 hits. A third of them take any byte value; the rest stay below 20.
        for (int k = 0, hits = 1 + rng() % 12; k < hits && !s.empty(); ++k)
            s[rng() % s.size()] = (uint8_t)(rng() % 3 == 0 ? rng() : rng() % 20);
        break;
    case 1: // truncated
        // Any length from empty to whole.
        s.resize(rng() % (s.size() + 1));
        break;
    case 2: // header copies rewritten with random nibbles
        for (size_t i = 16; i < 43 && i < s.size(); ++i)
            if (rng() % 2)
                s[i] = (uint8_t)(rng() % 16);
        break;
    default: // junk before and after
        // Up to 29 symbols below 20 go in front and up to 29 arbitrary bytes behind, shifting the
        // header away from the start.
        s.insert(s.begin(), rng() % 30, (uint8_t)(rng() % 20));
        s.insert(s.end(), rng() % 30, (uint8_t)rng());
        break;
    }
}

std::vector<double> random_powers(std::mt19937 &rng, size_t rows, size_t stride)
{
    // About one entry in fifty is NaN, infinity, -1 or 0. The rest lie from 0 to 99.9 in steps of
    // 0.1.
    const double specials[4] = {std::nan(""), std::numeric_limits<double>::infinity(), -1.0,
                                0.0};
    std::vector<double> p(rows * stride);
    for (auto &v : p)
        v = rng() % 50 == 0 ? specials[rng() % 4] : (double)(rng() % 1000) / 10.0;
    return p;
}

int accept_some(const uint8_t *payload, size_t count, const uint8_t *, void *)
{
    // Accepts payloads whose first symbol is odd, so the blind search meets both accepted and
    // refused candidates. An empty payload is refused without being read.
    return count > 0 && (payload[0] & 1);
}

/* Decodes what a reader returned, with the length it announced, in its mode. */
void decode_payload(std::mt19937 &rng, const uint8_t mode[4], size_t length,
                    const std::vector<uint8_t> &payload, size_t got, const int8_t *soft)
{
    std::vector<uint8_t> frame(MOVRA_MODEM_MAX_FRAME_BYTES);
    size_t out_len = 0;
    // Soft decoding gets the reader's soft bits or null, and the hard decoder a random value from
    // 1 to 60. Each must only return a listed code.
    int rc = fec_decode_soft(mode[1], mode[3], payload.data(), soft, got, length, frame.data(),
                             frame.size(), &out_len);
    EXPECT_TRUE(known_code(rc)) << rc;
    rc = fec_decode_hard(mode[1], mode[3], payload.data(), got, 1 + rng() % 60, frame.data(),
                         frame.size(), &out_len);
    EXPECT_TRUE(known_code(rc)) << rc;
}

} // namespace

TEST(StreamFuzz, ReadersAndDecodersSurviveDamagedStreams)
{
    // A fixed seed makes any failing iteration reproducible.
    std::mt19937 rng(2024);
    std::vector<uint8_t> payload(MAX_PAYLOAD_SYMBOLS);
    std::vector<int8_t> soft(6 * MAX_PAYLOAD_SYMBOLS);
    for (int iter = 0; iter < 3000; ++iter) {
        uint8_t sent_mode[4];
        size_t sent_len = 0;
        std::vector<uint8_t> s;
        // One iteration in three builds a random stream of up to 300 symbols, a quarter of them
        // any byte. The others take a valid stream with one mutation.
        if (iter % 3 == 0) {
            s.resize(rng() % 300);
            for (auto &v : s)
                v = (uint8_t)(rng() % 4 == 0 ? rng() : rng() % 20);
            if (s.size() > 60 && rng() % 2) { // a plausible header in front of random symbols
                write_air_header((uint16_t)rng(), rng() % 4096, s.data(), s.size());
            }
        } else {
            s = valid_stream(rng, sent_mode, &sent_len);
            mutate(rng, s);
        }
        // Exact-size heap copies so that any read past the given count is caught.
        std::vector<uint8_t> exact(s);
        // In a third of the iterations the stride is a random 0..69; otherwise it is 19, 35, 51 or
        // 67. A stride of 0 still gets a one-column power array.
        size_t stride = rng() % 3 == 0 ? rng() % 70 : 19 + 16 * (rng() % 2) + 32 * (rng() % 2);
        std::vector<double> powers = random_powers(rng, exact.size(), stride ? stride : 1);
        // A quarter of the calls get an output capacity under 40, to exercise capacity limits.
        size_t capacity = rng() % 4 == 0 ? rng() % 40 : payload.size();
        size_t got = 0, length = 0;
        uint8_t mode[4] = {0};
        // Powers are passed in half of the calls. On success the count must fit the capacity, and
        // the payload is decoded in the announced mode and length.
        int rc = movra_modem_decode_symbols_soft_ex(exact.data(), rng() % 2 ? powers.data() : nullptr,
                                                    stride, exact.size(), nullptr, payload.data(),
                                                    capacity, &got, soft.data(), mode, &length);
        ASSERT_TRUE(known_code(rc)) << rc;
        if (rc == 0) {
            ASSERT_LE(got, capacity);
            decode_payload(rng, mode, length, payload, got, soft.data());
        }
        // The hard reader gets the transmitted mode on every fifth iteration and nullptr
        // otherwise.
        rc = decode_symbols(exact.data(), exact.size(), iter % 5 == 0 ? sent_mode : nullptr,
                            payload.data(), capacity, &got, mode, &length);
        ASSERT_TRUE(known_code(rc)) << rc;
        if (rc == 0)
            decode_payload(rng, mode, length, payload, got, nullptr);
        // The blind search runs only on every tenth iteration and on streams under 200 symbols.
        // Its hard form is held to a narrower set of codes.
        if (iter % 10 == 0 && exact.size() < 200) {
            rc = movra_modem_decode_symbols_blind(exact.data(), exact.size(), accept_some, nullptr,
                                                  payload.data(), capacity, &got, mode);
            ASSERT_TRUE(rc == 0 || rc == -5 || rc == -7 || rc == -1) << rc;
            rc = movra_modem_decode_symbols_blind_soft(exact.data(), powers.data(), stride ? stride : 1,
                                                       exact.size(), nullptr, nullptr,
                                                       payload.data(), capacity, &got, mode);
            ASSERT_TRUE(known_code(rc)) << rc;
        }
    }
}

TEST(StreamFuzz, DecodersSurviveRandomPayloads)
{
    std::mt19937 rng(77);
    for (int iter = 0; iter < 2000; ++iter) {
        // Kinds up to 8 and bands up to 5 go past the ranges valid_stream draws, and lengths up to
        // 69 need not match the symbol count.
        unsigned kind = rng() % 9, band = rng() % 6;
        size_t length = rng() % 70;
        std::vector<uint8_t> symbols(rng() % 700);
        for (auto &v : symbols)
            v = (uint8_t)(rng() % 3 == 0 ? rng() : rng() % 64);
        std::vector<int8_t> soft(6 * symbols.size());
        for (auto &v : soft)
            v = (int8_t)rng();
        // The frame buffer holds length + 1 bytes, and a successful decode must return exactly the
        // requested length.
        std::vector<uint8_t> frame(length + 1);
        size_t out_len = 0;
        int rc = fec_decode_soft(kind, band, symbols.data(), rng() % 2 ? soft.data() : nullptr,
                                 symbols.size(), length, frame.data(), frame.size(), &out_len);
        ASSERT_TRUE(known_code(rc)) << rc;
        if (rc == 0) {
            EXPECT_EQ(out_len, length);
        }
    }
}
