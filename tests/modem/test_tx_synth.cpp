// Signal synthesis: an ideal demodulator reads rendered streams back in every band and
// speed, phase continuity at symbol boundaries, argument checks and sample counts.
#include "air/tone_measure.h"
#include "air/tone_plan.h"
#include "support_ideal_demod.h"
#include "transmit/tx_builder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace movra_modem_internal;

namespace {

// Rate used throughout; at this rate there are 36000 samples before the header and 2400 per header
// symbol.
const uint32_t RATE = 12000;

} // namespace

TEST(TxSynth, RenderedRandomStreamsReadBackInEveryBandAndSpeed)
{
    // Fixed seed, so any failure repeats with the same symbols.
    uint32_t seed = 12345;
    for (uint8_t band = 0; band < 5; ++band) {
        for (uint8_t speed = 1; speed <= 5; ++speed) {
            const uint8_t mode[4] = {1, 0, speed, band};
            // Speed 5 in band 0 is refused by render_symbols (see RenderChecks), so that pair is
            // skipped.
            if (speed == 5 && band == 0)
                continue;
            // Random header and payload symbols, every tone including the markers.
            std::vector<uint8_t> symbols(43 + 40);
            for (size_t i = 0; i < symbols.size(); ++i) {
                // Linear congruential step. Bits from 16 upward are used because the low bits of
                // this step cycle with short periods.
                seed = seed * 1103515245u + 12345u;
                // The first 43 symbols belong to the header and draw from band 0's tones. The rest
                // draw from the band under test, up to its last tone, markers included.
                unsigned tones = movra_modem_band_tone_count(i < 43 ? 0 : band);
                symbols[i] = (uint8_t)((seed >> 16) % tones);
            }
            uint64_t total = 0;
            ASSERT_EQ(signal_sample_count(symbols.size(), mode, RATE, &total), 0);
            // Sized to the exact total, so render must fill every sample; RenderChecks shows that
            // one sample fewer is refused.
            std::vector<float> out(total);
            size_t n = 0;
            ASSERT_EQ(movra_modem_render_symbols(symbols.data(), symbols.size(), mode, RATE,
                                                 out.data(), out.size(), &n),
                      0);
            ASSERT_EQ(n, total);
            EXPECT_EQ(ideal_demodulate(out.data(), n, symbols.size(), mode, RATE), symbols)
                << "band " << +band << " speed " << +speed;
        }
    }
}

TEST(TxSynth, PhaseIsContinuousAcrossSymbolBoundaries)
{
    // 40 ms symbols in band 4 (30 Hz spacing) hold fractional cycles for most tones, so a
    // symbol that restarted its phase would jump at its first sample.
    const uint8_t mode[4] = {1, 0, 5, 4};
    // 43 header symbols and 67 payload symbols.
    std::vector<uint8_t> symbols(43 + 67);
    for (size_t i = 0; i < symbols.size(); ++i)
        symbols[i] = (uint8_t)(i < 43 ? (i % 2 ? 0 : 18) : (i * 37) % 67);
    uint64_t total = 0;
    ASSERT_EQ(signal_sample_count(symbols.size(), mode, RATE, &total), 0);
    std::vector<float> out(total);
    size_t n = 0;
    ASSERT_EQ(movra_modem_render_symbols(symbols.data(), symbols.size(), mode, RATE, out.data(),
                                         out.size(), &n),
              0);
    // The first boundary is the end of the preamble, where the first header symbol starts.
    uint64_t boundary = preamble_samples(RATE);
    double prev_freq = 1160.0; // where the chirp ends
    for (size_t i = 0; i < symbols.size(); ++i) {
        unsigned band = i < 43 ? 0 : mode[3];
        // The symbol goes through data_symbol_to_tone first, so the bound uses the tone that is
        // actually sent.
        double freq = movra_modem_tone_frequency(data_symbol_to_tone(symbols[i], band), band);
        double higher = std::fmax(freq, prev_freq);
        // A sine of amplitude A at frequency f changes by at most 2A·sin(πf / RATE) from one
        // sample to the next. Either tone can be running across the boundary, so the higher
        // frequency gives the bound.
        double step = 2.0 * 0.95 * std::sin(M_PI * higher / RATE);
        EXPECT_LE(std::fabs(out[boundary] - out[boundary - 1]), step + 1e-5) << "symbol " << i;
        // 2400 samples for each header symbol and 480 for each payload symbol at speed 5 in band
        // 4.
        boundary += air_symbol_samples(i, mode, RATE);
        prev_freq = freq;
    }
}

TEST(TxSynth, RenderChecks)
{
    // Speed 1 in band 4. The 44 symbols are the 43 header symbols and one payload symbol.
    const uint8_t mode[4] = {1, 0, 1, 4};
    std::vector<uint8_t> symbols(44, 0);
    uint64_t total = 0;
    ASSERT_EQ(signal_sample_count(symbols.size(), mode, RATE, &total), 0);
    std::vector<float> out(total);
    size_t n = 7;

    symbols[43] = 66; // the high marker of band 4 is a tone
    EXPECT_EQ(movra_modem_render_symbols(symbols.data(), symbols.size(), mode, RATE, out.data(),
                                         out.size(), &n),
              0);
    symbols[43] = 67; // one past the last tone of band 4
    EXPECT_EQ(movra_modem_render_symbols(symbols.data(), symbols.size(), mode, RATE, out.data(),
                                         out.size(), &n),
              -2);
    symbols[43] = 0;
    symbols[10] = 19; // header symbols are band 0 tones
    EXPECT_EQ(movra_modem_render_symbols(symbols.data(), symbols.size(), mode, RATE, out.data(),
                                         out.size(), &n),
              -2);
    symbols[10] = 0;

    const uint8_t bad_mode[4] = {1, 0, 5, 0};
    EXPECT_EQ(movra_modem_render_symbols(symbols.data(), symbols.size(), bad_mode, RATE,
                                         out.data(), out.size(), &n),
              -2);
    // One sample short of the exact total gives -7.
    EXPECT_EQ(movra_modem_render_symbols(symbols.data(), symbols.size(), mode, RATE, out.data(),
                                         out.size() - 1, &n),
              -7);
    // 35999 is one sample short of the 36000 that come before the header.
    EXPECT_EQ(movra_modem_render_symbols(symbols.data(), symbols.size(), mode, RATE, out.data(),
                                         35999, &n),
              -7);
    EXPECT_EQ(movra_modem_render_symbols(symbols.data(), symbols.size(), mode, 4, out.data(),
                                         out.size(), &n),
              -1); // no whole sample per symbol
    EXPECT_EQ(movra_modem_render_symbols(nullptr, 1, mode, RATE, out.data(), out.size(), &n), -1);
    EXPECT_EQ(movra_modem_render_symbols(symbols.data(), 1, nullptr, RATE, out.data(),
                                         out.size(), &n),
              -1);
    // A NaN offset is refused with -1.
    EXPECT_EQ(movra_modem_render_symbols_at(symbols.data(), symbols.size(), mode, RATE,
                                            std::nan(""), out.data(), out.size(), &n),
              -1);

    // A frequency offset moves every tone: the shifted signal reads back at that offset.
    ASSERT_EQ(movra_modem_render_symbols_at(symbols.data(), symbols.size(), mode, RATE, 15.0,
                                            out.data(), out.size(), &n),
              0);
    ASSERT_EQ(n, total);
    // The window is the final 2400 samples of the stream, which lie in the payload.
    size_t last = total - 2400;
    // Power at tone 0 plus 15 Hz must be more than 100 times the power at the unshifted tone.
    EXPECT_GT(goertzel_power(out.data() + last, 2400, movra_modem_tone_frequency(0, 4) + 15.0, RATE),
              100.0 * goertzel_power(out.data() + last, 2400, movra_modem_tone_frequency(0, 4), RATE));
}

TEST(TxSynth, SampleCountIsCheckedFor64BitOverflow)
{
    const uint8_t mode[4] = {1, 0, 1, 0};
    uint64_t total = 0;
    // SIZE_MAX symbols at the largest rate cannot be counted in 64 bits, so the call returns -7
    // instead of a wrapped total.
    EXPECT_EQ(signal_sample_count(SIZE_MAX, mode, 0xFFFFFFFFu, &total), -7);
    EXPECT_EQ(signal_sample_count(9565, mode, 12000, &total), 0);
    // 36000 + 9565 × 2400 = 22992000. At speed 1 in band 0, every symbol, header or payload, takes
    // 2400 samples.
    EXPECT_EQ(total, 36000u + 9565u * 2400u);
}
