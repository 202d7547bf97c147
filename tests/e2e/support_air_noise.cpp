// White noise played into an air sink for as long as the test runs.
#include "support_air_noise.h"

#include "support_pacat.h"

#include <QByteArray>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace movra::test {

namespace {

constexpr int kRate = 12000;
// How far ahead of the clock the player is fed, so a test busy for a moment leaves no gap.
constexpr qint64 kLeadMs = 2000;
// What may wait unwritten in the pipe before the feeding pauses (a stalled player).
constexpr qint64 kMostUnwrittenBytes = qint64(kRate) * 2 * 2;
constexpr int kFeedEveryMs = 200;

} // namespace

AirNoise::AirNoise(const QString& serverAddress, const QString& sink, double levelDbfs)
    : server_(serverAddress), sink_(sink), rms_(std::pow(10.0, levelDbfs / 20.0))
{
    feeder_.setInterval(kFeedEveryMs);
    connect(&feeder_, &QTimer::timeout, this, &AirNoise::feed);
}

AirNoise::~AirNoise()
{
    stop();
}

bool AirNoise::start()
{
    stop();
    player_ = std::make_unique<QProcess>();
    const QStringList stream{QStringLiteral("--server=") + server_, QStringLiteral("--playback"),
                             QStringLiteral("--device=") + sink_,
                             QStringLiteral("--client-name=air-noise")};
    if (!startPacat(*player_, stream + pacatRawMono(QStringLiteral("s16le"), kRate))) {
        player_.reset();
        return false;
    }
    clock_.start();
    written_ = 0;
    feed();
    feeder_.start();
    return true;
}

void AirNoise::stop()
{
    feeder_.stop();
    if (!player_)
        return;
    endProcess(*player_);
    player_.reset();
}

bool AirNoise::running() const
{
    return player_ && player_->state() == QProcess::Running;
}

void AirNoise::feed()
{
    if (!running() || player_->bytesToWrite() > kMostUnwrittenBytes)
        return;
    const qint64 due = (clock_.elapsed() + kLeadMs) * kRate / 1000;
    const qint64 count = std::max<qint64>(0, due - written_);
    if (count == 0)
        return;
    std::normal_distribution<double> gauss(0.0, rms_);
    QByteArray block(count * 2, Qt::Uninitialized);
    for (qint64 i = 0; i < count; ++i) {
        const double value = std::clamp(gauss(random_) * 32767.0, -32767.0, 32767.0);
        const qint16 sample = qint16(std::lround(value));
        std::memcpy(block.data() + i * 2, &sample, 2);
    }
    player_->write(block);
    written_ += count;
}

} // namespace movra::test
