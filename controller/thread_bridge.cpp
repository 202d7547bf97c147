// Bounded blocking calls into another thread, and bounded thread stops.
#include "thread_bridge.h"

#include <QLoggingCategory>
#include <QMetaObject>
#include <QSemaphore>
#include <QThread>

#include <memory>

namespace movra {

bool invokeOnObjectThread(QObject* obj, std::function<void()> call, int timeoutMs, const char* what)
{
    if (!obj)
        return false;
    QThread* target = obj->thread();
    // On the object's own thread the call runs directly, because posting it and then blocking
    // would stall the event loop that must run it until the wait ran out.
    if (target == QThread::currentThread()) {
        call();
        return true;
    }
    // A thread that is not running never processes the queued call, so waiting would only use up
    // the timeout.
    if (!target || !target->isRunning()) {
        qWarning("%s: the thread of the object is not running; call skipped", what);
        return false;
    }
    // The semaphore outlives a caller that gave up, so a late call still finds it.
    auto done = std::make_shared<QSemaphore>();
    // The lambda owns call by move and holds done by shared pointer, so both stay valid if this
    // function has already returned after a timeout.
    QMetaObject::invokeMethod(
        obj, [call = std::move(call), done] { call(); done->release(); }, Qt::QueuedConnection);
    // tryAcquire returns as soon as the posted call releases. On timeout the call may still run
    // later, unobserved.
    if (done->tryAcquire(1, timeoutMs))
        return true;
    qWarning("%s: no answer from the other thread within %d ms; going on without it", what, timeoutMs);
    return false;
}

bool stopThreadBounded(QThread* thread, int timeoutMs)
{
    if (!thread)
        return true;
    thread->quit();
    if (thread->wait(timeoutMs))
        return true;
    qWarning("%s did not finish within %d ms; left to finish alone", qPrintable(thread->objectName()),
             timeoutMs);
    // Unparenting keeps the parent's destruction from deleting a thread that is still running, and
    // deleteLater on finished frees it once it ends.
    thread->setParent(nullptr);
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    return false;
}

} // namespace movra
