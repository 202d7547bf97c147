// Starting, finding and stopping real peer programs on loopback for tests.
#include "peer_process.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QThread>

#include <csignal>
#include <sys/prctl.h>
#include <sys/types.h>

namespace movra::test {

// Each pass opens a fresh connection, and one deadline is shared by the connect, the write and the
// read. A connection that closes before a whole line arrives falls through to a 20 ms pause and a
// new connection, and this repeats until timeoutMs is used up.
QString askRigctld(quint16 port, const QByteArray& command, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, port);
        if (!socket.waitForConnected(int(deadline.remainingTime())))
            continue;
        socket.write(command + '\n');
        // The inner wait ends on a complete line, a closed socket or the deadline, whichever comes
        // first. Bytes without a trailing newline are not taken as an answer.
        while (!socket.canReadLine() && socket.state() == QAbstractSocket::ConnectedState
               && !deadline.hasExpired())
            socket.waitForReadyRead(int(deadline.remainingTime()));
        if (socket.canReadLine())
            return QString::fromUtf8(socket.readLine()).trimmed();
        QThread::msleep(20);
    }
    return QStringLiteral("<no answer>");
}

bool underCi()
{
    // Only the exact value "1" counts; any other value, such as "true", leaves CI mode off.
    return qEnvironmentVariable("MOVRA_CI") == QLatin1String("1");
}

QString findProgram(const QString& name)
{
    return QStandardPaths::findExecutable(name);
}

qint64 pidOfAnEndedProcess()
{
    QProcess process;
    process.start(QStringLiteral("true"), {});
    if (!process.waitForStarted(10000))
        return 0;
    // The pid has to be read before waitForFinished, because QProcess reports 0 once the process
    // is no longer running.
    const qint64 pid = process.processId();
    process.waitForFinished(10000);
    return pid;
}

namespace {

QString procText(const QString& path)
{
    // Yields an empty string when the file cannot be read, for example when the thread ended
    // between the folder listing and this read.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()).trimmed()
                                          : QString();
}

} // namespace

QStringList threadStatesOf(qint64 pid)
{
    QStringList states;
    // When the process is gone the task folder is missing, the listing is empty and so is the
    // result.
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString folder = tasks.filePath(task);
        // The state follows the parenthesised name, which may itself hold spaces.
        const QString stat = procText(folder + QStringLiteral("/stat"));
        // For a stat line "1234 (my prog) S 1 ...", the last ')' is the one after "prog", and +2
        // skips ") " to land on 'S'.
        const QString state = stat.mid(stat.lastIndexOf(QLatin1Char(')')) + 2, 1);
        states << QStringLiteral("%1: %2, waiting in %3")
                      .arg(procText(folder + QStringLiteral("/comm")), state,
                           procText(folder + QStringLiteral("/wchan")));
    }
    return states;
}

bool waitForLoopbackPort(quint16 port, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, port);
        // Each try is capped at 200 ms with a 50 ms pause between tries. Success only means
        // something accepted, and that connection is closed at once.
        if (socket.waitForConnected(200)) {
            socket.disconnectFromHost();
            return true;
        }
        QThread::msleep(50);
    }
    return false;
}

PeerProcess::~PeerProcess()
{
    // Uses stop's default of 3000 ms for each of its two waits.
    stop();
}

bool PeerProcess::start(const QString& program, const QStringList& arguments)
{
    // Merged channels make output() return stdout and stderr interleaved in one stream.
    process_.setProcessChannelMode(QProcess::MergedChannels);
    // A test that aborts (a timed-out test function) must not leave its peers running.
    process_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    process_.start(program, arguments);
    return process_.waitForStarted(5000);
}

qint64 PeerProcess::pid() const
{
    // Reporting 0 when not running is what lets stop() and kill() return early on a program that
    // is already over.
    return process_.state() == QProcess::NotRunning ? 0 : process_.processId();
}

void PeerProcess::stop(int timeoutMs)
{
    const qint64 id = pid();
    if (id <= 0)
        return;
    ::kill(static_cast<pid_t>(id), SIGTERM);
    // SIGKILL follows only when SIGTERM did not end the program in time, so stop() can take up to
    // twice timeoutMs.
    if (!process_.waitForFinished(timeoutMs)) {
        ::kill(static_cast<pid_t>(id), SIGKILL);
        process_.waitForFinished(timeoutMs);
    }
}

void PeerProcess::kill()
{
    const qint64 id = pid();
    if (id <= 0)
        return;
    ::kill(static_cast<pid_t>(id), SIGKILL);
    // Waits up to 3 s for the killed program to be reaped, so that pid() then reports 0.
    process_.waitForFinished(3000);
}

QString PeerProcess::output()
{
    // readAll removes what it returns from the buffer, so each call yields only what arrived since
    // the previous call.
    return QString::fromLocal8Bit(process_.readAll());
}

} // namespace movra::test
