// The audio transport interface's only shared behaviour: the looping playback form.
#include "audio_transport.h"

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
