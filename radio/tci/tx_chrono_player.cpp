// Filling TX chrono answers from the playback frame.
#include "tci/tx_chrono_player.h"

#include <algorithm>

namespace movra::tci {

// The samples are copied, so the caller's buffer need not outlive the call; position and silence
// count restart, and a loopFrom at or past count makes the frame play once.
void TxChronoPlayer::start(const float* samples, size_t count, size_t loopFrom)
{
    playback_.assign(samples, samples + count);
    position_ = 0;
    loopFrom_ = loopFrom;
    trailingZeros_ = 0;
    playing_ = true;
}

void TxChronoPlayer::stop()
{
    playing_ = false;
    playback_.clear();
    // shrink_to_fit gives back the copied frame's memory instead of only emptying it.
    playback_.shrink_to_fit();
    position_ = 0;
    trailingZeros_ = 0;
}

// With 500 samples and loopFrom 100, a request for 1000 copies 0..499, wraps to 100 and copies
// 400, then wraps again and copies 100, with no padding. Once a non-looping frame has run out, its
// padding counts toward kTrailingZeros, so three requests of 1000 after the end finish on the
// third (1000, 2000, 3000 against 2400).
TxChronoPlayer::Block TxChronoPlayer::next(size_t n)
{
    Block block;
    block.samples.assign(n, 0.0f);
    const uint64_t size = playback_.size();
    const bool looping = loopFrom_ < size;
    size_t filled = 0;
    while (filled < n) {
        if (position_ >= size) {
            if (!looping)
                break;
            position_ = loopFrom_;
        }
        const size_t take = static_cast<size_t>(std::min<uint64_t>(n - filled, size - position_));
        std::copy_n(playback_.begin() + static_cast<std::ptrdiff_t>(position_), take,
                    block.samples.begin() + static_cast<std::ptrdiff_t>(filled));
        position_ += take;
        filled += take;
    }
    block.padding = n - filled;
    if (!looping && position_ >= size) {
        trailingZeros_ += block.padding;
        if (trailingZeros_ >= kTrailingZeros) {
            playing_ = false;
            block.finished = true;
        }
    }
    return block;
}

} // namespace movra::tci
