// Real peer programs for tests: started on loopback with a free port, stopped by their own pid.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace movra::test {

// True when the test runs under CI, where a missing peer program is a failure, not a skip.
bool underCi();

// Full path of a program found on PATH, or an empty string when it is not installed.
QString findProgram(const QString& name);

// A TCP port on 127.0.0.1 for a peer program to listen on: free a moment ago, below the range
// the system hands out to connections and ports of its own choice, and reserved for this test
// process until it ends, so no other test picks it meanwhile; 0 when none is left.
quint16 freeLoopbackPort();

// Waits until something accepts TCP connections on 127.0.0.1:port; false after timeoutMs.
bool waitForLoopbackPort(quint16 port, int timeoutMs = 10000);

// Asks the rigctld at 127.0.0.1:port one command over a connection of its own and returns the
// first answer line, or "<no answer>" after timeoutMs. rigctld now and then closes a new
// connection at once without reading it; such a connection is made again.
QString askRigctld(quint16 port, const QByteArray& command, int timeoutMs = 15000);

// The pid of a short program that has already ended, for a lock naming no live process; 0 when
// it could not be run. The number stays unused until the system's pids wrap around.
qint64 pidOfAnEndedProcess();

// Each thread of a running process as "name: state, waiting in <kernel function>", for the
// failure message of a program that does not end; empty when the process is gone.
QStringList threadStatesOf(qint64 pid);

// One peer program run by a test. The destructor stops it by its pid if it still runs.
class PeerProcess {
public:
    PeerProcess() = default;
    ~PeerProcess();
    PeerProcess(const PeerProcess&) = delete;
    PeerProcess& operator=(const PeerProcess&) = delete;

    // Starts program with arguments; false when it could not be started.
    bool start(const QString& program, const QStringList& arguments);
    // The pid of the running program, or 0.
    qint64 pid() const;
    // Sends SIGTERM to the pid, waits up to timeoutMs, then SIGKILL; safe when not running.
    void stop(int timeoutMs = 3000);
    // Sends SIGKILL at once, as a crash or a pulled cable would end it.
    void kill();
    // Everything the program wrote to stdout and stderr so far.
    QString output();

private:
    QProcess process_;
};

} // namespace movra::test

// Skips the current Qt test when a peer is missing on a developer machine; fails it under CI.
#define MOVRA_REQUIRE_PEER(available, what)                                                     \
    do {                                                                                        \
        if (!(available)) {                                                                     \
            if (movra::test::underCi())                                                         \
                QFAIL(qPrintable(QStringLiteral("required test peer missing: ") + (what)));     \
            QSKIP(qPrintable(QStringLiteral("test peer missing: ") + (what)));                  \
        }                                                                                       \
    } while (false)
