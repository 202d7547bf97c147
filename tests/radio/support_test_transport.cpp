// Test transport: real capture delivery over samples handed in by the test.
#include "support_test_transport.h"

TestTransport::TestTransport(CaptureBuffer::Clock clock, QObject* parent)
    : AudioTransport(parent)
    , buffer_(std::move(clock))
{
}

void TestTransport::feedCapture(const std::vector<float>& samples)
{
    // Delivers whether or not startCapture ran; capturing_ only answers isCapturing.
    deliverCaptured(buffer_, samples.data(), samples.size());
}

bool TestTransport::startCapture()
{
    buffer_.restartStream();
    capturing_ = true;
    return true;
}

void TestTransport::stopCapture()
{
    capturing_ = false;
}

bool TestTransport::startPlayback(const float* samples, size_t count)
{
    // A zero count is refused and leaves played_ as it was; otherwise the samples are copied.
    if (count == 0)
        return false;
    played_.assign(samples, samples + count);
    return true;
}

// Nothing to stop: played_ keeps the last samples.
void TestTransport::stopPlayback()
{
}
