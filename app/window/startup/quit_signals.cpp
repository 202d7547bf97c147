// The quit signals' handler and its way into the event loop.
#include "quit_signals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>

#include <sys/socket.h>
#include <unistd.h>

namespace {

const int QUIT_SIGNALS[] = {SIGTERM, SIGINT, SIGHUP};

// The writing end of the socket pair, read by the handler; -1 while none is installed.
volatile std::sig_atomic_t g_writeFd = -1;

// Async-signal-safe: one write to a non-blocking socket, errno left as it was. A full socket
// already holds a wake-up, so a lost byte loses nothing.
void onQuitSignal(int signalNumber)
{
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    [[maybe_unused]] const ssize_t written = ::write(g_writeFd, &byte, 1);
    errno = savedErrno;
}

void setHandler(void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signalNumber : QUIT_SIGNALS)
        ::sigaction(signalNumber, &action, nullptr);
}

} // namespace

QuitSignals::QuitSignals(QObject *parent) : QObject(parent)
{
    int fds[2] = {-1, -1};
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, fds) != 0) {
        qWarning("No socket pair for the quit signals; they end the program at once");
        return;
    }
    g_writeFd = fds[0];
    m_readFd = fds[1];
    m_notifier = new QSocketNotifier(qintptr(m_readFd), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &QuitSignals::onSignalByte);
    setHandler(onQuitSignal);
}

QuitSignals::~QuitSignals()
{
    if (!m_notifier)
        return;
    setHandler(SIG_DFL);
    delete m_notifier;
    const int writeFd = g_writeFd;
    g_writeFd = -1;
    ::close(writeFd);
    ::close(m_readFd);
}

void QuitSignals::onSignalByte()
{
    unsigned char bytes[16];
    const ssize_t count = ::read(m_readFd, bytes, sizeof bytes);
    if (count <= 0)
        return;
    emit quitRequested(int(bytes[count - 1]));
    // exit(), not quit(): quit() would first ask every window to close, and the window's close
    // may ask a question that nobody is there to answer.
    QCoreApplication::exit(0);
}
