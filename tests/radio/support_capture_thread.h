// A sound-card transport on its own thread "movra-capture", called the way the controller
// calls it: every start and stop is a blocking call into that thread.
#pragma once

#include "audio_io.h"

#include <QThread>

class AppSettings;

namespace movra::test {

class CaptureThread {
public:
    // An AudioIo reading settings, moved to a thread of its own that starts at once.
    explicit CaptureThread(AppSettings& settings);
    // Stops capture and playback, then ends the thread, which deletes the transport.
    ~CaptureThread();
    CaptureThread(const CaptureThread&) = delete;
    CaptureThread& operator=(const CaptureThread&) = delete;

    // Runs f on the transport's thread and waits for its result.
    template <typename F>
    bool call(F f)
    {
        bool result = false;
        QMetaObject::invokeMethod(io, [&] { result = f(); }, Qt::BlockingQueuedConnection);
        return result;
    }

    QThread thread;
    AudioIo* io;
};

} // namespace movra::test
