// One soak run over the simulated air link.
#include "soak_run.h"

#include "link_station_settings.h"
#include "process_figures.h"
#include "stall_probe.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTimer>

#include <algorithm>

namespace soak {

namespace {

using movra::AppController;
using movra::LogEntry;

// Warm-up of a capture start (1000 ms) and some margin before the first message.
constexpr int kStartDelayMs = 1500;
// Pause between a delivered message and the next one, so the receiver's frame has ended.
constexpr int kGapMs = 50;
// Retry interval while the sender's channel is busy or a send was refused.
constexpr int kRetryMs = 20;
// Tries before a message that cannot be sent is given up (counted as unsent).
constexpr int kMaxTries = 3000;
// Longest real time from a send to the end of its audio.
constexpr int kSendGuardMs = 60000;

const QString kCallA = QStringLiteral("DL1SOA");
const QString kCallB = QStringLiteral("DL2SOB");

} // namespace

double median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

SoakRun::SoakRun(const Options& options, const QString& dataDir)
    : options_(options),
      dataDir_(dataDir),
      link_(movra::sim::AirLinkOptions{options.snrDb, options.seed, options.speed, 10, 0.05})
{
    a_ = makeStation(settingsA_, link_.stationA(), kCallA);
    b_ = makeStation(settingsB_, link_.stationB(), kCallB);
    probe_ = new StallProbe(this);
    lossTimer_ = new QTimer(this);
    lossTimer_->setSingleShot(true);
    connect(lossTimer_, &QTimer::timeout, this, &SoakRun::moveOn);
    retryTimer_ = new QTimer(this);
    retryTimer_->setSingleShot(true);
    connect(retryTimer_, &QTimer::timeout, this, &SoakRun::trySend);
    connect(&link_, &movra::sim::AirLink::frameHeard, this, &SoakRun::onHeard);
    connect(a_.get(), &AppController::logEntryReady, this, [this](LogEntry e) { onEntry(0, e); });
    connect(b_.get(), &AppController::logEntryReady, this, [this](LogEntry e) { onEntry(1, e); });
    connect(a_.get(), &AppController::linkError, this, [this] { ++figures_.frameErrors; });
    connect(b_.get(), &AppController::linkError, this, [this] { ++figures_.frameErrors; });
    connect(&link_.stationA(), &AudioTransport::dropCounterChanged, this,
            [this](quint64 drops) { drops_[0] = drops; });
    connect(&link_.stationB(), &AudioTransport::dropCounterChanged, this,
            [this](quint64 drops) { drops_[1] = drops; });
}

SoakRun::~SoakRun()
{
    link_.stop();
    a_.reset();
    b_.reset();
}

std::unique_ptr<AppController> SoakRun::makeStation(AppSettings& settings,
                                                    movra::sim::AirLinkEnd& end, const QString& call)
{
    prepareLinkStation(settings, call);
    movra::ControllerOptions controllerOptions;
    controllerOptions.dumpsDir = dataDir_ + QStringLiteral("/dumps");
    controllerOptions.serviceBaseUrl = [] { return QString(); };
    controllerOptions.soundCardStandIn = &end;
    auto controller = std::make_unique<AppController>(settings, nullptr, controllerOptions);
    controller->setMyCallsign(call);
    controller->setTxMode(quint8(options_.mode.fec), quint8(options_.mode.speed),
                          quint8(options_.mode.band));
    return controller;
}

QString SoakRun::callOf(int index) const
{
    return index == 0 ? kCallA : kCallB;
}

Figures SoakRun::run()
{
    total_ = 2 * options_.exchanges;
    received_.assign(size_t(total_), 0);
    heardNs_.assign(size_t(total_), -1);
    entryNs_.assign(size_t(total_), -1);
    sentFlags_.assign(size_t(total_), false);
    clock_.start();
    a_->startReceive();
    b_->startReceive();
    link_.start();
    probe_->start();
    figures_.rssStartBytes = residentBytes();
    QTimer::singleShot(kStartDelayMs, this, &SoakRun::sendNext);
    QCoreApplication::exec();
    return figures_;
}

void SoakRun::sendNext()
{
    lossTimer_->stop();
    if (next_ == 2 && figures_.rssAfterFirstBytes == 0)
        figures_.rssAfterFirstBytes = residentBytes();
    if (next_ >= total_) {
        current_ = -1;
        finish();
        return;
    }
    current_ = next_++;
    tries_ = 0;
    trySend();
}

void SoakRun::trySend()
{
    const int sender = current_ % 2;
    AppController& from = station(sender);
    if (++tries_ > kMaxTries) {
        ++figures_.unsent;
        moveOn();
        return;
    }
    if (from.isChannelBusy()) {
        retryTimer_->start(kRetryMs);
        return;
    }
    if (!from.sendMessage(callOf(1 - sender), QStringLiteral("SOAK %1").arg(current_))) {
        ++figures_.refused;
        retryTimer_->start(kRetryMs);
        return;
    }
    ++figures_.sent;
    sentFlags_[size_t(current_)] = true;
    lastSentBy_[sender] = current_;
    // Until its audio has crossed, a guard: a transmission that never ends counts as lost.
    lossTimer_->start(kSendGuardMs);
}

void SoakRun::onHeard(int speaker)
{
    const int index = lastSentBy_[speaker];
    if (index < 0)
        return;
    const qint64 now = clock_.nsecsElapsed();
    heardNs_[size_t(index)] = now;
    // A receiver may finish a frame before the sender's last samples have crossed: a
    // negative delay.
    if (entryNs_[size_t(index)] >= 0) {
        figures_.latencyMs.push_back(double(entryNs_[size_t(index)] - now) / 1e6);
        return;
    }
    if (index == current_)
        lossTimer_->start(options_.lossWaitMs);
}

void SoakRun::onEntry(int stationIndex, const LogEntry& entry)
{
    // A station's own sent messages come through the same signal.
    if (entry.from != callOf(1 - stationIndex))
        return;
    static const QRegularExpression pattern(QStringLiteral("^SOAK (\\d+)$"));
    const QRegularExpressionMatch match = pattern.match(entry.text);
    if (!match.hasMatch())
        return;
    const int index = match.captured(1).toInt();
    if (index < 0 || index >= total_ || index % 2 != 1 - stationIndex)
        return;
    if (++received_[size_t(index)] > 1) {
        ++figures_.duplicated;
        return;
    }
    ++figures_.delivered;
    const qint64 now = clock_.nsecsElapsed();
    entryNs_[size_t(index)] = now;
    if (heardNs_[size_t(index)] >= 0)
        figures_.latencyMs.push_back(double(now - heardNs_[size_t(index)]) / 1e6);
    if (index == current_ && !finishing_) {
        lossTimer_->stop();
        QTimer::singleShot(kGapMs, this, &SoakRun::sendNext);
    }
}

void SoakRun::moveOn()
{
    retryTimer_->stop();
    sendNext();
}

void SoakRun::finish()
{
    if (finishing_)
        return;
    finishing_ = true;
    // Late arrivals and duplicates still count for a while after the last message.
    QTimer::singleShot(options_.lossWaitMs, this, [this] {
        link_.stop();
        figures_.lost = figures_.sent - figures_.delivered;
        for (int i = 0; i < total_; ++i) {
            if (sentFlags_[size_t(i)] && received_[size_t(i)] == 0)
                figures_.lostNumbers.push_back(i);
        }
        figures_.captureDrops = drops_[0] + drops_[1];
        figures_.worstStallMs = probe_->worstStallMs();
        figures_.rssEndBytes = residentBytes();
        figures_.cpuSeconds = processCpuSeconds();
        figures_.audioSeconds = double(link_.samplesCarried()) / 12000.0;
        QCoreApplication::quit();
    });
}

} // namespace soak
