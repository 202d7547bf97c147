// One two-window soak run over the simulated air link.
#include "window_soak_run.h"

#include "app_controller.h"
#include "first_paint.h"
#include "link_window.h"
#include "log_entry.h"
#include "main_window.h"
#include "process_figures.h"
#include "stall_probe.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTimer>

#include <cmath>

namespace window_soak {

namespace {

using movra::LogEntry;

// Samples per second of link audio; sample counts divided by this give audio seconds.
constexpr double kRate = 12000.0;
// After both windows painted: the receive warm-up (1000 ms) and some margin.
constexpr int kSettleMs = 1500;
// Longest wait for the first paints before the run goes on without them.
constexpr int kPaintGuardMs = 60000;
// How often the run looks at the link's audio time, real ms.
constexpr int kTickMs = 20;
// Real time the stall watch stays open after a frame showed, for what the window does next.
constexpr int kWatchTailMs = 1000;

// Message numbers alternate between these stations: even numbers are sent by A, odd numbers by B.
const QString kCallA = QStringLiteral("DL1WSA");
const QString kCallB = QStringLiteral("DL2WSB");

// Index 0 maps to A, and any other index to B.
QString callOf(int index)
{
    return index == 0 ? kCallA : kCallB;
}

} // namespace

// Builds only the timers; the windows and the link start in run(), so constructing a run shows
// nothing.
WindowSoakRun::WindowSoakRun(const Options& options, const QString& dataDir)
    : options_(options),
      dataDir_(dataDir),
      link_(movra::sim::AirLinkOptions{options.snrDb, options.seed, options.speed, 10, 0.05})
{
    // Both are parented to the run, so Qt deletes them with it.
    probe_ = new soak::StallProbe(this);
    tick_ = new QTimer(this);
    tick_->setInterval(kTickMs);
    connect(tick_, &QTimer::timeout, this, &WindowSoakRun::onTick);
}

WindowSoakRun::~WindowSoakRun()
{
    link_.stop();
    a_.reset();
    b_.reset();
}

// Audio carried since the current phase began. startListening moves the base, so after the
// exchange this measures listening alone. For example, 720000 samples give 60 s.
double WindowSoakRun::exchangeAudioS() const
{
    return double(link_.samplesCarried() - phaseStartSamples_) / kRate;
}

Figures WindowSoakRun::run()
{
    startClock_.start();
    a_ = std::make_unique<LinkWindow>(link_.stationA(), kCallA, dataDir_ + QStringLiteral("/a"),
                                      options_.mode);
    b_ = std::make_unique<LinkWindow>(link_.stationB(), kCallB, dataDir_ + QStringLiteral("/b"),
                                      options_.mode);
    // The index is captured so onEntry knows which station received the entry.
    for (int i = 0; i < 2; ++i) {
        movra::AppController& controller = window(i).controller();
        connect(&controller, &movra::AppController::logEntryReady, this,
                [this, i](LogEntry e) { onEntry(i, e); });
        connect(&controller, &movra::AppController::linkError, this, [this] { ++figures_.frameErrors; });
    }
    // Each station keeps the latest counter value it reported; finishExchange adds the two
    // together.
    connect(&link_.stationA(), &AudioTransport::dropCounterChanged, this,
            [this](quint64 drops) { drops_[0] = drops; });
    connect(&link_.stationB(), &AudioTransport::dropCounterChanged, this,
            [this](quint64 drops) { drops_[1] = drops; });

    // Both first paints, seen from the paint events, start the figures.
    const auto painted = [this] {
        // Both FirstPaint filters call this on their own first paint. It acts only once both have
        // been seen, and the zero-delay timer moves the work out of the event filter.
        if (paintA_->seen() && paintB_->seen())
            QTimer::singleShot(0, this, &WindowSoakRun::onBothPainted);
    };
    paintA_ = std::make_unique<soak::FirstPaint>(painted);
    paintB_ = std::make_unique<soak::FirstPaint>(painted);
    a_->window().installEventFilter(paintA_.get());
    b_->window().installEventFilter(paintB_.get());
    a_->window().showUnlessBlocked();
    b_->window().showUnlessBlocked();
    link_.start();
    // If the paints never arrive, startMs becomes -1 and the exchange starts anyway. A late
    // onBothPainted then sees a nonzero startMs and returns, so the exchange cannot start twice.
    QTimer::singleShot(kPaintGuardMs, this, [this] {
        if (figures_.startMs == 0.0) {
            figures_.startMs = -1.0;
            QTimer::singleShot(kSettleMs, this, &WindowSoakRun::startExchange);
        }
    });
    // Blocks until finishExchange or finishListening quits the loop; only then are the figures
    // complete.
    QCoreApplication::exec();
    return figures_;
}

void WindowSoakRun::onBothPainted()
{
    // Makes a second call a no-op, whether from repeated paints or after the paint guard already
    // started the exchange.
    if (figures_.startMs != 0.0)
        return;
    figures_.startMs = double(startClock_.nsecsElapsed()) / 1e6;
    QTimer::singleShot(kSettleMs, this, &WindowSoakRun::startExchange);
}

void WindowSoakRun::startExchange()
{
    const double stepS = options_.intervalS / 2.0;
    // There is one message per half interval, and at least one. For example, 60 min at a 60 s
    // interval means a 30 s step, so 3600 / 30 = 120 messages, 60 each way.
    total_ = std::max(1, int(std::ceil(options_.minutes * 60.0 / stepS)));
    received_.assign(size_t(total_), 0);
    sentFlags_.assign(size_t(total_), false);
    figures_.rssStartBytes = soak::residentBytes();
    phaseStartSamples_ = link_.samplesCarried();
    phaseStartCpu_ = soak::processCpuSeconds();
    exchanging_ = true;
    probe_->start();
    tick_->start();
    // Message 0 is due at 0 s of audio, so this call sends it now instead of one tick later.
    onTick();
}

void WindowSoakRun::onTick()
{
    const double audioS = exchangeAudioS();
    // While listening, the tick only watches for the end of the listening time.
    if (listening_) {
        if (audioS >= options_.listenMinutes * 60.0)
            finishListening();
        return;
    }
    if (!exchanging_)
        return;
    // Each tick takes at most one hourly sample, when the audio passes the next full hour.
    if (audioS >= double(figures_.rssHourlyBytes.size() + 1) * 3600.0)
        figures_.rssHourlyBytes.push_back(soak::residentBytes());
    // A message is due every half interval, the two windows in turn; one whose turn passed
    // without the window taking it is given up.
    const double stepS = options_.intervalS / 2.0;
    const bool ended = audioS >= options_.minutes * 60.0;
    // Message n is due at n half intervals of audio.
    const bool nextDue = next_ < total_ && audioS >= next_ * stepS;
    // A message still waiting when the next one falls due, or when the exchange ends, is given up
    // and counted as unsent.
    if (current_ >= 0 && (ended || nextDue)) {
        ++figures_.unsent;
        current_ = -1;
    }
    // A waiting message is retried every tick. A new one begins only when none is waiting.
    if (current_ >= 0)
        trySend();
    else if (!ended && nextDue)
        beginMessage();
    // The exchange ends only once no message is waiting, so a given-up message is counted before
    // endExchange adds the ones never begun.
    if (ended && current_ < 0)
        endExchange();
}

void WindowSoakRun::beginMessage()
{
    // The post-increment makes the current message this one and moves next_ past it.
    current_ = next_++;
    trySend();
}

void WindowSoakRun::trySend()
{
    // Even numbers go from A to B, odd numbers from B to A.
    const int sender = current_ % 2;
    // A refused press leaves current_ set, so the next tick tries again until the message's turn
    // passes.
    if (!window(sender).send(callOf(1 - sender), QStringLiteral("SOAK %1").arg(current_))) {
        ++figures_.refusedTries;
        return;
    }
    ++figures_.sent;
    sentFlags_[size_t(current_)] = true;
    current_ = -1;
    // The new generation keeps a pending closeWatchLater from an earlier delivery from closing the
    // watch this send just opened.
    ++watchGeneration_;
    probe_->setWatching(true);
}

void WindowSoakRun::onEntry(int station, const LogEntry& entry)
{
    // A window's own sent messages come through the same signal.
    if (entry.from != callOf(1 - station))
        return;
    // While listening, any entry from the other station counts, without checking its text.
    if (listening_) {
        ++figures_.listenEntries;
        return;
    }
    static const QRegularExpression pattern(QStringLiteral("^SOAK (\\d+)$"));
    const QRegularExpressionMatch match = pattern.match(entry.text);
    // total_ stays 0 until startExchange, so entries arriving before the exchange are ignored.
    if (!match.hasMatch() || total_ == 0)
        return;
    bool ok = false;
    const int index = match.captured(1).toInt(&ok);
    // A message must come from the other window: station 0 accepts only odd numbers and station 1
    // only even numbers.
    if (!ok || index < 0 || index >= total_ || index % 2 != 1 - station)
        return;
    // A repeat arrival counts as duplicated and never as a second delivery.
    if (++received_[size_t(index)] > 1) {
        ++figures_.duplicated;
        return;
    }
    ++figures_.delivered;
    // Message 1 is the first one B sends; the sample is taken when it arrives.
    if (index == 1 && figures_.rssAfterFirstBytes == 0)
        figures_.rssAfterFirstBytes = soak::residentBytes();
    closeWatchLater();
    // While draining, the last outstanding delivery finishes early instead of waiting out
    // lossWaitMs.
    if (draining_ && figures_.delivered >= figures_.sent)
        finishExchange();
}

void WindowSoakRun::closeWatchLater()
{
    // The watch closes one tail after this delivery, unless another send has opened it again in
    // the meantime.
    const quint64 generation = watchGeneration_;
    QTimer::singleShot(kWatchTailMs, this, [this, generation] {
        if (generation == watchGeneration_)
            probe_->setWatching(false);
    });
}

void WindowSoakRun::endExchange()
{
    exchanging_ = false;
    // Messages never begun count as unsent. Moving next_ to total_ keeps any later tick from
    // beginning another.
    figures_.unsent += total_ - next_;
    next_ = total_;
    figures_.exchangeAudioSeconds = exchangeAudioS();
    figures_.exchangeCpuSeconds = soak::processCpuSeconds() - phaseStartCpu_;
    draining_ = true;
    // Because duplicates are kept out of delivered, this holds only when every sent message
    // arrived.
    if (figures_.delivered >= figures_.sent) {
        // Nothing outstanding; the watch tail still runs, so the figures wait for it.
        QTimer::singleShot(kWatchTailMs, this, &WindowSoakRun::finishExchange);
        return;
    }
    // Late arrivals still count for a while after the last message.
    QTimer::singleShot(options_.lossWaitMs, this, &WindowSoakRun::finishExchange);
}

void WindowSoakRun::finishExchange()
{
    // Both a timer and onEntry can call this. draining_ makes every call after the first a no-op.
    if (!draining_)
        return;
    draining_ = false;
    probe_->setWatching(false);
    // The numbers listed are the messages that were sent and never received.
    figures_.lost = figures_.sent - figures_.delivered;
    for (int i = 0; i < total_; ++i) {
        if (sentFlags_[size_t(i)] && received_[size_t(i)] == 0)
            figures_.lostNumbers.push_back(i);
    }
    figures_.stalls = probe_->all();
    figures_.arrivalStalls = probe_->watched();
    figures_.rssEndBytes = soak::residentBytes();
    figures_.captureDrops = drops_[0] + drops_[1];
    // Listening keeps both the tick timer and the link running; only the base of the measurements
    // moves.
    if (options_.listenMinutes > 0.0)
        startListening();
    else
        QCoreApplication::quit();
}

void WindowSoakRun::startListening()
{
    listening_ = true;
    // Resetting the bases makes exchangeAudioS and the CPU figure cover listening alone.
    phaseStartSamples_ = link_.samplesCarried();
    phaseStartCpu_ = soak::processCpuSeconds();
}

void WindowSoakRun::finishListening()
{
    listening_ = false;
    // The tick is stopped first so no tick runs while the link stops and the loop quits.
    tick_->stop();
    figures_.listenAudioSeconds = exchangeAudioS();
    figures_.listenCpuSeconds = soak::processCpuSeconds() - phaseStartCpu_;
    figures_.rssListenEndBytes = soak::residentBytes();
    link_.stop();
    QCoreApplication::quit();
}

} // namespace window_soak
