// A test's own sound server set up like the shared one, and tone helpers for the audio tests.
#include "support_sound_server.h"

#include <cmath>
#include <csignal>

namespace movra::test {

OwnSoundServer::OwnSoundServer(const QStringList& extraSinks)
    : extraSinks_(extraSinks)
    , server_(QStringLiteral("movra-own-sound"))
{
}

// The body runs before server_ is destroyed, so a SIGSTOPped process is running again by the time
// server_ stops it.
OwnSoundServer::~OwnSoundServer()
{
    goOn();
}

QString OwnSoundServer::address() const
{
    return server_.address();
}

QString OwnSoundServer::log() const
{
    return server_.log();
}

namespace {

const QString kCardSink = QStringLiteral("module-null-sink sink_name=%1 rate=48000 channels=2");
// %1 is the card name; the input remaps the sink's monitor, so the sink has to be loaded first.
const QString kCardInput = QStringLiteral("module-remap-source source_name=%1_in master=%1.monitor");

} // namespace

bool OwnSoundServer::start(int timeoutMs)
{
    const QString& sink = kCardSink;
    QStringList modules;
    // Extra cards are loaded first, so the server lists them before the default.
    for (const QString& name : extraSinks_)
        modules << sink.arg(name) << kCardInput.arg(name);
    // The default input is movra_test_in, not the movra_test_out_in that kCardInput would make, so
    // this pair is written out.
    modules << sink.arg(QStringLiteral("movra_test_out"))
            << QStringLiteral("module-remap-source source_name=movra_test_in master=movra_test_out.monitor");
    // && stops at the first failure, so defaults are set only on a server that started.
    return server_.start(modules, timeoutMs)
        && server_.pactl({QStringLiteral("set-default-sink"), QStringLiteral("movra_test_out")})
        && server_.pactl({QStringLiteral("set-default-source"), QStringLiteral("movra_test_in")});
}

void OwnSoundServer::kill()
{
    server_.kill();
}

bool OwnSoundServer::hang()
{
    const qint64 pid = server_.pid();
    // pid > 0 rules out a server that is not running; kill returns 0 when the signal was sent.
    return pid > 0 && ::kill(pid_t(pid), SIGSTOP) == 0;
}

bool OwnSoundServer::goOn()
{
    const qint64 pid = server_.pid();
    return pid > 0 && ::kill(pid_t(pid), SIGCONT) == 0;
}

bool OwnSoundServer::suspendSink(const QString& name, bool suspended) const
{
    return server_.pactl({QStringLiteral("suspend-sink"), name, suspended ? QStringLiteral("1") : QStringLiteral("0")});
}

bool OwnSoundServer::unplugCard(const QString& name) const
{
    // The input goes first: it records from the sink's monitor.
    QString modules;
    if (!server_.pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("modules")}, &modules))
        return false;
    const QStringList ownArguments{QStringLiteral("source_name=%1_in ").arg(name),
                                   QStringLiteral("sink_name=%1 ").arg(name)};
    for (const QString& own : ownArguments) {
        for (const QString& line : modules.split(QLatin1Char('\n'))) {
            // The leading tab ties own to the start of a tab-separated field and the added space
            // to the end of its value, so "rig" matches sink_name=rig but not sink_name=rig2.
            if (!(line + QLatin1Char(' ')).contains(QLatin1Char('\t') + own))
                continue;
            // The first tab-separated field is the module index; the first refusal ends the loop
            // and leaves later modules loaded.
            if (!server_.pactl({QStringLiteral("unload-module"), line.section(QLatin1Char('\t'), 0, 0)}))
                return false;
        }
    }
    return true;
}

bool OwnSoundServer::plugCard(const QString& name) const
{
    const auto load = [this](const QString& module) {
        // pactl takes each argument separately, so the module line is split at its spaces.
        return server_.pactl(QStringList{QStringLiteral("load-module")} + module.split(QLatin1Char(' ')));
    };
    return load(kCardSink.arg(name)) && load(kCardInput.arg(name));
}

bool OwnSoundServer::setDefaultSink(const QString& name) const
{
    return server_.pactl({QStringLiteral("set-default-sink"), name});
}

// One Goertzel filter per 1 Hz step over all samples. Strict > keeps the lowest of equal powers,
// bestPower -1 lets silence return fromHz, and fromHz above toHz returns 0.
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
        // Squared magnitude of the bin, from the last two filter states.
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
