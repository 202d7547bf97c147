// Capture delivery: filter and scale on the producer's thread, then a short locked append.
#include "capture_buffer.h"

#include <QDateTime>

#include <cmath>

// An empty clock falls back to the wall clock in ms since the epoch; the clock is read only when a
// block is discarded.
CaptureBuffer::CaptureBuffer(Clock clock)
    : clock_(clock ? std::move(clock) : Clock([] { return QDateTime::currentMSecsSinceEpoch(); }))
{
    dcBlocker_.setCutoff(kDcCutoffHz, kSampleRate);
}

void CaptureBuffer::restartStream()
{
    // The cut-off is set again and the filter state cleared, so the first block of a new capture
    // does not carry the previous stream's filter memory.
    dcBlocker_.setCutoff(kDcCutoffHz, kSampleRate);
    dcBlocker_.reset();
}

void CaptureBuffer::setGainDb(double dB)
{
    gain_ = std::pow(10.0, dB / 20.0);
}

CaptureBuffer::Delivery CaptureBuffer::deliver(const float* samples, size_t count)
{
    Delivery result;
    std::vector<float> block = dcBlocker_.process(samples, count);
    // When the DC blocker hands back no samples, nothing is signalled: reachedBuffer stays false.
    if (block.empty())
        return result;
    if (gain_ != 1.0) {
        for (float& x : block)
            x = static_cast<float>(static_cast<double>(x) * gain_);
    }
    result.reachedBuffer = true;
    std::lock_guard<std::mutex> lock(mutex_);
    // The limit counts bytes: 480000 bytes is 120000 samples. With 119000 buffered, a 2000-sample
    // block makes 484000 bytes, so the whole block is discarded rather than cut short.
    const size_t bytesAfter = (samples_.size() + block.size()) * sizeof(float);
    if (bytesAfter <= kCapacityBytes) {
        samples_.insert(samples_.end(), block.begin(), block.end());
    } else {
        result.discarded = true;
        ++drops_;
        const qint64 now = clock_();
        // The first drop is always reported; after that, only a drop at least 5000 ms after the
        // last report. Drops in between still raise the count.
        if (!lastDropReportMs_ || now - *lastDropReportMs_ >= kDropReportIntervalMs) {
            lastDropReportMs_ = now;
            result.reportDrops = true;
        }
    }
    result.drops = drops_;
    return result;
}

std::vector<float> CaptureBuffer::take()
{
    std::vector<float> out;
    std::lock_guard<std::mutex> lock(mutex_);
    // The swap leaves the buffer empty and keeps the lock short, however many samples are waiting.
    out.swap(samples_);
    return out;
}

size_t CaptureBuffer::bufferedSamples() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return samples_.size();
}

quint64 CaptureBuffer::dropCount() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return drops_;
}
