// Chooses the system-audio capture of the sound system this program is built for.
#include "system_audio_capture.h"

#if defined(__linux__)
#include "pulse_monitor_capture.h"
#endif

SystemAudioCapture::~SystemAudioCapture() = default;

std::unique_ptr<SystemAudioCapture> createSystemAudioCapture()
{
#if defined(__linux__)
    return std::make_unique<PulseMonitorCapture>();
#else
    return std::make_unique<NullSystemAudioCapture>();
#endif
}
