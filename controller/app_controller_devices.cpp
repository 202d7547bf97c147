// The controller's device side: transport choice and control on the transport's thread,
// transmit mode, rig parameters over TCI or CAT, read-back and supervision.
#include "app_controller.h"

#include "app_settings.h"
#include "audio_io.h"
#include "band_plan.h"
#include "cat/cat_client.h"
#include "cat/cat_modes.h"
#include "cat/cat_settings_words.h"
#include "modem_worker.h"
#include "rig_mode_names.h"
#include "srv_client.h"
#include "tci/tci_audio.h"
#include "tci/tci_client.h"
#include "tci/tci_modulation.h"
#include "thread_bridge.h"

#include <QPointer>
#include <QTimer>

#include <atomic>
#include <cmath>

namespace movra {

namespace {

// Metadata mode code of a rig mode index: SSB 1, AM 2, FM 3, else 0.
quint8 modeMetaCodeOf(int modeIndex)
{
    // Maps index 0 to 1, 1 to 2 and 2 to 3. Index 3, -1 or any other index gives 0.
    return modeIndex >= 0 && modeIndex <= 2 ? quint8(modeIndex + 1) : 0;
}

// Metadata submode code of a 1-based submode position within a mode.
quint8 submodeMetaCodeOf(int modeIndex, int position)
{
    // Position 0 or below means no submode was found, which gives code 0.
    if (position <= 0)
        return 0;
    // For mode 0 the first submode gives 1 and every later one gives 2. For modes 1 and 2
    // positions are capped at 3, so position 5 gives 3.
    if (modeIndex == 0)
        return position == 1 ? 1 : 2;
    if (modeIndex == 1 || modeIndex == 2)
        return quint8(std::min(position, 3));
    return 0;
}

int roundHalfAway(double value)
{
    // std::lround rounds halves away from zero, so 2.5 gives 3 and -2.5 gives -3.
    return int(std::lround(value));
}

} // namespace

// --- Transport choice and control ---

void AppController::postToWorker(std::function<void(ModemWorker*)> call)
{
    // Without a worker the call is dropped silently.
    if (!worker_)
        return;
    // Queued, so the call runs on the worker object's thread and this caller does not wait for it.
    QMetaObject::invokeMethod(worker_, [w = worker_, call = std::move(call)] { call(w); },
                              Qt::QueuedConnection);
}

AudioTransport* AppController::soundCardSide() const
{
    return options_.soundCardStandIn ? options_.soundCardStandIn
                                     : static_cast<AudioTransport*>(audioIo_);
}

void AppController::selectTransport()
{
    activeTransport_ = settings_.audioOverTci() ? static_cast<AudioTransport*>(tciAudio_)
                                                : soundCardSide();
    // The worker gets a guarded pointer, which reads as null if the transport is destroyed before
    // the queued call runs.
    QPointer<AudioTransport> guarded(activeTransport_);
    postToWorker([guarded](ModemWorker* w) { w->setTransport(guarded); });
}

bool AppController::transportStartReceive(QString* failure)
{
    // Without a transport this returns false and leaves receiveStarted_ and captureRate_ as they
    // were.
    if (!activeTransport_)
        return false;
    AudioTransport* transport = activeTransport_;
    struct Outcome {
        std::atomic<bool> ok{false};
        QString failure;
    };
    // Shared ownership keeps the outcome alive for a call that runs after crossThreadWaitMs has
    // run out.
    auto outcome = std::make_shared<Outcome>();
    const bool ran = invokeOnObjectThread(transport, [transport, outcome] {
        // The transport gives its reason by a signal while it starts; caught here, on its thread.
        const QMetaObject::Connection told = QObject::connect(
            transport, &AudioTransport::captureFailed,
            [outcome](const QString& reason) { outcome->failure = reason; });
        outcome->ok.store(transport->startCapture());
        // Disconnected right after startCapture, so later capture failures no longer write into
        // this outcome.
        QObject::disconnect(told);
    }, options_.timings.crossThreadWaitMs, "startCapture");
    // If the wait ran out before the call ran, ok is still false, so receive counts as not started
    // and captureRate_ becomes 0.
    receiveStarted_ = outcome->ok.load();
    captureRate_ = receiveStarted_ ? transport->sampleRate() : 0;
    // A call that ran late may still write the reason: read only one that has run.
    if (!receiveStarted_ && ran && failure)
        *failure = outcome->failure;
    return receiveStarted_;
}

void AppController::watchChosenOutput()
{
    AudioTransport* soundCard = soundCardSide();
    // Over TCI an empty name is passed, so no sound-card output is watched.
    const QString name = settings_.audioOverTci() ? QString() : settings_.audioOutput();
    QMetaObject::invokeMethod(soundCard, [soundCard, name] { soundCard->setWatchedOutput(name); },
                              Qt::QueuedConnection);
}

void AppController::onOutputTrouble(const QString& reason)
{
    // An empty reason means the watched output is present again.
    if (reason.isEmpty()) {
        // Only the trouble this absence set goes: another failure stays until a frame plays.
        if (!outputMissingTrouble_.isEmpty() && audioOutputTrouble_ == outputMissingTrouble_) {
            setAudioTrouble(audioOutputTrouble_, QString());
            emit statusMessage(tr("Audio output restored"));
        }
        outputMissingTrouble_.clear();
        return;
    }
    // A reason of "device gone" gives "Audio output error: device gone". The status message goes
    // out only when it differs from the trouble already shown, so repeated reports are not
    // announced twice.
    outputMissingTrouble_ = tr("Audio output error: %1").arg(reason);
    if (audioOutputTrouble_ != outputMissingTrouble_)
        emit statusMessage(outputMissingTrouble_);
    setAudioTrouble(audioOutputTrouble_, outputMissingTrouble_);
}

// Takes the trouble field by reference, so one helper serves any trouble text. It emits only on a
// real change.
void AppController::setAudioTrouble(QString& trouble, const QString& text)
{
    if (trouble == text)
        return;
    trouble = text;
    emit audioTroubleChanged();
}

void AppController::stopCaptureOn(AudioTransport* transport)
{
    if (!transport)
        return;
    invokeOnObjectThread(transport, [transport] { transport->stopCapture(); },
                         options_.timings.crossThreadWaitMs, "stopCapture");
}

void AppController::transportStopReceive()
{
    if (!activeTransport_)
        return;
    // Waits on the transport's thread for up to crossThreadWaitMs, then marks receive as stopped
    // whatever the outcome.
    stopCaptureOn(activeTransport_);
    receiveStarted_ = false;
}

bool AppController::transportStartTransmit(const float* samples, size_t count)
{
    // Passes count as loopFrom.
    return transportStartTransmit(samples, count, count);
}

bool AppController::transportStartTransmit(const float* samples, size_t count, size_t loopFrom)
{
    if (!activeTransport_)
        return false;
    AudioTransport* transport = activeTransport_;
    // A copy, so that a call that runs after the wait ran out still reads valid samples.
    auto copy = std::make_shared<std::vector<float>>(samples, samples + count);
    // The result is shared for the same reason as the samples. If the wait ran out before the call
    // ran, this returns false.
    auto ok = std::make_shared<std::atomic<bool>>(false);
    invokeOnObjectThread(transport, [transport, copy, ok, loopFrom] {
        ok->store(transport->startPlayback(copy->data(), copy->size(), loopFrom));
    }, options_.timings.crossThreadWaitMs, "startPlayback");
    return ok->load();
}

void AppController::transportStopTransmit()
{
    if (!activeTransport_)
        return;
    AudioTransport* transport = activeTransport_;
    invokeOnObjectThread(transport, [transport] { transport->stopPlayback(); },
                         options_.timings.crossThreadWaitMs, "stopPlayback");
}

// --- Transmit mode and rig parameters ---

void AppController::setTxMode(quint8 fec, quint8 speed, quint8 band)
{
    // Cached here for later reads such as the outbox restore. The worker gets its own copy through
    // a queued call.
    txFec_ = fec;
    txSpeed_ = speed;
    txBand_ = band;
    postToWorker([fec, speed, band](ModemWorker* w) { w->setTxMode(fec, speed, band); });
}

bool AppController::pttModeIs(const char* word) const
{
    // Comparison ignores case and surrounding spaces, so " TCI " matches "tci".
    return settings_.pttMode().trimmed().toLower() == QLatin1String(word);
}

bool AppController::applyRigParams(quint64 hz, const QString& mode, const QString& submode)
{
    // TCI path: nothing is sent unless the client is ready. Drive is sent as a percentage, and
    // rigPowerW_ records the configured watts.
    if (pttModeIs("tci")) {
        if (!tci_->isReady()) {
            emit statusMessage(tr("TCI not connected \u2014 parameters not sent"));
            return false;
        }
        tci_->setVfo(hz);
        tci_->setModulation(tci::toTciModulation(mode, submode));
        if (settings_.tciManagePower()) {
            tci_->setDrive(rigPowerPercent());
            setRigPowerWatts(settings_.tciPowerW());
        }
        return true;
    }
    if (!pttModeIs("cat"))
        return false;
    // Refuses in this order: COM port closed for CAT control, neither CAT nor rigctld configured,
    // then rigctld not connected. Each refusal reports a status and returns false.
    const int link = cat::parseRigControl(settings_.catLinkMethod());
    if (link == cat::RigControlCat && !cat_->isCatOpen()) {
        emit statusMessage(tr("CAT: COM port not open \u2014 frequency/mode not sent"));
        return false;
    }
    if (link != cat::RigControlCat && link != cat::RigControlRigctld) {
        emit statusMessage(tr("CAT control is not configured \u2014 frequency/mode not sent"));
        return false;
    }
    if (link == cat::RigControlRigctld && !cat_->isRigctldConnected()) {
        emit statusMessage(tr("CAT rigctld not connected \u2014 frequency/mode not sent"));
        return false;
    }
    cat_->setFrequency(hz);
    cat_->setMode(mode, submode);
    // Power is not sent to an old-dialect Yaesu or to an Icom profile without power control, even
    // when power management is on.
    const bool oldYaesu = cat_->protocol() == cat::ProtocolYaesu && cat_->yaesuDialect() == cat::YaesuOld;
    const bool icomWithoutPower = cat_->protocol() == cat::ProtocolIcom && !icomHasPowerControl(cat_->icomProfile());
    if (settings_.catManagePower() && !oldYaesu && !icomWithoutPower) {
        cat_->setPower(settings_.catPowerW());
        setRigPowerWatts(settings_.catPowerW());
    }
    return true;
}

int AppController::rigPowerPercent() const
{
    // The maximum is at least 1, which avoids dividing by zero. With 40 W of 100 W the drive is
    // 40. With 30 W of 70 W it is 42.86, which rounds to 43.
    const int maxW = std::max(1, settings_.tciPowerMaxW());
    const int watts = std::clamp(settings_.tciPowerW(), 1, maxW);
    return std::clamp(roundHalfAway(watts * 100.0 / maxW), 0, 100);
}

int AppController::catState() const
{
    return int(cat_->state());
}

int AppController::tciState() const
{
    return int(tci_->state());
}

// --- Read-back ---

void AppController::onRigFrequencyRead(quint64 hz)
{
    // A zero reading is ignored, keeping the last known frequency.
    if (hz == 0)
        return;
    rigFreqHz_ = hz;
    emit rigFreqChanged(hz);
    syncRigState();
}

void AppController::onTciVfoChanged(int receiver, int channel, quint64 hz)
{
    // Only the main VFO counts as the rig's frequency.
    if (isMainVfo(receiver, channel))
        onRigFrequencyRead(hz);
}

void AppController::announceMode(bool known, const QString& mode, const QString& submode)
{
    // An unrecognised mode clears both texts, so the announced mode is empty rather than stale.
    rigModeText_ = known ? mode : QString();
    rigSubmodeText_ = known ? submode : QString();
    emit rigModeChanged(rigModeText_, rigSubmodeText_);
    syncRigState();
}

void AppController::onCatModeRead(int code)
{
    QString mode;
    QString submode;
    const bool known = cat::rigModeToApp(cat_->protocol(), code, &mode, &submode, cat_->yaesuDialect());
    announceMode(known, mode, submode);
}

void AppController::onTciModulationChanged(int receiver, const QString& modulation)
{
    if (!isMainTrx(receiver))
        return;
    QString mode;
    QString submode;
    const bool known = tci::fromTciModulation(modulation, &mode, &submode);
    announceMode(known, mode, submode);
}

void AppController::onCatPowerRead(int watts)
{
    // Non-positive readings are ignored.
    if (watts <= 0)
        return;
    emit rigPowerChanged(watts);
    setRigPowerWatts(watts);
}

void AppController::onTciDriveChanged(int receiver, int percent)
{
    if (!isMainTrx(receiver))
        return;
    // Converts percent back to watts. 43 % of 70 W is 30.1, which gives 30 W. 0 % gives 0 and is
    // ignored.
    const int maxW = std::max(1, settings_.tciPowerMaxW());
    const int watts = std::clamp(roundHalfAway(percent * double(maxW) / 100.0), 0, maxW);
    if (watts <= 0)
        return;
    emit rigPowerChanged(watts);
    setRigPowerWatts(watts);
}

void AppController::syncRigState()
{
    // Until a frequency has been read, the stored rig state keeps its previous values.
    if (rigFreqHz_ == 0)
        return;
    const int modeIndex = rigModeIndex(rigModeText_);
    // For example, 14074000 Hz is stored as 14.074 MHz, with its band looked up from the Hz value.
    setRigState(bandForFrequency(qint64(rigFreqHz_)), double(rigFreqHz_) / 1e6, rigModeText_,
                modeMetaCodeOf(modeIndex),
                submodeMetaCodeOf(modeIndex, rigSubmodePosition(modeIndex, rigSubmodeText_)),
                rigSubmodeText_);
}

void AppController::setRigState(int bandId, double freqMhz, const QString& mode, quint8 modeCode,
                                quint8 submodeCode, const QString& submode)
{
    rigBandId_ = bandId;
    rigFreqMhz_ = freqMhz;
    rigMode_ = mode;
    rigModeCode_ = modeCode;
    rigSubmodeCode_ = submodeCode;
    rigSubmode_ = submode;
}

void AppController::clearRigReadback()
{
    // With the frequency at 0, syncRigState does nothing until the next reading.
    rigFreqHz_ = 0;
    rigModeText_.clear();
    rigSubmodeText_.clear();
}

void AppController::setRigPowerWatts(int watts)
{
    // Negative values are stored as 0.
    rigPowerW_ = std::max(0, watts);
}

void AppController::onCatStateChanged(int state)
{
    emit catStateChanged(state);
    // On connecting in CAT mode, pushes the operating frequency (a negative one becomes 0) and the
    // lower-cased mode and submode.
    if (state == cat::CatClient::Connected && pttModeIs("cat")) {
        applyRigParams(quint64(std::max<qint64>(0, settings_.opFreqHz())), settings_.opMode().toLower(),
                       settings_.opSubmode().toLower());
        emit catParamsApplied();
    }
    // Presence is announced after every CAT state change, not only on connect.
    sendPresence(true);
}

// --- Supervision ---

bool AppController::tciInUse() const
{
    return pttModeIs("tci") || settings_.audioOverTci();
}

void AppController::superviseTci()
{
    // The supervision timer stops itself once TCI is neither the PTT path nor the audio path.
    if (!tciInUse()) {
        tciSuperviseTimer_->stop();
        return;
    }
    // Acts only when fully disconnected, so a connection in progress is left alone.
    if (tci_->state() != tci::TciClient::Disconnected)
        return;
    // Remembers the host and port that were used for this attempt.
    lastTciHost_ = settings_.tciHost().trimmed();
    lastTciPort_ = quint16(settings_.tciPort());
    tci_->connectTo(lastTciHost_, lastTciPort_, settings_.tciSecure());
}

void AppController::reconnectCat()
{
    if (!pttModeIs("cat")) {
        catReconnectTimer_->stop();
        return;
    }
    const int method = cat::parsePttMethod(settings_.catPttMethod());
    const int link = cat::parseRigControl(settings_.catLinkMethod());
    const int pttLine = cat::parsePttLine(settings_.catPttLine());
    // The COM port is wanted for PTT by line or by CAT, or for CAT rig control.
    const bool wantCat = method == cat::PttByLine || method == cat::PttByCat || link == cat::RigControlCat;
    if (wantCat && !cat_->isCatOpen()) {
        cat_->logLine(QStringLiteral("RECONNECT %1").arg(settings_.catPort()));
        cat_->openCat(settings_.catPort(), settings_.catBaud(), pttLine);
    }
    // A separate PTT port is opened only for that PTT method, and only when it is closed.
    if (method == cat::PttBySeparatePort && !cat_->isPttPortOpen()) {
        cat_->logLine(QStringLiteral("RECONNECT %1 (ptt)").arg(settings_.catPttPort()));
        cat_->openPttPort(settings_.catPttPort(), settings_.catPttBaud(), pttLine);
    }
    const bool wantRigctld = method == cat::PttByRigctld || link == cat::RigControlRigctld;
    const QString host = settings_.catRigctldHost().trimmed();
    // An empty rigctld host skips the attempt even when rigctld is wanted.
    if (wantRigctld && !host.isEmpty() && cat_->isRigctldDisconnected()) {
        cat_->logLine(QStringLiteral("RECONNECT rigctld %1:%2").arg(host).arg(settings_.catRigctldPort()));
        cat_->connectRigctld(host, settings_.catRigctldPort());
    }
}

void AppController::pollCat()
{
    // No polling during a transmission.
    if (!transmitting_)
        cat_->poll();
}

} // namespace movra
