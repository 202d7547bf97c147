// Ending the program on SIGTERM, SIGINT and SIGHUP (a shutdown, a logout, kill, Ctrl+C) the
// orderly way closing the window does: the handler only writes a byte to a socket pair, and
// the event loop, woken by it, ends with status 0, so the closing that follows the loop (the
// key released, the transmission stopped, every pending save written) runs as usual.
#pragma once

#include <QObject>

class QSocketNotifier;

/* Watches the three quit signals while it lives; one at a time in a process. */
class QuitSignals : public QObject
{
    Q_OBJECT

public:
    /* Installs the handlers; the application object must exist. Without a socket pair the
     * signals keep their default action (a warning says so). */
    explicit QuitSignals(QObject *parent = nullptr);
    /* Gives the signals their default action back. */
    ~QuitSignals() override;

    QuitSignals(const QuitSignals &) = delete;
    QuitSignals &operator=(const QuitSignals &) = delete;

    /* True when the handlers are installed. */
    bool installed() const { return m_notifier != nullptr; }

signals:
    /* A quit signal arrived (its number); the event loop, every nested one (a modal question)
     * included, is ended with status 0 right after. */
    void quitRequested(int signalNumber);

private:
    void onSignalByte();

    int m_readFd = -1;
    QSocketNotifier *m_notifier = nullptr;
};
