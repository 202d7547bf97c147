// Sound-server probe and tone helpers for the audio tests.
#include "support_sound_server.h"

#include "peer_process.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <cmath>

namespace movra::test {

bool soundServerAvailable()
{
    if (qEnvironmentVariableIsEmpty("PULSE_SERVER"))
        return false;
    const QString pactl = findProgram(QStringLiteral("pactl"));
    if (pactl.isEmpty())
        return false;
    QProcess process;
    process.start(pactl, { QStringLiteral("info") });
    return process.waitForFinished(5000) && process.exitStatus() == QProcess::NormalExit
        && process.exitCode() == 0;
}

OwnSoundServer::OwnSoundServer(const QStringList& extraSinks)
    : dir_(QDir::tempPath() + QStringLiteral("/movra-own-sound-XXXXXX"))
    , extraSinks_(extraSinks)
{
    if (dir_.isValid())
        QDir(dir_.path()).mkdir(QStringLiteral("pulse"));
    QFile::setPermissions(dir_.filePath(QStringLiteral("pulse")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

OwnSoundServer::~OwnSoundServer()
{
    server_.stop();
}

QString OwnSoundServer::address() const
{
    return QStringLiteral("unix:") + dir_.filePath(QStringLiteral("pulse/native"));
}

QString OwnSoundServer::log() const
{
    QFile file(dir_.filePath(QStringLiteral("server.log")));
    return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
}

bool OwnSoundServer::start(int timeoutMs)
{
    const QString env = findProgram(QStringLiteral("env"));
    const QString pulseaudio = findProgram(QStringLiteral("pulseaudio"));
    if (!dir_.isValid() || env.isEmpty() || pulseaudio.isEmpty() || findProgram(QStringLiteral("pactl")).isEmpty())
        return false;
    server_.stop();
    const QString root = dir_.path();
    QStringList arguments = {
        QStringLiteral("HOME=") + root, QStringLiteral("XDG_RUNTIME_DIR=") + root,
        QStringLiteral("PULSE_RUNTIME_PATH=") + root + QStringLiteral("/pulse"),
        QStringLiteral("PULSE_STATE_PATH=") + root + QStringLiteral("/state"),
        pulseaudio, QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
        QStringLiteral("--use-pid-file=no"), QStringLiteral("--log-target=file:") + root + QStringLiteral("/server.log"),
        QStringLiteral("-L"), QStringLiteral("module-native-protocol-unix socket=") + root
            + QStringLiteral("/pulse/native auth-anonymous=1"),
    };
    for (const QString& sink : extraSinks_)
        arguments << QStringLiteral("-L") << QStringLiteral("module-null-sink sink_name=%1 rate=48000 channels=2").arg(sink)
                  << QStringLiteral("-L")
                  << QStringLiteral("module-remap-source source_name=%1_in master=%1.monitor").arg(sink);
    arguments << QStringLiteral("-L") << QStringLiteral("module-null-sink sink_name=movra_test_out rate=48000 channels=2")
              << QStringLiteral("-L")
              << QStringLiteral("module-remap-source source_name=movra_test_in master=movra_test_out.monitor");
    // In the foreground, so that the pid we hold is the server's own.
    const bool started = server_.start(env, arguments);
    if (!started)
        return false;
    const QDeadlineTimer deadline(timeoutMs);
    while (!answers()) {
        if (deadline.hasExpired() || server_.pid() == 0)
            return false;
        QThread::msleep(50);
    }
    return pactl({QStringLiteral("set-default-sink"), QStringLiteral("movra_test_out")})
        && pactl({QStringLiteral("set-default-source"), QStringLiteral("movra_test_in")});
}

void OwnSoundServer::kill()
{
    server_.kill();
}

bool OwnSoundServer::setDefaultSink(const QString& name) const
{
    return pactl({QStringLiteral("set-default-sink"), name});
}

bool OwnSoundServer::answers() const
{
    return pactl({QStringLiteral("info")});
}

bool OwnSoundServer::pactl(const QStringList& arguments) const
{
    QProcess process;
    process.start(findProgram(QStringLiteral("pactl")), QStringList{QStringLiteral("-s"), address()} + arguments);
    return process.waitForFinished(5000) && process.exitStatus() == QProcess::NormalExit
        && process.exitCode() == 0;
}

double strongestFrequency(const std::vector<float>& samples, double rate, double fromHz, double toHz)
{
    double bestHz = 0.0;
    double bestPower = -1.0;
    for (double f = fromHz; f <= toHz; f += 1.0) {
        const double coefficient = 2.0 * std::cos(2.0 * M_PI * f / rate);
        double s1 = 0.0;
        double s2 = 0.0;
        for (const float x : samples) {
            const double s0 = x + coefficient * s1 - s2;
            s2 = s1;
            s1 = s0;
        }
        const double power = s1 * s1 + s2 * s2 - coefficient * s1 * s2;
        if (power > bestPower) {
            bestPower = power;
            bestHz = f;
        }
    }
    return bestHz;
}

std::vector<float> toneSamples(double frequencyHz, double rate, size_t count, double amplitude)
{
    std::vector<float> out(count);
    for (size_t i = 0; i < count; ++i)
        out[i] = static_cast<float>(amplitude * std::sin(2.0 * M_PI * frequencyHz * i / rate));
    return out;
}

} // namespace movra::test
