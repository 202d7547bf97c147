// The quit signals' handler and its way into the event loop.
#include "quit_signals.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>

#include <sys/socket.h>
#include <unistd.h>

namespace {

const int QUIT_SIGNALS[] = {SIGTERM, SIGINT, SIGHUP};

// The writing end of the socket pair, read by the handler; -1 while none is installed.
volatile std::sig_atomic_t g_writeFd = -1;
// The reading end, kept from the early catch until the watcher takes it.
int g_readFd = -1;
// Set once the main loop runs; until then the start may be held where no event is handled.
volatile std::sig_atomic_t g_mainLoopRuns = 0;

// Async-signal-safe: sigaction is.
void setHandler(void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signalNumber : QUIT_SIGNALS)
        ::sigaction(signalNumber, &action, nullptr);
}

// Async-signal-safe: one write to a non-blocking socket, errno left as it was. A full socket
// already holds a wake-up, so a lost byte loses nothing. During the start the first signal is
// kept and the next one takes the default action: nobody waits for a held start to end.
void onQuitSignal(int signalNumber)
{
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    [[maybe_unused]] const ssize_t written = ::write(g_writeFd, &byte, 1);
    if (!g_mainLoopRuns)
        setHandler(SIG_DFL);
    errno = savedErrno;
}

// A modal box waits for an answer nobody gives after a quit: before the main loop runs (a
// start-up notice) ending the event loops does not return it, and inside it a box ended so
// stays shown. Closed unanswered, it returns.
void closeModalDialogs()
{
    QList<QPointer<QDialog>> open;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        auto *dialog = qobject_cast<QDialog *>(window);
        if (dialog && dialog->isVisible() && dialog->isModal())
            open.append(dialog);
    }
    for (const QPointer<QDialog> &dialog : std::as_const(open)) {
        if (dialog)
            dialog->done(0);
    }
}

} // namespace

void QuitSignals::catchEarly()
{
    if (g_readFd >= 0)
        return;
    int fds[2] = {-1, -1};
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, fds) != 0) {
        qWarning("No socket pair for the quit signals; they end the program at once");
        return;
    }
    g_writeFd = fds[0];
    g_readFd = fds[1];
    setHandler(onQuitSignal);
}

QuitSignals::QuitSignals(QObject *parent) : QObject(parent)
{
    catchEarly();
    if (g_readFd < 0)
        return;
    m_readFd = g_readFd;
    m_notifier = new QSocketNotifier(qintptr(m_readFd), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &QuitSignals::onSignalByte);
}

QuitSignals::~QuitSignals()
{
    g_mainLoopRuns = 0;
    if (!m_notifier)
        return;
    setHandler(SIG_DFL);
    delete m_notifier;
    const int writeFd = g_writeFd;
    g_writeFd = -1;
    ::close(writeFd);
    ::close(m_readFd);
    g_readFd = -1;
}

int QuitSignals::runMainLoop()
{
    g_mainLoopRuns = 1;
    if (installed())
        setHandler(onQuitSignal);
    // Queued: it runs in the loop, which then ends as a quit inside it ends it.
    if (m_requested)
        QMetaObject::invokeMethod(this, &QuitSignals::endMainLoop, Qt::QueuedConnection);
    return QApplication::exec();
}

void QuitSignals::onSignalByte()
{
    unsigned char bytes[16];
    const ssize_t count = ::read(m_readFd, bytes, sizeof bytes);
    if (count <= 0)
        return;
    m_requested = true;
    emit quitRequested(int(bytes[count - 1]));
    closeModalBoxesFromNowOn();
    // Before the main loop, ending the event loops would make every later wait of the start
    // return at once; the start goes on and the main loop ends as soon as it runs.
    if (g_mainLoopRuns)
        endMainLoop();
    else
        closeModalDialogs();
}

void QuitSignals::endMainLoop()
{
    // exit(), not quit(): quit() would first ask every window to close, and the window's close
    // may ask a question that nobody is there to answer.
    QCoreApplication::exit(0);
    closeModalDialogs();
}

void QuitSignals::closeModalBoxesFromNowOn()
{
    if (m_closingModalBoxes)
        return;
    m_closingModalBoxes = true;
    QCoreApplication::instance()->installEventFilter(this);
}

bool QuitSignals::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Show)
        return false;
    auto *dialog = qobject_cast<QDialog *>(watched);
    if (!dialog || !dialog->isWindow() || !dialog->isModal())
        return false;
    // Queued: closed while it is being shown, a box run by exec() would wait in its own loop
    // for good; the queued close runs in that loop.
    const QPointer<QDialog> box = dialog;
    QMetaObject::invokeMethod(
        this,
        [box] {
            if (box && box->isVisible())
                box->done(0);
        },
        Qt::QueuedConnection);
    return false;
}
