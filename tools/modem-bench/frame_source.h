// Builds the frame a benchmark trial sends, through the modem's public transmit entry.
#ifndef MOVRA_BENCH_FRAME_SOURCE_H
#define MOVRA_BENCH_FRAME_SOURCE_H

#include "mode_table.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace bench {

struct FrameRequest {
    size_t frame_length = 70; // wanted byte-frame length, reached through the text length
    bool has_text = false;    // send `text` as it is instead
    std::string text;
    std::vector<uint8_t> metadata; // the message's binary block
};

struct BuiltFrame {
    std::vector<float> samples; // at `rate`
    uint32_t rate = 12000;
    std::vector<uint8_t> frame; // the byte frame the receiver must return
    size_t air_symbols = 0;     // header, payload and pilots
    double symbol_s = 0.0;      // payload symbol time
    double payload_s = 0.0;     // air time after the header
    double info_bit_rate = 0.0; // frame bits per second of payload air time
    // Frame bits per second of the whole frame's air time, preamble and header included:
    // what a short fast frame really costs on the air.
    double frame_bit_rate = 0.0;
};

// 0 on success, else the modem's result code with a message in `error`.
int build_frame(const Mode &mode, const FrameRequest &request, uint32_t rate, BuiltFrame &out,
                std::string &error);

} // namespace bench

#endif
