// The controller's receive path: modem events drive the channel state, the busy reason and
// the counters; each decoded frame becomes a log entry and runs through the correspondents'
// sessions, the per-frame work and the automatic machines; a supervision tick releases
// frames that never end and sessions that went quiet.
#include "app_controller.h"

#include "app_settings.h"
#include "auto_io.h"
#include "band_options.h"
#include "callsign_rules.h"
#include "display_time_zone.h"
#include "fec_table.h"
#include "modem_worker.h"
#include "notify_sound.h"
#include "protocol_words.h"
#include "receive_words.h"
#include "signal_figures.h"
#include "speed_label.h"
#include "srv_client.h"
#include "tci/tci_audio.h"
#include "wav_recorder.h"

#include <QDateTime>
#include <QTimer>

namespace movra {

namespace {

// Values of ModemEvent::kind; kind 2 and any other unnamed kind fall to the default branch of
// onModemEvent and count as a frame error.
constexpr int kEventHeader = 0;
constexpr int kEventFrame = 1;
constexpr int kEventPreamble = 3;
constexpr int kEventNotOurs = 4;
// Throttles carrierMarginChanged: with the last emit at 1000 ms, a status at 1150 ms only updates
// deviceStatus_, and one at 1200 ms emits again.
constexpr qint64 kMarginEmitGapMs = 200;
// When the squelch is open and no status has arrived for longer than this, the supervision tick
// closes it as if the modem had reported it closed.
constexpr qint64 kSquelchSilentMs = 2000;


} // namespace

void AppController::connectReceivePath()
{
    // peers_ is built before any signal is connected, because onModemEvent (through handleFrame)
    // and onSupervisionTick dereference it without a null check.
    peers_ = std::make_unique<PeerSessions>(settings_, peerSessionHooks());
    connect(worker_, &ModemWorker::eventReady, this, &AppController::onModemEvent);
    connect(worker_, &ModemWorker::statusChanged, this, &AppController::onModemStatus);
    connect(worker_, &ModemWorker::rxProgress, this, &AppController::onRxProgress);
    connect(worker_, &ModemWorker::rxDumpOpened, this, &AppController::onRxDumpOpened);
    connect(worker_, &ModemWorker::rxDumpStats, this, &AppController::onRxDumpStats);
    connect(noFrameTimer_, &QTimer::timeout, this, &AppController::releaseChannelNoFrame);
    connect(squelchReleaseTimer_, &QTimer::timeout, this, &AppController::releaseHoldAfterSquelch);
    connect(supervisionTimer_, &QTimer::timeout, this, &AppController::onSupervisionTick);
    // The flag mirrors the auto-QSO signal so the responder's autoQsoRunning hook can read it
    // directly.
    connect(this, &AppController::autoQsoActiveChanged, this, [this](bool on) { autoQsoRunning_ = on; });
    // The dump-statistics timer may be absent, so it is only wired when it exists.
    if (dumpStatsTimer_)
        connect(dumpStatsTimer_, &QTimer::timeout, this, &AppController::onRxDumpTimer);
    // Raw transceiver audio is dumped only in debug mode; received blocks are never flagged as
    // zeros.
    if (debug_) {
        connect(tciAudio_, &tci::TciAudio::rawRx, this,
                [this](const std::vector<float>& mono) { writeTciAudioDump(true, mono, false); });
        connect(tciAudio_, &tci::TciAudio::rawTx, this,
                [this](const std::vector<float>& block, bool zeros) { writeTciAudioDump(false, block, zeros); });
    }
}

// Every hook is a lambda capturing this, so PeerSessions reaches the controller's clock, rig state
// and signals only through these and must not outlive the controller.
PeerSessionHooks AppController::peerSessionHooks()
{
    PeerSessionHooks h;
    // Session timing uses the monotonic elapsed timer, while epochSecs gives wall-clock seconds
    // for stamps that leave the program.
    h.nowMs = [this] { return elapsed_.elapsed(); };
    h.epochSecs = [this] { return options_.clock.wallMs() / 1000; };
    h.rigSnapshot = [this] { return RigSnapshot{rigBandId_, rigFreqMhz_, rigMode_, rigPowerW_}; };
    h.pairStatusChanged = [this](const QString& call, PairStatus st) { emit pairStatusChanged(call, st); };
    h.sessionEvent = [this](const QString& call, const QString& kind, const QString& detail) {
        emit sessionEvent(call, kind, detail);
    };
    h.peerReportUpdated = [this](const QString& call, const QMap<QString, QString>& fields) {
        emit peerReportUpdated(call, fields);
    };
    h.qsoCompleted = [this](const QsoInfo& info) { emit qsoCompleted(info); };
    h.correspondentHeard = [this](const QString& call) { emit correspondentHeard(call); };
    h.statusMessage = [this](const QString& text) { emit statusMessage(text); };
    h.modeRevertCancelled = [this](const QString& call) { cancelModeRevert(call); };
    // Completed contacts reach the auto-QSO machine only when one exists.
    h.contactCompleted = [this](const QString& call) {
        if (autoQso_)
            autoQso_->contactCompleted(call);
    };
    return h;
}

// --- Modem events ---

void AppController::onModemEvent(const ModemEvent& event)
{
    // Three flags model the channel: acquisitionSeen_ (a tone was heard and a header is awaited,
    // guarded by noFrameTimer_), frameInProgress_ (a header or progress report started a frame),
    // and holdAfterFrame_ (a foreign or failed frame keeps the channel held until the squelch
    // closes and squelchReleaseTimer_ fires, or the next header or frame arrives). Every branch
    // ends in updateTxBusy so the busy state follows them.
    switch (event.kind) {
    case kEventPreamble:
        emit statusMessage(tr("Acquisition tone detected"));
        // During a hold a new tone still shows its status message but neither arms acquisition nor
        // starts the no-frame timer.
        if (holdAfterFrame_)
            return;
        acquisitionSeen_ = true;
        // If no header or progress report stops this timer first, releaseChannelNoFrame drops the
        // acquisition.
        noFrameTimer_->start();
        updateTxBusy();
        return;
    case kEventHeader: {
        holdAfterFrame_ = false;
        acquisitionSeen_ = false;
        frameInProgress_ = true;
        progressSeen_ = false;
        noFrameTimer_->stop();
        ++deviceStatus_.detects;
        // The symbol time comes from the speed byte and also sets the supervision timeout of a
        // frame whose progress stops: max(10000, unitMs_ × 60), e.g. 250 ms gives 15000 ms.
        unitMs_ = quint32(symbolMsForSpeed(event.mode[2]));
        deviceStatus_.detectSymbolMs = qint32(unitMs_);
        deviceStatus_.detectBand = event.mode[3];
        deviceStatus_.detectFec = event.mode[1];
        deviceStatus_.freqOffsetHz = event.freqOffsetHz;
        // The start time and expected length let supervision end a frame that sends no progress
        // reports.
        frameStartMs_ = elapsed_.elapsed();
        expectedFrameMs_ = expectedFrameMs(event.mode);
        emit statusMessage(tr("Detect: %1, %2, %3")
                               .arg(speedLabel(int(unitMs_)), bandOptionLabel(event.mode[3]),
                                    fecNameAt(fecIndexOfCode(event.mode[1]))));
        updateTxBusy();
        return;
    }
    case kEventFrame: {
        holdAfterFrame_ = false;
        acquisitionSeen_ = false;
        noFrameTimer_->stop();
        ++deviceStatus_.framesOk;
        ++deviceStatus_.inboxCount;
        deviceStatus_.freqOffsetHz = event.freqOffsetHz;
        lastWeakTones_ = event.weakTones;
        lastDataTones_ = event.dataTones;
        frameInProgress_ = false;
        progressSeen_ = false;
        frameStartMs_ = 0;
        // A frame heard without noise reads beyond any report: the message shows the bound.
        const double snr = isMeasuredSnr(event.snrDb) ? boundedSnrDb(event.snrDb) : event.snrDb;
        emit statusMessage(tr("Frame ok: SNR %1 dB").arg(snr, 0, 'f', 1));
        handleFrame(event);
        // The progress display is reset only when not transmitting, so a running transmission's
        // progress is not overwritten.
        if (!transmitting_)
            emit linkProgress(0, 0);
        updateTxBusy();
        return;
    }
    case kEventNotOurs:
        // Unlike the default branch, frameInProgress_ and frameStartMs_ are left as they were, so
        // a started frame can still be ended by supervision.
        holdAfterFrame_ = true;
        acquisitionSeen_ = false;
        ++deviceStatus_.framesError;
        noFrameTimer_->stop();
        schedulePresenceUpdate();
        emit statusMessage(tr("Not our frame — channel released"));
        updateTxBusy();
        return;
    // Any other kind is a failed frame: the frame state is cleared, the channel is held and
    // linkError is raised.
    default:
        ++deviceStatus_.framesError;
        schedulePresenceUpdate();
        frameInProgress_ = false;
        progressSeen_ = false;
        frameStartMs_ = 0;
        holdAfterFrame_ = true;
        acquisitionSeen_ = false;
        noFrameTimer_->stop();
        emit statusMessage(tr("Frame error"));
        emit linkError();
        if (!transmitting_)
            emit linkProgress(0, 0);
        updateTxBusy();
        return;
    }
}

void AppController::releaseChannelNoFrame()
{
    // A header, a completed frame or a progress report may already have cleared acquisition before
    // a queued timeout runs.
    if (!acquisitionSeen_)
        return;
    acquisitionSeen_ = false;
    emit statusMessage(tr("No frame — channel released"));
    updateTxBusy();
}

void AppController::releaseHoldAfterSquelch()
{
    // The hold is released only when the squelch is still closed once the timer fires, and only
    // when a hold is actually active.
    if (squelchIsOpen_ || !holdAfterFrame_)
        return;
    holdAfterFrame_ = false;
    updateTxBusy();
}

void AppController::onModemStatus(double snrDb, int squelchOpen, double level, double carrierMarginDb,
                                   double floorDb, int floorValid, int calibrated)
{
    // lastStatusMs_ feeds the supervision tick's check for a silent modem.
    const qint64 now = elapsed_.elapsed();
    lastStatusMs_ = now;
    if (now - lastMarginEmitMs_ >= kMarginEmitGapMs) {
        lastMarginEmitMs_ = now;
        emit carrierMarginChanged(carrierMarginDb);
    }
    deviceStatus_.snrEstimateDb = snrDb;
    deviceStatus_.levelRms = level;
    deviceStatus_.carrierMarginDb = carrierMarginDb;
    deviceStatus_.squelchOpen = squelchOpen != 0;
    // Without a valid floor the last valid noise floor and calibration stay in deviceStatus_.
    if (floorValid != 0) {
        deviceStatus_.noiseFloorDb = floorDb;
        deviceStatus_.squelchCalibrated = calibrated;
        deviceStatus_.floorValid = true;
    }
    const bool open = squelchOpen != 0;
    // Only an edge of the squelch matters: opening stops the release timer, closing starts it, so
    // a hold ends only after the squelch stays closed for the whole timer interval.
    if (open == squelchIsOpen_)
        return;
    squelchIsOpen_ = open;
    if (open)
        squelchReleaseTimer_->stop();
    else
        squelchReleaseTimer_->start();
    emit this->squelchOpen(squelchIsOpen_);
}

void AppController::onRxProgress(int percent)
{
    frameInProgress_ = true;
    // A negative percent still marks a frame as running, but without progressSeen_; supervision
    // then judges it by its expected length instead of by progress silence.
    progressSeen_ = percent >= 0;
    lastProgressMs_ = elapsed_.elapsed();
    // A progress report proves a frame is under way, so the wait for a header ends.
    if (acquisitionSeen_) {
        acquisitionSeen_ = false;
        noFrameTimer_->stop();
    }
    if (!transmitting_)
        emit linkProgress(percent, 2);
    updateTxBusy();
}

void AppController::updateTxBusy()
{
    const bool nowBusy = isChannelBusy();
    // The reason is recomputed on every call, by priority: 0 when idle, 3 for a transmission or
    // tone test, 2 for a frame being received, and 1 for any other cause of a busy channel.
    deviceStatus_.busyReason = !nowBusy ? 0
                               : (transmitting_ || toneTestActive_) ? 3
                               : frameInProgress_ ? 2
                                                  : 1;
    // txBusyChanged is emitted only when the busy state changes.
    if (nowBusy == busy_)
        return;
    busy_ = nowBusy;
    emit txBusyChanged(busy_);
}

// --- One decoded frame ---

void AppController::handleFrame(const ModemEvent& event)
{
    // The entry is stamped in wall-clock seconds and carries a shared snapshot of this station's
    // metadata.
    const QJsonObject station = heardStationSnapshots_.share(buildSourceMeta(0, QString(), QString()));
    LogEntry entry = logEntryFromEvent(event, options_.clock.wallMs() / 1000, station);
    // Frames without quality figures leave the last SNR and symbol error rate untouched, for
    // reports and for the device status.
    if (entry.has_quality) {
        lastSnrDb_ = entry.snr_db;
        lastSer_ = entry.ser;
        deviceStatus_.lastSnrDb = entry.snr_db;
        deviceStatus_.lastSer = entry.ser;
    }
    const QString from = entry.from;
    // The sender is noted before dispatch, so the session machinery knows it before the frame's
    // protocol is processed.
    peers_->noteHeard(from);
    if (entry.has_quality)
        peers_->noteQuality(from, entry.snr_db, entry.ser);
    // The callback captures entry by reference; this holds because dispatchIncoming calls it
    // synchronously before returning.
    dispatchIncoming(event, [this, &entry, &event](bool awaitsReply) {
        runFrameCallback(entry, event, awaitsReply);
    });
}

bool AppController::dispatchIncoming(const ModemEvent& event, const std::function<void(bool)>& callback)
{
    const QString from = text8(event.from);
    const QString to = text8(event.to);
    // The frame reaches the sessions before awaitsReply is computed, so that test sees whatever
    // pending requests this frame leaves for the sender.
    peers_->notePeerFrame(event);
    peers_->processPeerProtocol(event);
    // awaitsReply needs a non-empty sender, a recipient matching my callsign pattern and a request
    // from the sender still pending.
    const bool awaitsReply = !from.isEmpty() && callsignMatchesPattern(to, myCallsign_)
                             && peers_->hasPendingRequest(from);
    if (callback)
        callback(awaitsReply);
    // The responder and the auto-QSO machine run after the callback, so the frame is logged before
    // either reacts to it.
    handleAutoResponder(event);
    handleAutoQso(event);
    // The sender's session deadline is refreshed last, after everything the frame triggered.
    peers_->refreshDeadline(from);
    return awaitsReply;
}

void AppController::runFrameCallback(LogEntry& entry, const ModemEvent& event, bool awaitsReply)
{
    const QString& from = entry.from;
    const QString& to = entry.to;
    // A frame is direct when its recipient matches my callsign pattern and is not the "*"
    // recipient.
    const bool direct = callsignMatchesPattern(to, myCallsign_) && to != QLatin1String("*");
    if (event.msgClass == 2 && !entry.command_error && direct) {
        const QString t = entry.text.trimmed();
        // Text "X reboot" emits the command "reboot", and a lone "X" emits an empty one; "XY" is
        // not a command.
        if (t.startsWith(QLatin1Char('X')) && (t.size() == 1 || t.at(1) == QLatin1Char(' ')))
            emit extCommandReceived(from, t.mid(1).trimmed());
    }
    // The flag is set before the entry is emitted, published and written to the inbox, so every
    // consumer sees it.
    entry.awaits_reply = awaitsReply;
    peers_->noteCorrespondent(from);
    emit logEntryReady(entry);
    publishMessage(entry);
    schedulePresenceUpdate();
    emit srvPublishStateChanged();
    autoIo_->writeInbox(entry);
    emit peerUpdated(from, entry.snr_db, entry.ser);
    // The notification sound plays only for frames addressed directly to this station.
    if (direct)
        playNotifySound(notifySound(), settings_);
}

// --- Supervision ---

void AppController::onSupervisionTick()
{
    peers_->superviseSessions();
    const qint64 now = elapsed_.elapsed();
    // Example: last status at 5000 ms and a tick at 7100 ms: 2100 exceeds 2000, so the squelch is
    // closed and the release timer started, the same as a closing edge in onModemStatus.
    if (squelchIsOpen_ && now - lastStatusMs_ > kSquelchSilentMs) {
        squelchIsOpen_ = false;
        squelchReleaseTimer_->start();
        emit squelchOpen(false);
    }
    // Receive supervision pauses while transmitting.
    if (frameInProgress_ && !transmitting_) {
        if (progressSeen_) {
            // Example: unitMs_ 100 gives max(10000, 6000) = 10000 ms; with the last progress at
            // 20000 ms, a tick at 30500 ms ends the frame and resets the modem's receiver.
            if (qMax<qint64>(10000, qint64(unitMs_) * 60) < now - lastProgressMs_) {
                frameInProgress_ = false;
                progressSeen_ = false;
                resetModemRx();
                emit linkProgress(0, 0);
            }
        } else if (expectedFrameMs_ > 0 && expectedFrameMs_ < now - frameStartMs_) {
            frameInProgress_ = false;
            resetModemRx();
            emit linkProgress(0, 0);
        }
    }
    updateTxBusy();
}

void AppController::resetModemRx()
{
    // The reset runs on the worker through postToWorker, not on the controller's thread.
    postToWorker([](ModemWorker* w) { w->resetRx(); });
}

// --- Debug dumps ---

void AppController::onRxDumpTimer()
{
    // Both requests go in one posted call; their answers come back through the worker's signals.
    postToWorker([](ModemWorker* w) {
        w->requestRxDumpStats();
        w->requestRxDebug();
    });
}

void AppController::onRxDumpOpened(bool ok, const QString& path)
{
    // The path is shown relative to the application directory.
    const QString shown = appDirRelativeFilePath(path);
    emit statusMessage(ok ? tr("RX dump enabled: %1").arg(shown) : tr("RX dump: cannot open %1").arg(shown));
}

void AppController::onRxDumpStats(double peak, double rms, double clipPct, quint64 /*samples*/)
{
    emit statusMessage(tr("RX dump: peak %1, RMS %2, clips %3%")
                           .arg(QString::number(peak, 'f', 3), QString::number(rms, 'f', 3),
                                QString::number(clipPct, 'f', 2)));
    // Peak and clip share are kept in the device status; the RMS is only shown in the message.
    deviceStatus_.dumpPeak = peak;
    deviceStatus_.dumpClipPct = clipPct;
}

void AppController::writeTciAudioDump(bool rx, const std::vector<float>& samples, bool zeros)
{
    // Direction picks the recorder and the text log; a missing or closed recorder skips only the
    // samples.
    WavRecorder* wav = rx ? tciAudioRxDump_.get() : tciAudioTxDump_.get();
    QFile& log = rx ? tciAudioRxLog_ : tciAudioTxLog_;
    if (wav && wav->isOpen())
        wav->write(samples.data(), samples.size());
    if (!log.isOpen())
        return;
    // One line per audio block, stamped in the display time zone.
    const QString line = QStringLiteral("[%1]>>%2 len=%3 rate=%4 fmt=float32 ch=1%5\n")
                             .arg(nowInDisplayZone().toString(QStringLiteral("HH:mm:ss.zzz")),
                                  rx ? QStringLiteral("RX") : QStringLiteral("TX"))
                             .arg(samples.size())
                             .arg(12000)
                             .arg(zeros ? QStringLiteral(" [zeros]") : QString());
    log.write(line.toUtf8());
    const qint64 wall = options_.clock.wallMs();
    // The log is flushed at most once per wall-clock second, not after every block.
    if (wall - tciAudioLogFlushMs_ >= 1000) {
        tciAudioLogFlushMs_ = wall;
        log.flush();
    }
}

QString AppController::lastMessageIdHex() const
{
    const quint64 counter = settings_.messageIdCounter();
    // A counter of 0 yields an empty string; otherwise the id is packed from counter − 1, e.g. a
    // counter of 5 gives the id packed from 4.
    return counter == 0 ? QString() : messageIdHex(packMessageId(counter - 1));
}

} // namespace movra
