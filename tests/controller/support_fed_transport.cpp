// The capturing sound-card stand-in.
#include "support_fed_transport.h"

namespace movra::test {

namespace {

// 100 ms of audio every 10 ms: ten times real time, well inside the capture buffer.
constexpr size_t kBlockSamples = 1200;
constexpr int kBlockIntervalMs = 10;

} // namespace

FedTransport::FedTransport(QObject* parent)
    : PlaybackTransport(parent)
{
    feedTimer_.setInterval(kBlockIntervalMs);
    connect(&feedTimer_, &QTimer::timeout, this, &FedTransport::deliverBlock);
}

void FedTransport::feedCapture(const std::vector<float>& samples)
{
    pending_.insert(pending_.end(), samples.begin(), samples.end());
    // The timer restarts only while capture is open; samples fed while it is closed wait in
    // pending_ until startCapture.
    if (capturing_ && !feedTimer_.isActive())
        feedTimer_.start();
}

bool FedTransport::startCapture()
{
    // Each capture start restarts the buffer's stream before any block is delivered.
    buffer_.restartStream();
    capturing_ = true;
    if (!pending_.empty())
        feedTimer_.start();
    return true;
}

void FedTransport::stopCapture()
{
    capturing_ = false;
    feedTimer_.stop();
}

void FedTransport::deliverBlock()
{
    // At most kBlockSamples leave the front of the queue per tick: 2500 queued samples go out as
    // 1200, 1200, then 100 over three ticks.
    const size_t count = std::min(kBlockSamples, pending_.size());
    std::vector<float> block(pending_.begin(), pending_.begin() + std::ptrdiff_t(count));
    pending_.erase(pending_.begin(), pending_.begin() + std::ptrdiff_t(count));
    if (!block.empty())
        deliverCaptured(buffer_, block.data(), block.size());
    // The timer stops once the queue drains; the next feedCapture during capture starts it again.
    if (pending_.empty())
        feedTimer_.stop();
}

} // namespace movra::test
