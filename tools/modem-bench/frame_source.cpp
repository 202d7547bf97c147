// Frame building for the benchmark: a text message whose byte frame has the wanted length.
#include "frame_source.h"

#include "movra_modem.h"

#include <cstdlib>
#include <memory>

namespace bench {

namespace {

const char kFrom[] = "XX1BEN";
const char kTo[] = "XX2RCV";
const size_t kMaxTextBytes = 512; // what UTF-8 text format 0 packs at most
const int kLengthAttempts = 6;
// Preamble and header durations split the air time: 3 s + 43 symbols × 0.2 s = 11.6 s of header.
const double kPreambleS = 3.0;
const unsigned kHeaderSymbols = 43;
const double kHeaderSymbolS = 0.2;

std::string filler_text(size_t length)
{
    static const char pattern[] = "THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG 0123456789 ";
    std::string text;
    for (size_t i = 0; i < length; ++i)
        text += pattern[i % (sizeof pattern - 1)];
    return text;
}

struct ModemDeleter {
    void operator()(movra_modem_t *modem) const { movra_modem_destroy(modem); }
};

// On success the modem's sample buffer is copied into out and released; on failure out is left as
// it was and the result code is returned.
int build_once(movra_modem_t *modem, const std::string &text, const FrameRequest &request,
               BuiltFrame &out)
{
    static const uint8_t id[8] = {0x4d, 0x42, 0x45, 0x4e, 0x43, 0x48, 0x00, 0x01};
    float *samples = nullptr;
    size_t count = 0;
    uint8_t frame[MOVRA_MODEM_MAX_FRAME_BYTES];
    size_t frame_len = 0;
    int rc = movra_modem_build_tx(modem, id, 0, 0, 0, 0, kFrom, kTo,
                                  request.metadata.empty() ? nullptr : request.metadata.data(),
                                  request.metadata.size(), text.c_str(), &samples, &count, frame,
                                  sizeof frame, &frame_len);
    if (rc != 0)
        return rc;
    out.samples.assign(samples, samples + count);
    movra_modem_free_samples(samples);
    out.frame.assign(frame, frame + frame_len);
    return 0;
}

} // namespace

int build_frame(const Mode &mode, const FrameRequest &request, uint32_t rate, BuiltFrame &out,
                std::string &error)
{
    movra_modem_config_t config = {(uint8_t)mode.fec, (uint8_t)mode.speed, (uint8_t)mode.band,
                                   0, rate};
    out.rate = rate;
    std::unique_ptr<movra_modem_t, ModemDeleter> modem(movra_modem_create(&config));
    if (!modem) {
        error = "the modem refused mode " + mode_label(mode);
        return MOVRA_MODEM_EARG;
    }

    int rc = 0;
    if (request.has_text) {
        rc = build_once(modem.get(), request.text, request, out);
    } else {
        // The frame grows one byte per text byte except where a length varint grows, so a
        // few corrections reach the wanted length when it can be reached at all.
        size_t text_len = 0;
        // Each try aims at the target by the error of the last: an empty text giving 40 bytes for
        // a target of 70 tries 30; if that gives 71, 29.
        for (int attempt = 0; attempt < kLengthAttempts; ++attempt) {
            rc = build_once(modem.get(), filler_text(text_len), request, out);
            if (rc != 0 || out.frame.size() == request.frame_length)
                break;
            long wanted = (long)text_len + (long)request.frame_length - (long)out.frame.size();
            // A text shorter than empty or over 512 bytes cannot be packed, so the search stops
            // there with the nearest frame.
            if (wanted < 0 || (size_t)wanted > kMaxTextBytes)
                break;
            text_len = (size_t)wanted;
        }
        if (rc == 0 && out.frame.size() != request.frame_length) {
            error = "cannot make a frame of " + std::to_string(request.frame_length) +
                    " bytes from a text (the nearest has " + std::to_string(out.frame.size()) +
                    ")";
            // The frame came out but at another length; the error gives the nearest size reached.
            return MOVRA_MODEM_ENOTALLOWED;
        }
    }
    if (rc != 0) {
        error = "the modem could not build the frame (result " + std::to_string(rc) + ")";
        return rc;
    }

    out.symbol_s = movra_modem_speed_symbol_ms(mode.speed) / 1000.0;
    double header_s = kPreambleS + kHeaderSymbols * kHeaderSymbolS;
    double air_s = (double)out.samples.size() / (double)rate;
    // Payload time is air time less 11.6 s; a frame shorter than that gives a negative payload_s
    // and an info rate of 0.
    out.payload_s = air_s - header_s;
    out.air_symbols = kHeaderSymbols + (size_t)(out.payload_s / out.symbol_s + 0.5);
    // 180000 samples at 12000 Hz give 15 s of air and 3.4 s of payload; a 70-byte frame then gives
    // 560 / 3.4 ≈ 164.7 bit/s here and 560 / 15 ≈ 37.3 bit/s below.
    out.info_bit_rate = out.payload_s > 0.0 ? 8.0 * (double)out.frame.size() / out.payload_s : 0.0;
    out.frame_bit_rate = air_s > 0.0 ? 8.0 * (double)out.frame.size() / air_s : 0.0;
    return 0;
}

} // namespace bench
