// Starting, stopping and letting go on the hung sound server.
#include "support_hung_sound_server.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <csignal>

namespace movra::test {

HungSoundServer::HungSoundServer()
    : dir_(QDir::tempPath() + QStringLiteral("/movra-hung-sound-XXXXXX"))
{
}

HungSoundServer::~HungSoundServer()
{
    // A stopped server takes its SIGTERM only once it goes on.
    goOn();
    server_.stop();
}

QString HungSoundServer::socketPath() const
{
    return dir_.filePath(QStringLiteral("pulse/native"));
}

QString HungSoundServer::address() const
{
    return QStringLiteral("unix:") + socketPath();
}

bool HungSoundServer::holdsAClient() const
{
    // The system's table of Unix sockets lists, beside the server's listening socket, the
    // server's end of every connection not yet accepted, under the same path. A line:
    // "Num: RefCount Protocol Flags Type St Inode Path"; a listening socket has the flag
    // 0x10000.
    QFile table(QStringLiteral("/proc/net/unix"));
    if (!table.open(QIODevice::ReadOnly))
        return false;
    const QByteArray path = QFile::encodeName(socketPath());
    for (const QByteArray& line : table.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() != 8 || fields.at(7) != path)
            continue;
        bool ok = false;
        const uint flags = fields.at(3).toUInt(&ok, 16);
        if (ok && (flags & 0x10000u) == 0)
            return true;
    }
    return false;
}

bool HungSoundServer::startHung(int timeoutMs)
{
    const QString env = findProgram(QStringLiteral("env"));
    const QString pulseaudio = findProgram(QStringLiteral("pulseaudio"));
    if (env.isEmpty() || pulseaudio.isEmpty() || findProgram(QStringLiteral("pactl")).isEmpty()) {
        error_ = QStringLiteral("pulseaudio or pactl is missing");
        return false;
    }
    const QString root = dir_.path();
    if (!dir_.isValid() || !QDir(root).mkdir(QStringLiteral("pulse"))
        || !QFile::setPermissions(root + QStringLiteral("/pulse"), QFileDevice::ReadOwner
                                      | QFileDevice::WriteOwner | QFileDevice::ExeOwner)) {
        error_ = QStringLiteral("no runtime folder for the sound server");
        return false;
    }
    // In the foreground, so that the pid held is the server's own.
    if (!server_.start(env, {
            QStringLiteral("HOME=") + root, QStringLiteral("XDG_RUNTIME_DIR=") + root,
            QStringLiteral("PULSE_RUNTIME_PATH=") + root + QStringLiteral("/pulse"),
            QStringLiteral("PULSE_STATE_PATH=") + root + QStringLiteral("/state"),
            pulseaudio, QStringLiteral("-n"), QStringLiteral("--daemonize=no"),
            QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--use-pid-file=no"),
            QStringLiteral("--log-target=stderr"),
            QStringLiteral("-L"),
            QStringLiteral("module-native-protocol-unix socket=%1/pulse/native auth-anonymous=1")
                .arg(root),
            QStringLiteral("-L"),
            QStringLiteral("module-null-sink sink_name=movra_hung_out rate=48000 channels=2"),
        })) {
        error_ = QStringLiteral("pulseaudio did not start");
        return false;
    }
    const QDeadlineTimer deadline(timeoutMs);
    while (!answers()) {
        if (deadline.hasExpired() || server_.pid() == 0) {
            error_ = QStringLiteral("the sound server did not answer: ") + server_.output();
            return false;
        }
        QThread::msleep(50);
    }
    if (::kill(pid_t(server_.pid()), SIGSTOP) != 0) {
        error_ = QStringLiteral("the sound server could not be stopped");
        return false;
    }
    return true;
}

bool HungSoundServer::goOn()
{
    const qint64 pid = server_.pid();
    return pid > 0 && ::kill(pid_t(pid), SIGCONT) == 0;
}

bool HungSoundServer::answers() const
{
    QProcess pactl;
    pactl.start(findProgram(QStringLiteral("pactl")),
                {QStringLiteral("-s"), address(), QStringLiteral("info")});
    return pactl.waitForFinished(10000) && pactl.exitStatus() == QProcess::NormalExit
        && pactl.exitCode() == 0;
}

} // namespace movra::test
