// Runs a call on the thread an object lives on and waits for it, and stops threads, but never
// waits for ever: a stuck thread costs the caller at most the given wait.
#pragma once

#include <QObject>

#include <functional>

class QThread;

namespace movra {

// Runs call at once when the caller is on obj's thread; otherwise posts it to that thread and
// waits up to timeoutMs. True when the call has run; false (with a logged warning naming what)
// for a null object, a thread that is not running, or a wait that ran out (the call may still
// run later, so it must hold its data by value or by shared pointer).
bool invokeOnObjectThread(QObject* obj, std::function<void()> call, int timeoutMs, const char* what);

// Asks thread to quit and waits up to timeoutMs. True when it has finished (or there is no
// thread); false, with a logged warning, when it is stuck: it is then released from its parent
// and deletes itself once it finishes, so its owner can go without waiting for it.
bool stopThreadBounded(QThread* thread, int timeoutMs);

} // namespace movra
