// Probing the shared test sound server; starting, asking and stopping a test's own one.
#include "test_sound_server.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

namespace movra::test {

bool soundServerAvailable()
{
    const QString pactl = findProgram(QStringLiteral("pactl"));
    // Without PULSE_SERVER, pactl would fall back to some other server, so an unset variable or a
    // missing pactl counts as unavailable.
    if (qEnvironmentVariableIsEmpty("PULSE_SERVER") || pactl.isEmpty())
        return false;
    QProcess process;
    process.start(pactl, {QStringLiteral("info")});
    // pactl inherits this process's environment and so asks the server PULSE_SERVER names; true
    // only on a normal exit with code 0 within 60 s.
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit
        && process.exitCode() == 0;
}

TestSoundServer::TestSoundServer(const QString& folderPrefix)
    : dir_(QDir::tempPath() + QLatin1Char('/') + folderPrefix + QStringLiteral("-XXXXXX"))
{
    if (dir_.isValid()) {
        QDir(dir_.path()).mkdir(QStringLiteral("pulse"));
        // The runtime folder is made owner-only, and start() refuses to run when it is missing.
        QFile::setPermissions(dir_.filePath(QStringLiteral("pulse")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
}

TestSoundServer::~TestSoundServer()
{
    server_.stop();
}

bool TestSoundServer::installed()
{
    return !findProgram(QStringLiteral("pulseaudio")).isEmpty() && !findProgram(QStringLiteral("pactl")).isEmpty();
}

QString TestSoundServer::socketPath() const
{
    return dir_.filePath(QStringLiteral("pulse/native"));
}

QString TestSoundServer::address() const
{
    return QStringLiteral("unix:") + socketPath();
}

QString TestSoundServer::log() const
{
    QFile file(dir_.filePath(QStringLiteral("server.log")));
    return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
}

bool TestSoundServer::writeStartupScript(const QStringList& modules,
                                         const QString& defaultSink) const
{
    QStringList lines;
    for (const QString& module : modules)
        lines << QStringLiteral("load-module ") + module;
    if (!defaultSink.isEmpty())
        lines << QStringLiteral("set-default-sink ") + defaultSink;
    // The socket module comes last, so the readiness poll in start() can only succeed after every
    // module and the default sink above it have loaded; with modules {"module-null-sink
    // sink_name=a"} and default sink "a" the script has three lines in that order.
    lines << QStringLiteral("load-module module-native-protocol-unix socket=%1 auth-anonymous=1")
                 .arg(socketPath());
    QFile script(startupScriptPath());
    // Truncate replaces the previous script on a restart; true only when the file opened and some
    // bytes were written.
    return script.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && script.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8()) > 0;
}

QString TestSoundServer::startupScriptPath() const
{
    return dir_.filePath(QStringLiteral("startup.pa"));
}

bool TestSoundServer::start(const QStringList& modules, int timeoutMs, const QString& defaultSink)
{
    if (!installed()) {
        error_ = QStringLiteral("pulseaudio or pactl is missing");
        return false;
    }
    if (!dir_.isValid() || !QFileInfo(dir_.filePath(QStringLiteral("pulse"))).isDir()) {
        error_ = QStringLiteral("no runtime folder for the sound server");
        return false;
    }
    // Any earlier run is stopped first, so a restart can reuse the same socket path.
    server_.stop();
    if (!writeStartupScript(modules, defaultSink)) {
        error_ = QStringLiteral("cannot write the sound server's start-up script");
        return false;
    }
    const QString root = dir_.path();
    // Running through env sets HOME and the runtime and state paths only for the server, all
    // inside the folder, so nothing outside it is read or written; "-n" skips the default script
    // so only the written one loads.
    QStringList arguments{
        QStringLiteral("HOME=") + root,
        QStringLiteral("XDG_RUNTIME_DIR=") + root,
        QStringLiteral("PULSE_RUNTIME_PATH=") + root + QStringLiteral("/pulse"),
        QStringLiteral("PULSE_STATE_PATH=") + root + QStringLiteral("/state"),
        findProgram(QStringLiteral("pulseaudio")),
        QStringLiteral("-n"),
        QStringLiteral("--daemonize=no"),
        QStringLiteral("--exit-idle-time=-1"),
        QStringLiteral("--use-pid-file=no"),
        QStringLiteral("--log-target=file:") + root + QStringLiteral("/server.log"),
        QStringLiteral("--file=") + startupScriptPath()};
    if (!server_.start(findProgram(QStringLiteral("env")), arguments)) {
        error_ = QStringLiteral("pulseaudio did not start");
        return false;
    }
    const QDeadlineTimer deadline(timeoutMs);
    // Each pactl call may itself wait up to its default 60 s, so a server that hangs can keep this
    // loop going past timeoutMs.
    while (!pactl({QStringLiteral("info")})) {
        // A pid of 0 means the server already exited, so waiting longer is pointless and its log
        // explains why.
        if (deadline.hasExpired() || server_.pid() == 0) {
            error_ = QStringLiteral("the sound server did not answer: ") + log();
            return false;
        }
        QThread::msleep(50);
    }
    return true;
}

void TestSoundServer::kill()
{
    server_.kill();
}

bool TestSoundServer::pactl(const QStringList& arguments, QString* output, int timeoutMs) const
{
    QProcess process;
    // The --server option comes before the caller's arguments, so the call always targets this
    // server, whatever PULSE_SERVER says.
    process.start(findProgram(QStringLiteral("pactl")), QStringList{QStringLiteral("--server=") + address()} + arguments);
    const bool ok = process.waitForFinished(timeoutMs) && process.exitStatus() == QProcess::NormalExit
        && process.exitCode() == 0;
    // A timed-out pactl is killed and reaped, so none is left running when the QProcess goes away.
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(5000);
    }
    if (output != nullptr)
        *output = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    return ok;
}

} // namespace movra::test
