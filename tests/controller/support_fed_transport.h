// A sound-card stand-in that also captures: the test feeds it audio, which reaches the modem
// through the real capture delivery in blocks, faster than real time; playback is recorded
// and ends as the playback stand-in's ending says.
#pragma once

#include "capture_buffer.h"
#include "support_playback_transport.h"

#include <QTimer>

#include <deque>
#include <vector>

namespace movra::test {

class FedTransport : public PlaybackTransport {
    Q_OBJECT
public:
    explicit FedTransport(QObject* parent = nullptr);

    // Queues samples (12000 Hz mono) for capture; they are delivered a block at a time while
    // capture is open.
    void feedCapture(const std::vector<float>& samples);
    // Samples queued and not yet delivered.
    size_t pendingCapture() const { return pending_.size(); }

    bool startCapture() override;
    void stopCapture() override;
    bool isCapturing() const override { return capturing_; }
    std::vector<float> takeCaptured() override { return buffer_.take(); }

private:
    void deliverBlock();

    CaptureBuffer buffer_;
    std::deque<float> pending_;
    QTimer feedTimer_;
    bool capturing_ = false;
};

} // namespace movra::test
