// Transmit audio pulled by TX chrono requests: each request is answered with exactly the
// number of samples asked for, taken from the frame being played (looping if asked) and
// padded with zeros; a frame that does not loop ends once enough silence has followed it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace movra::tci {

class TxChronoPlayer {
public:
    // Zero samples that must follow a frame before its playback counts as ended (200 ms).
    static constexpr uint64_t kTrailingZeros = 2400;

    // One answered request.
    struct Block {
        std::vector<float> samples;  // exactly the number asked for
        size_t padding = 0;          // zeros at the end of samples
        bool finished = false;       // this block completed the silent tail: playback ended
    };

    // Plays a copy of count samples; after the last, goes on from loopFrom when it is below
    // count, else the frame plays once. Replaces any playback in progress.
    void start(const float* samples, size_t count, size_t loopFrom);
    // Ends playback at once and forgets the samples.
    void stop();
    // A playback is in progress.
    bool isPlaying() const { return playing_; }
    // Zero samples sent since a frame that does not loop ran out.
    uint64_t trailingZeros() const { return trailingZeros_; }

    // Answers a request for n samples (n above 0, while playing; the caller checks).
    Block next(size_t n);

private:
    std::vector<float> playback_;
    uint64_t position_ = 0;
    uint64_t loopFrom_ = 0;
    uint64_t trailingZeros_ = 0;
    bool playing_ = false;
};

} // namespace movra::tci
