// Recording a sink's monitor and noting when chosen tones sound in it.
#include "support_air_listener.h"

#include "support_pacat.h"

#include <algorithm>
#include <cmath>

namespace movra::test {

namespace {

constexpr int kRate = 12000;
constexpr int kBlockMs = 100;
// 12000 * 100 / 1000 = 1200 samples per block.
constexpr int kBlockSamples = kRate * kBlockMs / 1000;
// A tone counts from this amplitude on: far above the hiss (a few thousandths) and far below
// a station's tones and sounds (tenths).
constexpr double kToneAmplitude = 0.05;
// RMS from which a block counts as loud.
constexpr double kLoudRms = 0.05;
// RMS from which a block counts as audible (-60 dBFS): a hiss is, silence is not.
constexpr double kAudibleRms = 0.001;
// Blocks no further apart than this belong to one span.
constexpr qint64 kJoinMs = 3 * kBlockMs;

// Amplitude of frequency hz in a Hann-windowed block (the window keeps the station's other
// tones, a few hundred Hz away, from leaking in).
double toneAmplitude(const std::vector<float>& block, const std::vector<double>& window, double hz)
{
    // This is a Goertzel recurrence. At 1500 Hz and 12000 Hz, for example, the coefficient is
    // 2cos(π/4) ≈ 1.414.
    const double coefficient = 2.0 * std::cos(2.0 * M_PI * hz / kRate);
    double s1 = 0.0;
    double s2 = 0.0;
    double gain = 0.0;
    for (size_t i = 0; i < block.size(); ++i) {
        const double s0 = block[i] * window[i] + coefficient * s1 - s2;
        s2 = s1;
        s1 = s0;
        // gain is the sum of the window. Dividing the bin magnitude by it, times 2, turns a
        // windowed sine of amplitude A at hz back into about A.
        gain += window[i];
    }
    const double power = s1 * s1 + s2 * s2 - coefficient * s1 * s2;
    // max() keeps rounding from producing a slightly negative power, which would give a NaN from
    // sqrt.
    return 2.0 * std::sqrt(std::max(0.0, power)) / gain;
}

} // namespace

AirListener::AirListener(const QString& serverAddress, const QString& sink,
                         const QList<double>& tonesHz, const QElapsedTimer& clock)
    : server_(serverAddress), sink_(sink), tones_(tonesHz), clock_(clock),
      window_(kBlockSamples), toneSpans_(tonesHz.size())
{
    // This is a symmetric Hann window over the block: 0 at i = 0 and i = 1199, and near 1 in the
    // middle.
    for (int i = 0; i < kBlockSamples; ++i)
        window_[size_t(i)] = 0.5 - 0.5 * std::cos(2.0 * M_PI * i / (kBlockSamples - 1));
    block_.reserve(kBlockSamples);
}

AirListener::~AirListener()
{
    stop();
}

bool AirListener::start()
{
    // A restart first reads and ends the old recorder. The spans and counters are kept, so one
    // listener covers several runs.
    stop();
    recorder_ = std::make_unique<QProcess>();
    connect(recorder_.get(), &QProcess::readyReadStandardOutput, this, &AirListener::read);
    // Recording the sink's .monitor captures what is played into the sink.
    const QStringList stream{QStringLiteral("--server=") + server_, QStringLiteral("--record"),
                             QStringLiteral("--device=") + sink_ + QStringLiteral(".monitor"),
                             QStringLiteral("--latency-msec=50"),
                             QStringLiteral("--client-name=air-listener")};
    if (!startPacat(*recorder_, stream + pacatRawMono(QStringLiteral("float32le"), kRate))) {
        recorder_.reset();
        return false;
    }
    // partial_ and block_ are cleared so that leftovers from the previous recorder are not joined
    // to the new stream.
    ++starts_;
    partial_.clear();
    block_.clear();
    return true;
}

void AirListener::stop()
{
    if (!recorder_)
        return;
    // Reading before ending the process lets the output pacat has already produced still be
    // measured.
    read();
    endProcess(*recorder_);
    recorder_.reset();
}

void AirListener::read()
{
    if (!recorder_)
        return;
    std::vector<float> samples;
    // partial_ persists between calls and is cleared only in start(), so any bytes it holds belong
    // to the current recorder.
    takeWholeFloats(partial_, recorder_->readAllStandardOutput(), samples);
    for (const float sample : samples) {
        block_.push_back(sample);
        // Only full 1200-sample blocks are measured; the samples of an unfinished block wait for
        // the next read.
        if (block_.size() == size_t(kBlockSamples)) {
            measure();
            block_.clear();
        }
    }
    // The count includes samples still in an unfinished block, and summary() uses it for the
    // seconds recorded.
    recordedSamples_ += qint64(samples.size());
}

void AirListener::measure()
{
    // A block is stamped with the time it is measured, taken as its end, not with the time it
    // actually sounded.
    const qint64 now = clock_.elapsed();
    double energy = 0.0;
    for (const float sample : block_)
        energy += double(sample) * sample;
    const double rms = std::sqrt(energy / kBlockSamples);
    note(loud_, rms > kLoudRms, now);
    note(audible_, rms > kAudibleRms, now);
    for (qsizetype t = 0; t < tones_.size(); ++t)
        note(toneSpans_[t], toneAmplitude(block_, window_, tones_.at(t)) > kToneAmplitude, now);
}

void AirListener::note(QList<HeardSpan>& spans, bool present, qint64 nowMs)
{
    if (!present)
        return;
    // A block within kJoinMs (300 ms) of the last span extends that span. With last.toMs = 5000, a
    // block at 5250 passes (5250 - 300 = 4950 ≤ 5000) and extends the span to 5250. A block at
    // 5400 fails (5100 > 5000) and starts {5300, 5400}.
    if (!spans.isEmpty() && spans.last().toMs >= nowMs - kJoinMs)
        spans.last().toMs = nowMs;
    else
        spans.append({nowMs - kBlockMs, nowMs});
}

QList<HeardSpan> AirListener::spans(double toneHz, qint64 minMs) const
{
    return spansSince(toneHz, 0, minMs);
}

QList<HeardSpan> AirListener::spansSince(double toneHz, qint64 sinceMs, qint64 minMs) const
{
    QList<HeardSpan> found;
    // Frequencies are matched exactly against the constructor's list, and an unlisted one yields
    // no spans.
    const qsizetype index = tones_.indexOf(toneHz);
    if (index < 0)
        return found;
    for (const HeardSpan& span : toneSpans_.at(index)) {
        // A span is filtered by its start, so one that began before sinceMs is dropped even if it
        // lasted past it.
        if (span.fromMs >= sinceMs && span.toMs - span.fromMs >= minMs)
            found << span;
    }
    return found;
}

QString AirListener::summary() const
{
    QStringList lines;
    // Seconds recorded are recordedSamples_ / 12000 with one decimal, and starts_ counts only
    // successful starts.
    lines << QStringLiteral("%1's monitor: %2 s recorded in %3 runs; audible: %4; loud: %5")
                 .arg(sink_)
                 .arg(double(recordedSamples_) / kRate, 0, 'f', 1)
                 .arg(starts_)
                 .arg(spansText(audible_), spansText(loud_));
    for (qsizetype t = 0; t < tones_.size(); ++t)
        lines << QStringLiteral("  %1 Hz: %2").arg(tones_.at(t)).arg(spansText(toneSpans_.at(t)));
    return lines.join(QLatin1Char('\n'));
}

QString spansText(const QList<HeardSpan>& spans)
{
    if (spans.isEmpty())
        return QStringLiteral("none");
    QStringList parts;
    for (const HeardSpan& span : spans)
        parts << QStringLiteral("%1-%2 s")
                     .arg(double(span.fromMs) / 1000.0, 0, 'f', 1)
                     .arg(double(span.toMs) / 1000.0, 0, 'f', 1);
    return parts.join(QStringLiteral(", "));
}

} // namespace movra::test
