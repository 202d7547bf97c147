// Whole-buffer acquisition of chirp + header frames in noise, through the direct sync path,
// the chirp path and at a stretched clock.
#include "air/air_header.h"
#include "air/mode_word.h"
#include "air/tone_plan.h"
#include "demod/chirp_detect.h"
#include "demod/header_demod.h"
#include "demod/sync_search.h"
#include "offline/acquisition.h"
#include "support_signal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

using namespace movra_modem_internal;

namespace {

const size_t L = 2400;
const size_t CHIRP = 36000;
const uint8_t MODE[4] = {1, 2, 3, 1};

std::vector<uint8_t> header_symbols(size_t length)
{
    std::vector<uint8_t> h(HEADER_SYMBOLS);
    EXPECT_EQ(write_air_header(mode_word_pack(MODE), length, h.data(), h.size()), 0);
    return h;
}

// Chirp and header with one continuous phase, at a clock `scale` times slow (longer symbols,
// lower tones). `with_chirp` false leaves the chirp's time silent.
void append_frame(test_signal &sig, const std::vector<uint8_t> &header, double offset_hz,
                  bool with_chirp = true, double scale = 1.0)
{
    size_t chirp_len = (size_t)std::lround(CHIRP * scale);
    if (with_chirp)
        sig.chirp(chirp_len, offset_hz);
    else
        sig.silence(chirp_len);
    size_t len = (size_t)std::lround(L * scale);
    for (uint8_t s : header)
        sig.tone(data_symbol_to_tone(s, 0), 0, len, offset_hz, 1.0 / scale);
}

struct placed {
    test_signal sig;
    size_t header_start;
};

// A frame at a random position of a noisy buffer at `snr_db` in 2500 Hz.
placed noisy_frame(uint32_t seed, double offset_hz, bool with_chirp, double snr_db)
{
    std::mt19937 gen(seed);
    size_t lead = std::uniform_int_distribution<size_t>(0, 4 * L)(gen);
    placed p;
    p.sig.silence(lead);
    append_frame(p.sig, header_symbols(100 + seed), offset_hz, with_chirp);
    size_t end = p.sig.samples.size();
    p.header_start = lead + CHIRP;
    p.sig.silence(L);
    // Signal power is that of the frame (the chirp's time counts only when it is sent).
    size_t from = with_chirp ? lead : p.header_start;
    add_noise_for_snr(p.sig.samples, mean_square(p.sig.samples, from, end), snr_db, seed * 31 + 7);
    return p;
}

struct found {
    int rc;
    size_t start;
    double offset, scale;
};

found acquire(const test_signal &sig)
{
    found f = {99, 0, 0.0, 0.0};
    f.rc = acquire_buffer(sig.samples.data(), sig.samples.size(), 12000, L, &f.start, &f.offset,
                          &f.scale);
    return f;
}

} // namespace

TEST(Acquisition, FindsFrameInNoiseAcrossOffsets)
{
    const double offsets[] = {-44.0, -17.0, 0.0, 23.0, 44.0};
    for (unsigned i = 0; i < 5; ++i) {
        SCOPED_TRACE(offsets[i]);
        placed p = noisy_frame(i + 1, offsets[i], true, 0.0);
        found f = acquire(p.sig);
        ASSERT_EQ(f.rc, 0);
        EXPECT_LE(std::labs((long)f.start - (long)p.header_start), 24);
        EXPECT_NEAR(f.offset, offsets[i], 1.0);
        uint8_t got[43];
        ASSERT_EQ(demod_header(p.sig.samples.data(), p.sig.samples.size(), 12000, f.start,
                               L * f.scale, f.offset, 1.0 / f.scale, got, nullptr), 0);
        EXPECT_EQ(std::vector<uint8_t>(got, got + 43), header_symbols(100 + i + 1));
    }
}

TEST(Acquisition, FrameWithoutChirpIsFoundBySync)
{
    placed p = noisy_frame(9, 12.0, false, 0.0);
    found f = acquire(p.sig);
    ASSERT_EQ(f.rc, 0);
    EXPECT_LE(std::labs((long)f.start - (long)p.header_start), 24);
    EXPECT_NEAR(f.offset, 12.0, 1.0);
}

TEST(Acquisition, ChirpPathTakesOverWhenBestSyncHasNoHeader)
{
    // A louder decoy sync pattern with a broken header after the real frame draws the
    // direct search; the chirp then leads to the real header.
    test_signal sig;
    sig.silence(5000);
    append_frame(sig, header_symbols(321), 8.0);
    const size_t real_start = 5000 + CHIRP;
    sig.silence(3 * L);
    std::vector<uint8_t> decoy = header_symbols(321);
    for (size_t i = HEADER_LENGTH_AT; i < HEADER_SYMBOLS; ++i)
        decoy[i] = (uint8_t)((decoy[i] + 5) % 16);
    for (uint8_t s : decoy)
        sig.tone(data_symbol_to_tone(s, 0), 0, L, 8.0, 1.0, 1.3);
    sig.silence(L);

    double score = -1.0, offset = 0.0;
    size_t pos = 0;
    coarse_sync_search(sig.samples.data(), sig.samples.size(), 12000, L, 0, &score, &pos, &offset);
    ASSERT_GT(pos, real_start + 43 * L); // the decoy wins the direct search

    found f = acquire(sig);
    ASSERT_EQ(f.rc, 0);
    EXPECT_LE(std::labs((long)f.start - (long)real_start), 24);
    EXPECT_NEAR(f.offset, 8.0, 1.0);
}

TEST(Acquisition, StretchedFrameIsFoundWithItsClockScale)
{
    test_signal stretched;
    append_frame(stretched, header_symbols(64), -5.0, true, 1.035);
    double offset = 0.0, rate_scale = 0.0;
    EXPECT_GT(detect_chirp(stretched.samples.data(), stretched.samples.size(), 12000, 0, &offset,
                           &rate_scale, nullptr), 15.0);
    EXPECT_EQ(rate_scale, 0.965);

    test_signal sig;
    sig.silence(3000);
    append_frame(sig, header_symbols(64), -5.0, true, 1.035);
    sig.silence(L);
    found f = acquire(sig);
    ASSERT_EQ(f.rc, 0);
    EXPECT_EQ(f.scale, 1.035);
    EXPECT_NEAR(f.offset, -5.0, 1.0);
    EXPECT_LE(std::labs((long)f.start - (long)(3000 + std::lround(CHIRP * 1.035))), 24);
}

TEST(Acquisition, NothingInNoiseOrShortBuffer)
{
    std::vector<float> noise(20 * L, 0.0f);
    add_noise_for_snr(noise, 0.3, 0.0, 5);
    found f = {0, 0, 0.0, 0.0};
    EXPECT_EQ(acquire_buffer(noise.data(), noise.size(), 12000, L, &f.start, &f.offset, &f.scale), -5);
    EXPECT_EQ(acquire_buffer(noise.data(), 16 * L - 1, 12000, L, &f.start, &f.offset, nullptr), -5);
    EXPECT_EQ(acquire_buffer(noise.data(), noise.size(), 12000, 0, &f.start, &f.offset, nullptr), -5);
    EXPECT_EQ(acquire_buffer(nullptr, noise.size(), 12000, L, &f.start, &f.offset, nullptr), -5);
}
