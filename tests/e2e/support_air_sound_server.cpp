// The two stations' air on a PulseAudio server of the test's own.
#include "support_air_sound_server.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>

namespace movra::test {

namespace {

// The modules after the socket: the air sinks first, the default output last.
QStringList airModules()
{
    const QString sink = QStringLiteral("module-null-sink sink_name=%1 rate=48000 channels=2");
    const QString remap = QStringLiteral("module-remap-source source_name=%1 master=%2.monitor");
    return {sink.arg(AirSoundServer::kAirA), sink.arg(AirSoundServer::kAirB),
            sink.arg(AirSoundServer::kSpeaker),
            remap.arg(AirSoundServer::kInputA, AirSoundServer::kAirB),
            remap.arg(AirSoundServer::kInputB, AirSoundServer::kAirA)};
}

// The lines of pactl's short listing, split at tabs.
QList<QStringList> shortRows(const QString& listing)
{
    QList<QStringList> rows;
    for (const QString& line : listing.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        rows << line.split(QLatin1Char('\t'));
    return rows;
}

} // namespace

AirSoundServer::AirSoundServer() : dir_(QDir::tempPath() + QStringLiteral("/movra-air-XXXXXX"))
{
    if (dir_.isValid()) {
        QDir(dir_.path()).mkdir(QStringLiteral("pulse"));
        QFile::setPermissions(dir_.filePath(QStringLiteral("pulse")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                  | QFileDevice::ExeOwner);
    }
}

AirSoundServer::~AirSoundServer()
{
    server_.stop();
}

bool AirSoundServer::installed()
{
    return !findProgram(QStringLiteral("pulseaudio")).isEmpty()
        && !findProgram(QStringLiteral("pactl")).isEmpty();
}

QString AirSoundServer::address() const
{
    return QStringLiteral("unix:") + dir_.filePath(QStringLiteral("pulse/native"));
}

QString AirSoundServer::log() const
{
    QFile file(dir_.filePath(QStringLiteral("server.log")));
    return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
}

bool AirSoundServer::start(int timeoutMs)
{
    if (!dir_.isValid() || !installed())
        return false;
    server_.stop();
    const QString root = dir_.path();
    // In the foreground, so that the pid held is the server's own; no default modules, so
    // nothing but what is listed here exists and nothing is restored from an earlier run.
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
        QStringLiteral("-L"),
        QStringLiteral("module-native-protocol-unix socket=") + root
            + QStringLiteral("/pulse/native auth-anonymous=1")};
    for (const QString& module : airModules())
        arguments << QStringLiteral("-L") << module;
    if (!server_.start(findProgram(QStringLiteral("env")), arguments))
        return false;
    const QDeadlineTimer deadline(timeoutMs);
    while (!pactl({QStringLiteral("info")})) {
        if (deadline.hasExpired() || server_.pid() == 0)
            return false;
        QThread::msleep(100);
    }
    return pactl({QStringLiteral("set-default-sink"), kSpeaker}) && defaultSink() == kSpeaker;
}

void AirSoundServer::kill()
{
    server_.kill();
}

bool AirSoundServer::pactl(const QStringList& arguments, QString* output, int timeoutMs) const
{
    QProcess process;
    process.start(findProgram(QStringLiteral("pactl")),
                  QStringList{QStringLiteral("--server=") + address()} + arguments);
    const bool ok = process.waitForFinished(timeoutMs)
        && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(5000);
    }
    if (output)
        *output = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    return ok;
}

QStringList AirSoundServer::sinkNames() const
{
    QString listing;
    QStringList names;
    if (!pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sinks")},
               &listing))
        return names;
    for (const QStringList& row : shortRows(listing)) {
        if (row.size() > 1)
            names << row.at(1);
    }
    return names;
}

QString AirSoundServer::defaultSink() const
{
    QString name;
    return pactl({QStringLiteral("get-default-sink")}, &name) ? name : QString();
}

bool AirSoundServer::somebodyRecordsFrom(const QString& source) const
{
    QString sources;
    QString outputs;
    if (!pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sources")},
               &sources)
        || !pactl({QStringLiteral("list"), QStringLiteral("short"),
                   QStringLiteral("source-outputs")},
                  &outputs))
        return false;
    QString index;
    for (const QStringList& row : shortRows(sources)) {
        if (row.size() > 1 && row.at(1) == source)
            index = row.at(0);
    }
    if (index.isEmpty())
        return false;
    // A source output's second column is the index of the source it records.
    for (const QStringList& row : shortRows(outputs)) {
        if (row.size() > 1 && row.at(1) == index)
            return true;
    }
    return false;
}

QString AirSoundServer::describe() const
{
    QStringList parts;
    for (const char* what : {"sinks", "sources", "sink-inputs", "source-outputs", "clients"}) {
        QString listing;
        const bool answered = pactl(
            {QStringLiteral("list"), QStringLiteral("short"), QLatin1String(what)}, &listing);
        parts << QStringLiteral("pactl list short %1:%2\n%3")
                     .arg(QLatin1String(what),
                          answered ? QString() : QStringLiteral(" (no answer)"), listing);
    }
    parts << QStringLiteral("default sink: ") + defaultSink();
    return parts.join(QLatin1Char('\n'));
}

} // namespace movra::test
