// Whole-buffer payload demodulation: symbols and pilots in air order, tone-power rows,
// clock drift, and the capacity of every output.
#include "air/air_stream.h"
#include "air/tone_plan.h"
#include "demod/header_demod.h"
#include "offline/acquisition.h"
#include "offline/payload_demod.h"
#include "offline/symbol_stream.h"
#include "support_signal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace movra_modem_internal;

namespace {

const size_t L = 2400;  // header symbol
const size_t LP = 1200; // speed 3 payload symbol
const unsigned BAND = 1;
const uint8_t MODE[4] = {1, 1, 3, BAND};

struct frame {
    test_signal sig;
    size_t start;
    std::vector<uint8_t> air; // payload air symbols (data and pilots) as the receiver names them
};

// Silence, 43 header symbols, the payload of `data` symbols with pilots after every 16,
// each payload symbol `len` samples, then a little silence.
frame make_frame(size_t data, size_t len, double offset_hz = 0.0)
{
    frame f;
    f.sig.silence(1500);
    f.start = 1500;
    f.sig.sync(L, offset_hz);
    for (unsigned i = 16; i < 43; ++i)
        f.sig.tone((i * 5) % 16, 0, L, offset_hz);
    for (size_t i = 0; i < data; ++i) {
        unsigned symbol = (unsigned)((i * 11 + i / 5) % 16);
        f.sig.tone(data_symbol_to_tone(symbol, BAND), BAND, len, offset_hz);
        f.air.push_back((uint8_t)symbol);
        if (i % 16 == 15) {
            f.sig.tone(marker_tone_high(BAND), BAND, len, offset_hz);
            f.sig.tone(marker_tone_low(BAND), BAND, len, offset_hz);
            f.air.push_back((uint8_t)marker_tone_high(BAND));
            f.air.push_back((uint8_t)marker_tone_low(BAND));
        }
    }
    f.sig.silence(LP / 4);
    return f;
}

struct result {
    int rc;
    size_t count;
    unsigned tones;
    double ratio;
};

result demod(const frame &f, std::vector<uint8_t> &symbols, double *powers,
             double offset_hz = 0.0)
{
    result r = {99, 0, 0, 0.0};
    r.rc = demod_payload_buffer(f.sig.samples.data(), f.sig.samples.size(), 12000, f.start,
                                (double)L, MODE, offset_hz, 1.0, symbols.data(), symbols.size(),
                                &r.count, powers, &r.tones, &r.ratio);
    return r;
}

} // namespace

TEST(PayloadDemod, ReadsDataAndPilotsInAirOrderWithPowerRows)
{
    frame f = make_frame(40, LP);
    const size_t cap = 200;
    std::vector<uint8_t> symbols(cap, 0xEE);
    std::vector<double> powers(cap * 19, -1.0);
    result r = demod(f, symbols, powers.data());
    ASSERT_EQ(r.rc, 0);
    EXPECT_EQ(r.tones, 19u);
    ASSERT_EQ(r.count, 43 + f.air.size());
    EXPECT_EQ(std::vector<uint8_t>(symbols.begin() + 43, symbols.begin() + (long)r.count), f.air);
    EXPECT_EQ(symbols[0], 0xEE); // header slots belong to the caller
    EXPECT_GT(r.ratio, 30.0);
    for (size_t k = 0; k < r.count; ++k) {
        SCOPED_TRACE(k);
        double sum = 0.0;
        for (size_t t = 0; t < 19; ++t)
            sum += powers[k * 19 + t];
        bool pilot = k >= 43 && f.air[k - 43] >= 16;
        if (k < 43 || pilot)
            EXPECT_EQ(sum, 0.0);
        else
            EXPECT_GT(sum, 0.0);
    }
    EXPECT_EQ(powers[r.count * 19], -1.0);
}

TEST(PayloadDemod, FollowsClockDriftAndOffsetInNoise)
{
    // 0.6 % long symbols and a 23 Hz offset at 0 dB SNR in 2500 Hz over 100 data symbols:
    // without re-timing the symbols would slide by more than half a symbol.
    frame f = make_frame(100, LP * 1006 / 1000, 23.0);
    add_noise_for_snr(f.sig.samples, mean_square(f.sig.samples, f.start, f.sig.samples.size()),
                      0.0, 77);
    std::vector<uint8_t> symbols(400, 0);
    result r = demod(f, symbols, nullptr, 23.0);
    ASSERT_EQ(r.rc, 0);
    ASSERT_GE(r.count, 43 + f.air.size());
    size_t errors = 0;
    for (size_t i = 0; i < f.air.size(); ++i)
        errors += symbols[43 + i] != f.air[i];
    EXPECT_LE(errors, 2u);
}

TEST(PayloadDemod, CapacityBoundsEveryOutput)
{
    frame f = make_frame(40, LP);
    // Exactly the header: nothing written, count 43.
    std::vector<uint8_t> header_only(43, 0xEE);
    std::vector<double> header_powers(43 * 19, -1.0);
    result r = demod(f, header_only, header_powers.data());
    EXPECT_EQ(r.rc, 0);
    EXPECT_EQ(r.count, 43u);
    EXPECT_EQ(header_only[42], 0xEE);
    EXPECT_EQ(header_powers[42 * 19], 0.0);

    // Capacity ends on the first pilot of a pair: it is stored, its row zeroed, and neither
    // the second pilot nor its row (one past the end) is written.
    const size_t cap = 43 + 17;
    std::vector<uint8_t> symbols(cap, 0xEE);
    std::vector<double> powers(cap * 19, -1.0);
    r = demod(f, symbols, powers.data());
    EXPECT_EQ(r.rc, 0);
    EXPECT_EQ(r.count, cap);
    EXPECT_EQ(symbols[cap - 1], marker_tone_high(BAND));
    EXPECT_EQ(powers[(cap - 1) * 19 + 5], 0.0);

    std::vector<uint8_t> tiny(42, 0);
    EXPECT_EQ(demod(f, tiny, nullptr).rc, -7);
}

TEST(PayloadDemod, BadArgumentsAndStartsOutsideTheBuffer)
{
    frame f = make_frame(20, LP);
    std::vector<uint8_t> symbols(100, 0);
    size_t count = 0;
    const float *s = f.sig.samples.data();
    const size_t n = f.sig.samples.size();
    const uint8_t fast[4] = {1, 1, 6, BAND}, wide[4] = {1, 1, 3, 5};
    EXPECT_EQ(demod_payload_buffer(s, n, 12000, 0, L, fast, 0, 1, symbols.data(), 100, &count,
                                   nullptr, nullptr, nullptr), -1);
    EXPECT_EQ(demod_payload_buffer(s, n, 12000, 0, L, wide, 0, 1, symbols.data(), 100, &count,
                                   nullptr, nullptr, nullptr), -1);
    EXPECT_EQ(demod_payload_buffer(s, n, 12000, 0, NAN, MODE, 0, 1, symbols.data(), 100, &count,
                                   nullptr, nullptr, nullptr), -1);
    EXPECT_EQ(demod_payload_buffer(nullptr, n, 12000, 0, L, MODE, 0, 1, symbols.data(), 100,
                                   &count, nullptr, nullptr, nullptr), -1);
    // A start past the end reads nothing; the mean ratio is 0 without data symbols.
    double ratio = -5.0;
    EXPECT_EQ(demod_payload_buffer(s, n, 12000, n + 10, L, MODE, 0, 1, symbols.data(), 100,
                                   &count, nullptr, nullptr, &ratio), 0);
    EXPECT_EQ(count, 43u);
    EXPECT_EQ(ratio, 0.0);
}

TEST(PayloadDemod, AcquiredFrameReadsBackThroughTheStreamReader)
{
    // Chirp, header and a 50-symbol payload with pilots, built as the transmitter lays it out,
    // at a random position in 0 dB noise with a 17 Hz offset.
    std::vector<uint8_t> payload(50);
    for (size_t i = 0; i < payload.size(); ++i)
        payload[i] = (uint8_t)((i * 13 + 7) % 16);
    std::vector<uint8_t> air(200);
    size_t air_count = 0;
    ASSERT_EQ(build_air_symbols(payload.data(), payload.size(), 24, MODE, air.data(), air.size(),
                                &air_count), 0);
    test_signal sig;
    sig.silence(4321);
    sig.chirp(36000, 17.0);
    for (size_t i = 0; i < air_count; ++i) {
        unsigned band = i < 43 ? 0 : BAND;
        sig.tone(data_symbol_to_tone(air[i], band), band, i < 43 ? L : LP, 17.0);
    }
    size_t end = sig.samples.size();
    sig.silence(L);
    add_noise_for_snr(sig.samples, mean_square(sig.samples, 4321, end), 0.0, 99);

    size_t start = 0;
    double offset = 0.0, scale = 0.0;
    ASSERT_EQ(acquire_buffer(sig.samples.data(), sig.samples.size(), 12000, L, &start, &offset,
                             &scale), 0);
    std::vector<uint8_t> symbols(300, 0);
    ASSERT_EQ(demod_header(sig.samples.data(), sig.samples.size(), 12000, start, L * scale, offset,
                           1.0 / scale, symbols.data(), nullptr), 0);
    uint8_t mode[4] = {};
    size_t length = 0;
    ASSERT_EQ(header_accept(symbols.data(), mode, &length), 1);
    EXPECT_EQ(length, 24u);
    size_t count = 0;
    ASSERT_EQ(demod_payload_buffer(sig.samples.data(), sig.samples.size(), 12000, start, L * scale,
                                   mode, offset, 1.0 / scale, symbols.data(), symbols.size(),
                                   &count, nullptr, nullptr, nullptr), 0);
    // The walk goes on into the silence after the frame; the reader ignores the excess.
    ASSERT_GE(count, air_count);
    EXPECT_EQ(std::vector<uint8_t>(symbols.begin() + 43, symbols.begin() + (long)air_count),
              std::vector<uint8_t>(air.begin() + 43, air.begin() + (long)air_count));
    std::vector<uint8_t> read(100);
    size_t read_count = 0;
    ASSERT_EQ(decode_symbols(symbols.data(), count, nullptr, read.data(), read.size(), &read_count,
                             nullptr, nullptr), 0);
    ASSERT_GE(read_count, payload.size());
    EXPECT_EQ(std::vector<uint8_t>(read.begin(), read.begin() + (long)payload.size()), payload);
}
