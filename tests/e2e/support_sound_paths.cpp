// Private receive and transmit sinks in the test sound server, playing and recording them.
#include "support_sound_paths.h"

#include "peer_process.h"
#include "support_air_frame.h"
#include "support_pacat.h"


#include <cmath>

namespace movra::test {

namespace {

// Raw mono 32-bit float samples at rate, for pacat in either direction.
QStringList rawFormat(int rate)
{
    return pacatRawMono(QStringLiteral("float32le"), rate);
}

bool finishedCleanly(QProcess& process, int timeoutMs)
{
    // A timeout, a crash or a non-zero exit all count as failure.
    return process.waitForFinished(timeoutMs) && process.exitStatus() == QProcess::NormalExit
           && process.exitCode() == 0;
}

} // namespace

SoundPaths::SoundPaths(const QString& prefix) : prefix_(prefix) {}

SoundPaths::~SoundPaths()
{
    // Last loaded first: the remapped source goes before the sink it listens to.
    for (auto it = modules_.crbegin(); it != modules_.crend(); ++it) {
        // Unloads run newest first and each waits up to 5 s; their results are not read, so one
        // that fails does not stop the rest.
        QProcess pactl;
        pactl.start(findProgram(QStringLiteral("pactl")),
                    {QStringLiteral("unload-module"), QString::number(*it)});
        pactl.waitForFinished(5000);
    }
}

bool SoundPaths::create()
{
    // The order matters: the remapped source's master is the air sink's monitor, so that sink must
    // exist first. The && chain stops at the first refusal, and modules loaded before it stay in
    // modules_ for the destructor to unload.
    return load(QStringLiteral("module-null-sink sink_name=%1 rate=48000 channels=2")
                    .arg(airSink()))
           && load(QStringLiteral("module-remap-source source_name=%1 master=%2.monitor")
                       .arg(captureDevice(), airSink()))
           && load(QStringLiteral("module-null-sink sink_name=%1 rate=48000 channels=2")
                       .arg(playbackDevice()));
}

bool SoundPaths::load(const QString& arguments)
{
    QProcess pactl;
    // The arguments are split on single spaces, so no module argument may hold a space; the
    // prefix's letters, digits and '_' keep the names within that.
    pactl.start(findProgram(QStringLiteral("pactl")),
                QStringList{QStringLiteral("load-module")} + arguments.split(QLatin1Char(' ')));
    bool isIndex = false;
    // pactl prints the new module's index, e.g. "536\n" trims to 536. If pactl failed or timed
    // out, isIndex stays false and the refusal branch runs with pactl's standard error.
    const int index = finishedCleanly(pactl, 10000)
                          ? QString::fromUtf8(pactl.readAllStandardOutput()).trimmed().toInt(&isIndex)
                          : -1;
    if (!isIndex) {
        error_ = QStringLiteral("the sound server refused %1: %2")
                     .arg(arguments, QString::fromUtf8(pactl.readAllStandardError()));
        return false;
    }
    // Only indexes the server returned are kept, so the destructor unloads only modules that were
    // loaded.
    modules_ << index;
    return true;
}

bool SoundPaths::playIntoAir(const std::vector<float>& samples, int rate, int timeoutMs)
{
    return playIntoSink(QString(), airSink(), samples, rate, timeoutMs);
}

TransmitRecorder::~TransmitRecorder()
{
    stop();
}

bool TransmitRecorder::start(const QString& sink, int rate)
{
    process_ = std::make_unique<QProcess>();
    // This records the sink's monitor in the format rawFormat gives, four-byte little-endian
    // floats.
    return startPacat(*process_, QStringList{QStringLiteral("--record"),
                                             QStringLiteral("--device=") + sink + QStringLiteral(".monitor"),
                                             QStringLiteral("--latency-msec=20")}
                                     + rawFormat(rate));
}

void TransmitRecorder::pump()
{
    if (!process_)
        return;
    // A zero timeout never blocks; it only takes in output that is already waiting.
    process_->waitForReadyRead(0);
    // partial_ is passed on every call, so bytes of one read stay available to the next.
    takeWholeFloats(partial_, process_->readAllStandardOutput(), samples_);
}

void TransmitRecorder::stop()
{
    if (!process_)
        return;
    // The last read comes before the process ends, so output still buffered is kept in samples_.
    pump();
    endProcess(*process_);
    // After the reset, pump and stop return at once, so the destructor's stop after an explicit
    // one does nothing.
    process_.reset();
}

LoudSpan loudSpan(const std::vector<float>& samples, float threshold)
{
    LoudSpan span;
    for (size_t i = 0; i < samples.size(); ++i) {
        // Only samples strictly louder count. With {0, 0.5, 0, 0.6, 0} and threshold 0.1, first is
        // 1 and end is 4, and the quiet sample between them falls inside the span.
        if (std::fabs(samples[i]) <= threshold)
            continue;
        if (span.first < 0)
            span.first = qint64(i);
        span.end = qint64(i) + 1;
    }
    return span;
}

} // namespace movra::test
