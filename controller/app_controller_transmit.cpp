// The controller's transmit path: checks, metadata and message id, the build on the worker,
// keying, playback, progress and watchdog, and the end of a transmission with its outcome.
#include "app_controller.h"

#include "app_settings.h"
#include "audio_transport.h"
#include "callsign_rules.h"
#include "cat/cat_client.h"
#include "cat/cat_settings_words.h"
#include "icom_profile.h"
#include "modem_worker.h"
#include "receive_words.h"
#include "srv_client.h"
#include "tci/tci_client.h"
#include "tone_test_plan.h"
#include "transmit_checks.h"
#include "transmit_layout.h"
#include "transmit_metadata.h"
#include "transmit_status_texts.h"
#include "transmit_texts.h"
#include "vox_tones.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTimer>

namespace movra {

void AppController::connectTransmitPath()
{
    connect(worker_, &ModemWorker::txBuilt, this, &AppController::onTxBuilt);
    connect(worker_, &ModemWorker::txBuildFailed, this, &AppController::onTxBuildFailed);
    connect(cat_, &cat::CatClient::pttKeyed, this, &AppController::onCatKeyed);
    connect(cat_, &cat::CatClient::pttLinkLost, this, [this] { onPttLinkLost(false); });
    connect(tci_, &tci::TciClient::connectedChanged, this, [this](bool on) {
        if (!on)
            onPttLinkLost(true);
    });
    catKeyWait_ = new QTimer(this);
    catKeyWait_->setSingleShot(true);
    connect(catKeyWait_, &QTimer::timeout, this, &AppController::onCatKeyed);
    // The rig's share of the wait starts when the key command goes out, not while it queued.
    connect(cat_, &cat::CatClient::pttKeySent, this, [this] {
        if (!heldTxAudio_.empty() && catKeyWait_->isActive())
            catKeyWait_->start(options_.timings.catKeyWaitMs);
    });
}

// --- Before the build ---

QByteArray AppController::buildTxMetadataBlock(const QByteArray& payload) const
{
    const QString pttMode = settings_.pttMode();
    const bool icom = cat_->protocol() == cat::ProtocolIcom;
    const bool catPowerPossible = catPowerControlPossible(
        icom, icomHasPowerControl(cat_->icomProfile()), cat_->yaesuDialect() == cat::YaesuOld);
    TxMetadataInput input;
    input.callerPayload = payload;
    input.nowEpochSeconds = options_.clock.wallMs() / 1000;
    input.rigBandId = rigBandId_;
    input.rigFreqMhz = rigFreqMhz_;
    input.rigModeCode = rigModeCode_;
    input.rigSubmodeCode = rigSubmodeCode_;
    input.pttKind = pttKindCode(pttMode);
    input.powerManaged = txPowerManaged(pttMode, settings_.catManagePower(), catPowerPossible,
                                        settings_.tciManagePower());
    if (rigPowerW_ > 0)
        input.powerW = rigPowerW_;
    else
        input.powerW = pttMode == QLatin1String("tci") ? settings_.tciPowerW() : settings_.catPowerW();
    return buildTxMetadata(input);
}

bool AppController::transmit(const QString& toGiven, quint8 msgClass, quint8 dlg,
                             quint8 textFormat, const QByteArray& payload, const QString& text,
                             const QString& from)
{
    const QString to = normalizeTxRecipient(toGiven);
    if (!worker_ || listenOnly_)
        return false;
    if (isChannelBusy()) {
        emit statusMessage(translatedStatus(TxStatusText::kChannelBusy));
        return false;
    }
    const QString sender = resolveTxSender(from, myCallsign_);
    if (const char* refusal = txAddressRefusal(sender, to, text, dlg)) {
        emit statusMessage(translatedStatus(refusal));
        return false;
    }
    const QString pttMode = settings_.pttMode();
    const bool audioOverTci = settings_.audioOverTci();
    PttPathState ptt;
    ptt.pttTci = pttMode == QLatin1String("tci");
    ptt.tciReady = tci_->isReady();
    ptt.pttCat = pttMode == QLatin1String("cat");
    ptt.catOpen = cat_->isAnyOpen();
    ptt.icomProtocol = cat_->protocol() == cat::ProtocolIcom;
    ptt.catPttByCommand = settings_.catPttMethod() == QLatin1String("cat");
    ptt.icomHasCatPtt = icomHasCatPtt(cat_->icomProfile());
    ptt.catCanPtt = cat_->canPtt();
    ptt.voxTones = txUsesVoxTones(pttMode, audioOverTci);
    ptt.voxLeadAvailable = !ptt.voxTones
                           || !makeToneThenGap(voxToneParamsFrom(settings_), kTxSampleRate).empty();
    if (const char* refusal = txPttRefusal(ptt)) {
        emit statusMessage(translatedStatus(refusal));
        return false;
    }

    // Every check has passed: only now is a message id spent.
    const QByteArray meta = buildTxMetadataBlock(payload);
    lastSentId_ = takeMessageId(settings_);
    if (srvClient_)
        srvClient_->setLastMessageId(messageIdHex(lastSentId_));

    PendingTx tx;
    tx.valid = true;
    tx.reqId = ++txRequestSeq_;
    tx.from = sender;
    tx.to = to;
    tx.text = text;
    tx.msgClass = msgClass;
    tx.dlg = dlg;
    tx.textFormat = textFormat;
    tx.toKind = quint8(callsignPatternKind(to));
    tx.fec = txFec_;
    tx.speed = txSpeed_;
    tx.band = txBand_;
    tx.id = lastSentId_;
    tx.meta = meta;
    tx.visibility = nextTxVisibility_;
    tx.rigMode = rigMode_;
    tx.rigSubmode = rigSubmode_;
    tx.audioOverTci = audioOverTci;
    tx.pttTci = ptt.pttTci;
    tx.pttCat = ptt.pttCat;
    pendingTx_ = tx;

    setTransmitting(true);
    txPttTci_ = tx.pttTci;
    txPttCat_ = tx.pttCat;
    postToWorker([](ModemWorker* w) { w->setRxMuted(true); });
    updateTxBusy();
    const std::vector<uint8_t> binary(meta.cbegin(), meta.cend());
    postToWorker([tx, binary](ModemWorker* w) {
        w->buildTx(tx.reqId, tx.id, tx.msgClass, tx.dlg, tx.textFormat, tx.toKind, tx.fec,
                   tx.speed, tx.band, tx.from, tx.to, binary, tx.text);
    });
    return true;
}

bool AppController::sendTextChecked(const QString& toGiven, const QString& text,
                                    quint8 textFormat, const QString& from, quint8 dlg,
                                    const MessageId* refId)
{
    const QString to = normalizeTxRecipient(toGiven);
    if (txTextTooLong(text, textFormat)) {
        emit statusMessage(translatedStatus(TxStatusText::kTextTooLong));
        return false;
    }
    const QByteArray payload = refId ? referenceIdRecord(*refId) : QByteArray();
    return transmit(to, TxClassText, dlg, textFormat, payload, text, from);
}

// --- The build result and the start of playback ---

LogEntry AppController::sentEntryFor(const std::vector<float>& /*samples*/,
                                     const QByteArray& frame) const
{
    const PendingTx& tx = pendingTx_;
    LogEntry e;
    e.ts = options_.clock.wallMs() / 1000;
    e.from = e.env_from = tx.from;
    e.to = e.env_to = tx.to;
    e.text = tx.text;
    e.type = commandKindOfText(tx.msgClass, tx.dlg, tx.text);
    e.raw_type = tx.msgClass;
    e.dlg = tx.dlg;
    e.addr_type = tx.toKind;
    e.band = bandwidthForBand(tx.band);
    e.bits = bitsForBand(tx.band);
    e.speed = tx.speed;
    e.fec = tx.fec;
    e.text_format = tx.textFormat;
    e.message_id = tx.id;
    e.has_message_id = true;
    e.outgoing = true;
    e.meta_raw = tx.meta;
    e.raw_data = frame;
    e.srv_visibility = tx.visibility;
    e.station = sentStationSnapshots_.share(
        buildSourceMeta(qint64(rigFreqHz_), rigModeText_, rigSubmodeText_));
    return e;
}

void AppController::onTxBuilt(quint64 reqId, std::vector<float> samples, QByteArray frame)
{
    if (!pendingTx_.valid || pendingTx_.reqId != reqId)
        return;
    const PendingTx tx = pendingTx_;
    std::vector<float> lead;
    std::vector<float> tail;
    if (txUsesVoxTones(settings_.pttMode(), tx.audioOverTci)) {
        const VoxToneParams vox = voxToneParamsFrom(settings_);
        lead = makeToneThenGap(vox, kTxSampleRate);
        tail = makeGapThenTone(vox, kTxSampleRate);
    }
    const std::vector<float> audio =
        assembleTxAudio(samples, txLevelFactor(settings_.txLevelPct()), lead, tail,
                        txAppendsCatTail(tx.pttCat, tx.audioOverTci));
    if (tx.pttTci)
        tci_->setPtt(true, tx.audioOverTci);
    if (tx.pttCat) {
        const QString mode = tx.rigMode.isEmpty() ? settings_.opMode() : tx.rigMode;
        const QString submode = tx.rigSubmode.isEmpty() ? settings_.opSubmode() : tx.rigSubmode;
        cat_->setMode(mode.toLower(), submode.toLower());
    }
    sentEntry_ = sentEntryFor(samples, frame);
    nextTxVisibility_.clear();
    sentEntryValid_ = true;
    txExpectedMs_ = txExpectedMs(audio.size());
    emit txActive(true);
    emit linkProgress(0, 1);
    updateTxBusy();
    if (tx.pttCat) {
        // Keyed first: queued rig commands must not delay the key into the preamble.
        heldTxAudio_ = audio;
        // Started first: the key command may go out (pttKeySent) from inside setPtt.
        catKeyWait_->start(options_.timings.catKeySendWaitMs);
        cat_->setPtt(true);
        if (heldTxAudio_.empty() || !transmitting_)
            catKeyWait_->stop();
        return;
    }
    startTxPlayback(audio);
}

void AppController::onCatKeyed()
{
    if (heldTxAudio_.empty() || !pendingTx_.valid)
        return;
    catKeyWait_->stop();
    const std::vector<float> audio = std::move(heldTxAudio_);
    heldTxAudio_.clear();
    startTxPlayback(audio);
}

void AppController::startTxPlayback(const std::vector<float>& audio)
{
    const PendingTx tx = pendingTx_;
    if (!transportStartTransmit(audio.data(), audio.size())) {
        // The output's own reason, when it gave one, says more than this.
        if (audioOutputTrouble_.isEmpty()) {
            setAudioTrouble(audioOutputTrouble_,
                            translatedStatus(TxStatusText::kAudioUnavailable));
        }
        // A failure reported from inside the refused start has already ended the transmission.
        if (transmitting_)
            endBeforeAir(TxEnd::AudioUnavailable, TxStatusText::kAudioUnavailable);
        return;
    }
    // A playback failure reported from inside the start has already ended the transmission.
    if (!transmitting_)
        return;
    if (activeTransport_)
        deviceStatus_.audioOutput = activeTransport_->outputDescription();
    armTxWatchdog();
    emit logEntryReady(sentEntry_);
    peers_->noteCorrespondent(tx.to);
    ++deviceStatus_.transmissions;
    ++deviceStatus_.outboxCount;
    schedulePresenceUpdate();
    // The advanced message id is kept without holding up the start of the frame on the disk.
    settings_.saveInBackground();
    pendingTx_ = PendingTx();
}

void AppController::armTxWatchdog()
{
    if (txWatchdog_)
        txWatchdog_->deleteLater();
    const int interval = options_.timings.txWatchdogFixedMs > 0
                             ? options_.timings.txWatchdogFixedMs
                             : txExpectedMs_ + options_.timings.txWatchdogGraceMs;
    txWatchdog_ = new QTimer(this);
    txWatchdog_->setSingleShot(true);
    txWatchdog_->setInterval(interval);
    connect(txWatchdog_, &QTimer::timeout, this, &AppController::onTxWatchdog);
    txWatchdog_->start();
}

void AppController::onTxWatchdog()
{
    // The output never said the frame was played out (a sound server that hangs, say): it is
    // not known to have reached the air, so it ends as a failed playback, not as a stop, and
    // the message goes back to the operator with the output shown in trouble.
    onPlaybackFailed(tr("the end of the frame was not played in time"));
}

void AppController::onTxBuildFailed(quint64 reqId)
{
    if (!pendingTx_.valid || pendingTx_.reqId != reqId)
        return;
    endBeforeAir(TxEnd::BuildFailed, TxStatusText::kBuildFailed);
}

// A transmission that never went on the air: the frame was not built or playback could not
// start. Nothing is logged, published or counted; the outcome is failed, not sent.
void AppController::endBeforeAir(TxEnd end, const char* statusText)
{
    const MessageId txId = pendingTx_.id;
    heldTxAudio_.clear();
    catKeyWait_->stop();
    releasePtt();
    restoreRigAfterTx();
    pendingTx_ = PendingTx();
    sentEntryValid_ = false;
    postToWorker([](ModemWorker* w) { w->setRxMuted(false); });
    emit txActive(false);
    emit linkProgress(0, 0);
    emit statusMessage(translatedStatus(statusText));
    reportServerTaskResult(txId, txTaskResultWord(end));
    setTransmitting(false);
    updateTxBusy();
    reportTxOutcome(end);
    emit txFinished(false);
}

// --- Playback ---

void AppController::onPlaybackActive(bool active)
{
    if (active)
        setAudioTrouble(audioOutputTrouble_, QString());
    if (toneTestActive_) {
        onToneTestPlayback(active);
        return;
    }
    if (!transmitting_)
        return;
    if (!active) {
        finishTransmission(true);
        return;
    }
    txStartMs_ = elapsed_.elapsed();
    if (!txProgressTimer_) {
        txProgressTimer_ = new QTimer(this);
        txProgressTimer_->setInterval(options_.timings.txProgressMs);
        connect(txProgressTimer_, &QTimer::timeout, this, &AppController::onTxProgressTick);
    }
    txProgressTimer_->start();
}

void AppController::onPlaybackFailed(const QString& reason)
{
    const QString failed = tr("Audio output error: %1").arg(reason);
    emit statusMessage(failed);
    setAudioTrouble(audioOutputTrouble_, failed);
    // A tone test without its audio must not keep the transmitter keyed.
    if (toneTestActive_) {
        toneTest_.phase = ToneTestIdle;
        finishToneTest();
        return;
    }
    if (!transmitting_)
        return;
    // A frame cut off by the output never reached the air whole: failed, not sent.
    if (pendingTx_.valid) {
        endBeforeAir(TxEnd::AudioUnavailable, TxStatusText::kAudioUnavailable);
        return;
    }
    // Marked first: the transport may report the end of playback from inside its stop.
    playbackFailed_ = true;
    emit statusMessage(translatedStatus(TxStatusText::kAudioUnavailable));
    transportStopTransmit();
    finishTransmission(false);
}

void AppController::onTxProgressTick()
{
    emit linkProgress(txProgressPercent(elapsed_.elapsed() - txStartMs_, txExpectedMs_), 1);
}

// --- The end ---

void AppController::releasePtt()
{
    if (txPttTci_) {
        tci_->setPtt(false, false);
        txPttTci_ = false;
    }
    if (txPttCat_) {
        cat_->setPtt(false);
        txPttCat_ = false;
    }
}

void AppController::finishTransmission(bool completed)
{
    if (!transmitting_)
        return;
    heldTxAudio_.clear();
    catKeyWait_->stop();
    if (playbackFailed_)
        endOnAir(TxEnd::AudioUnavailable);
    else if (pttLinkLost_)
        endOnAir(TxEnd::PttLinkLost);
    else if (abortRequested_ || !completed)
        endOnAir(TxEnd::Stopped);
    else
        endOnAir(TxEnd::PlayedOut);
}

// The end of a transmission that reached playback: played out, stopped, or cut off.
void AppController::endOnAir(TxEnd end)
{
    pendingTx_ = PendingTx();
    if (txProgressTimer_)
        txProgressTimer_->stop();
    if (txWatchdog_) {
        txWatchdog_->stop();
        txWatchdog_->deleteLater();
        txWatchdog_ = nullptr;
    }
    postToWorker([](ModemWorker* w) { w->setRxMuted(false); });
    releasePtt();
    restoreRigAfterTx();
    emit txActive(false);
    emit linkProgress(0, 0);
    const bool sent = end == TxEnd::PlayedOut;
    if (publishesSentMessage(end) && sentEntryValid_)
        publishMessage(sentEntry_);
    // The task this transmission carried out, if any; lastSentId_ is this transmission's id.
    reportServerTaskEnd(lastSentId_, sent, sentEntryValid_ ? sentEntry_.ts : 0,
                        txTaskResultWord(end));
    sentEntryValid_ = false;
    // A cut-off playback is a failure, which the listeners tell apart from a stop.
    const bool aborted = end == TxEnd::Stopped;
    abortRequested_ = false;
    playbackFailed_ = false;
    pttLinkLost_ = false;
    // The link settings that waited for the end run only after the key is released.
    setTransmitting(false);
    updateTxBusy();
    reportTxOutcome(end);
    emit srvPublishStateChanged();
    emit txFinished(aborted);
}

// A transmission keyed through a link that dropped would run on unkeyed, or keyed with no way
// to release it, until the watchdog: it ends now. The release is still asked for; the client
// sends it once the link is back.
void AppController::onPttLinkLost(bool viaTci)
{
    if (!transmitting_ || !(viaTci ? txPttTci_ : txPttCat_))
        return;
    if (pendingTx_.valid) {
        endBeforeAir(TxEnd::PttLinkLost, TxStatusText::kPttLinkLost);
        return;
    }
    // Marked first: the transport may report the end of playback from inside its stop.
    pttLinkLost_ = true;
    emit statusMessage(translatedStatus(TxStatusText::kPttLinkLost));
    transportStopTransmit();
    finishTransmission(false);
}

void AppController::stopTransmission()
{
    if (!transmitting_)
        return;
    abortRequested_ = true;
    transportStopTransmit();
    finishTransmission(false);
    emit txAborted(QByteArray(reinterpret_cast<const char*>(lastSentId_.data()),
                              int(lastSentId_.size())));
    emit statusMessage(translatedStatus(TxStatusText::kTransmissionStopped));
    emit linkError();
}

void AppController::reportTxOutcome(TxEnd end)
{
    emit txOutcome(transmissionOutcome(end), txTaskResultWord(end));
}

} // namespace movra
