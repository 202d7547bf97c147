// Sound-server probe and tone helpers for the audio tests.
#include "support_sound_server.h"

#include "peer_process.h"

#include <QProcess>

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
