// The sound-card transport on its own thread, for the sound-server tests.
#include "support_capture_thread.h"

namespace movra::test {

CaptureThread::CaptureThread(AppSettings& settings)
    : io(new AudioIo(settings))
{
    // A give-up, not a timing under test: a busy machine can take seconds to open a stream.
    io->setStartTimeoutMs(60000);
    thread.setObjectName(QStringLiteral("movra-capture"));
    io->moveToThread(&thread);
    QObject::connect(&thread, &QThread::finished, io, &QObject::deleteLater);
    thread.start();
}

CaptureThread::~CaptureThread()
{
    call([this] { io->stopCapture(); io->stopPlayback(); return true; });
    thread.quit();
    thread.wait(10000);
}

} // namespace movra::test
