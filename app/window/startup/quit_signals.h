// Ending the program on SIGTERM, SIGINT and SIGHUP (a shutdown, a logout, kill, Ctrl+C) the
// orderly way closing the window does: the handler only writes a byte to a socket pair, and
// the event loop, woken by it, ends with status 0, so the closing that follows the loop (the
// key released, the transmission stopped, every pending save written) runs as usual. A signal
// that comes during the start, before the main loop runs, is kept and honoured there.
#pragma once

#include <QObject>

class QSocketNotifier;

/* Watches the three quit signals while it lives; one at a time in a process. */
class QuitSignals : public QObject
{
    Q_OBJECT

public:
    /* Catches the signals from now on, before the application object exists: what arrives
     * waits for the watcher made later. Does nothing when they are caught already; without a
     * socket pair they keep their default action (a warning says so). */
    static void catchEarly();

    /* Installs the handlers unless catchEarly did; the application object must exist. */
    explicit QuitSignals(QObject *parent = nullptr);
    /* Gives the signals their default action back. */
    ~QuitSignals() override;

    QuitSignals(const QuitSignals &) = delete;
    QuitSignals &operator=(const QuitSignals &) = delete;

    /* True when the handlers are installed. */
    bool installed() const { return m_notifier != nullptr; }

    /* True once a quit signal has been handled: the caller about to start the main loop
     * ends instead, as the loop would have. */
    bool requested() const { return m_requested; }

signals:
    /* A quit signal arrived (its number); the event loop, every nested one (a modal question)
     * included, is ended with status 0 right after, and before the main loop runs an open
     * modal box is closed. */
    void quitRequested(int signalNumber);

private:
    void onSignalByte();

    int m_readFd = -1;
    QSocketNotifier *m_notifier = nullptr;
    bool m_requested = false;
};
