// The audio transport interface's shared behaviour: the looping playback form and the
// signalling of captured blocks.
#include "audio_transport.h"

#include "capture_buffer.h"

AudioTransport::AudioTransport(QObject* parent)
    : QObject(parent)
{
}

AudioTransport::~AudioTransport() = default;

bool AudioTransport::startPlayback(const float* samples, size_t count, size_t loopFrom)
{
    Q_UNUSED(loopFrom);
    return startPlayback(samples, count);
}

void AudioTransport::setWatchedOutput(const QString& name)
{
    Q_UNUSED(name);
}

void AudioTransport::deliverCaptured(CaptureBuffer& buffer, const float* samples, size_t count)
{
    const CaptureBuffer::Delivery delivery = buffer.deliver(samples, count);
    if (delivery.reportDrops)
        emit dropCounterChanged(delivery.drops);
    if (delivery.reachedBuffer)
        emit captureReady();
}
