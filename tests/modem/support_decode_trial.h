// A frame from the transmitter, moved in frequency, placed at a random position in a long
// stretch of noise and run through the offline decoder, then through the FEC layer. Test
// files that include this link the benchmark's channel library (frequency shift).
#ifndef MOVRA_TESTS_SUPPORT_DECODE_TRIAL_H
#define MOVRA_TESTS_SUPPORT_DECODE_TRIAL_H

#include "air/air_header.h"
#include "air/air_stream.h"
#include "air/mode_word.h"
#include "air/tone_plan.h"
#include "fec/fec_frame.h"
#include "frequency_shift.h"
#include "offline/symbol_stream.h"
#include "support_receive.h"
#include "support_signal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

using namespace movra_modem_internal;

namespace decode_trial {

const uint32_t kRate = 12000;
const size_t kChirp = 36000;
const size_t kBufferSamples = 20 * 12000;
const double kOffsets[5] = {-44.0, -17.0, 0.0, 23.0, 44.0};

// The frame (moved by offset_hz) at a random position of at least 20 s of noise at snr_db
// in 2500 Hz; a frame longer than that gets 2 s of noise around it.
inline std::vector<float> place_in_noise(const built_frame &sent, double offset_hz, double snr_db,
                                         uint32_t seed, size_t *header_start)
{
    std::vector<float> moved = bench::shift_frequency(sent.samples, kRate, offset_hz, 0.0);
    size_t total = std::max(kBufferSamples, moved.size() + 2 * kRate);
    std::mt19937 gen(seed);
    size_t at = std::uniform_int_distribution<size_t>(0, total - moved.size())(gen);
    std::vector<float> audio(total, 0.0f);
    std::copy(moved.begin(), moved.end(), audio.begin() + (long)at);
    add_noise_for_snr(audio, mean_square(sent.samples, 0, sent.samples.size()), snr_db,
                      seed * 7919u + 1u);
    *header_start = at + kChirp;
    return audio;
}

// The header the transmitter sent for this frame in this mode.
inline std::vector<uint8_t> sent_header(const uint8_t mode[4], size_t frame_len)
{
    std::vector<uint8_t> h(HEADER_SYMBOLS);
    EXPECT_EQ(write_air_header(mode_word_pack(mode), frame_len, h.data(), h.size()), 0);
    return h;
}

// Pilot-free payload with soft bits, decoded by the FEC layer as the receiver does it.
inline std::vector<uint8_t> fec_decode(const std::vector<uint8_t> &symbols,
                                       const std::vector<double> &powers, unsigned tones,
                                       size_t count)
{
    symbol_stream_in in = {symbols.data(), powers.data(), tones, count};
    std::vector<uint8_t> payload(MAX_AIR_SYMBOLS);
    std::vector<int8_t> soft(6 * MAX_AIR_SYMBOLS);
    size_t payload_count = 0, frame_len = 0;
    payload_out out = {payload.data(), payload.size(), &payload_count, soft.data()};
    uint8_t mode[4];
    if (decode_symbol_stream(&in, nullptr, &out, mode, &frame_len) != 0)
        return {};
    std::vector<uint8_t> frame(MOVRA_MODEM_MAX_FRAME_BYTES);
    size_t length = 0;
    int rc = mode[1] >= MOVRA_MODEM_FEC_CONV_1_2
                 ? fec_decode_soft(mode[1], mode[3], payload.data(), soft.data(), payload_count,
                                   frame_len, frame.data(), frame.size(), &length)
                 : fec_decode_hard(mode[1], mode[3], payload.data(), payload_count, frame_len,
                                   frame.data(), frame.size(), &length);
    if (rc != 0)
        return {};
    frame.resize(length);
    return frame;
}

// Builds a frame in `mode`, and for each of the five offsets finds and decodes it at 0 dB:
// start within 24 samples, offset within 1 Hz, mode, header and the frame as sent.
inline void expect_found_and_decoded(const uint8_t mode[4], uint32_t seed)
{
    built_frame sent = build_text_frame(mode[1], mode[2], mode[3], "CQ TEST 73");
    ASSERT_FALSE(sent.samples.empty());
    const std::vector<uint8_t> header = sent_header(mode, sent.frame.size());
    for (unsigned i = 0; i < 5; ++i) {
        SCOPED_TRACE(kOffsets[i]);
        size_t header_start = 0;
        std::vector<float> audio =
            place_in_noise(sent, kOffsets[i], 0.0, seed + i, &header_start);
        unsigned tones = movra_modem_band_tone_count(mode[3]);
        std::vector<uint8_t> symbols(MAX_AIR_SYMBOLS);
        std::vector<double> powers(MAX_AIR_SYMBOLS * tones);
        size_t count = 0, start = 0;
        uint8_t found_mode[4] = {};
        unsigned found_tones = 0;
        double offset = 0.0;
        ASSERT_EQ(movra_modem_decode_buffer(audio.data(), audio.size(), kRate, symbols.data(),
                                            symbols.size(), &count, found_mode, powers.data(),
                                            &found_tones, &offset, &start),
                  0);
        EXPECT_LE(std::labs((long)start - (long)header_start), 24);
        EXPECT_NEAR(offset, kOffsets[i], 1.0);
        EXPECT_EQ(0, std::memcmp(found_mode, mode, 4));
        ASSERT_EQ(found_tones, tones);
        ASSERT_GE(count, HEADER_SYMBOLS);
        EXPECT_EQ(std::vector<uint8_t>(symbols.begin(), symbols.begin() + HEADER_SYMBOLS), header);
        EXPECT_EQ(fec_decode(symbols, powers, tones, count), sent.frame);
    }
}

} // namespace decode_trial

#endif
