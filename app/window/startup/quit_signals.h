// Ending the program on SIGTERM, SIGINT and SIGHUP (a shutdown, a logout, kill, Ctrl+C) the
// orderly way closing the window does: the handler only writes a byte to a socket pair, and
// the event loop, woken by it, ends with status 0, so the closing that follows the loop (the
// offline presence, the key released, the transmission stopped, every pending save written)
// runs as usual. A signal that comes during the start, before the main loop runs, is kept and
// ends the main loop as soon as it runs; a second one during the start ends the program at
// once, as terminal programs do, since the start can be held for long (a hung sound server).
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

    /* True once a quit signal has been handled. */
    bool requested() const { return m_requested; }

    /* Runs the application's main loop and returns its status. The signals are caught again
     * from here (until the watcher goes, so a second one does not cut the closing short), and
     * a quit asked for during the start ends the loop at once with status 0, by the same road
     * as a quit inside it. */
    int runMainLoop();

signals:
    /* A quit signal arrived (its number). Inside the main loop every event loop, nested ones
     * (a modal question) included, is ended with status 0 right after; before it the start
     * goes on. Either way every modal box open or opened from then on is closed unanswered. */
    void quitRequested(int signalNumber);

protected:
    /* Closes the modal boxes shown after a quit was asked for. */
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onSignalByte();
    void endMainLoop();
    void closeModalBoxesFromNowOn();

    int m_readFd = -1;
    QSocketNotifier *m_notifier = nullptr;
    bool m_requested = false;
    bool m_closingModalBoxes = false;
};
