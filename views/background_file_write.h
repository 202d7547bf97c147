// Writes an export file off the GUI thread, so a slow disk never stalls the window, and reports
// the outcome back on the thread of the object that asked.
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class QObject;

/* Called on the receiver's thread: ok, and the system's reason when not ok. */
using FileWriteDone = std::function<void(bool ok, const QString &error)>;

/* Replaces the file at path with content (all or nothing, through a temporary file) on a
 * thread of its own, then calls done on receiver's thread. Nothing is called when the
 * receiver is gone by then. */
void replaceFileInBackground(QObject *receiver, const QString &path, const QByteArray &content,
                             FileWriteDone done);

/* Writers started and not yet cleaned up (each is cleaned up on the GUI thread's event loop
 * after it has reported). */
int backgroundFileWritesInFlight();
