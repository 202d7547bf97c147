// Keeping receive running: once the station means to listen it either hears, or tells the
// operator why not and tries again until it does, whatever stopped the capture.
#include "app_controller.h"

#include "app_settings.h"
#include "audio_transport.h"
#include "tci/tci_audio.h"
#include "tci/tci_client.h"

#include <QTimer>

namespace movra {

bool AppController::startReceive()
{
    // Reapplying the audio settings from here must not start capture a second time.
    startingReceive_ = true;
    applyAudioSettings();
    startingReceive_ = false;
    const bool overTci = activeTransport_ == tciAudio_;
    emit statusMessage(overTci ? tr("Audio source: TCI") : tr("Audio source: sound card"));
    if (captureState_ == CaptureState::Off)
        captureFailureTold_ = false;
    return tryCapture();
}

void AppController::stopReceive()
{
    transportStopReceive();
    captureState_ = CaptureState::Off;
    captureRestartTimer_->stop();
    captureFailureTold_ = false;
    setAudioTrouble(audioInputTrouble_, QString());
}

bool AppController::tryCapture()
{
    const bool overTci = activeTransport_ == tciAudio_;
    QString failure;
    if (!transportStartReceive(&failure)) {
        const QString told = overTci ? tr("TCI audio unavailable") : tr("Audio input device unavailable");
        noteCaptureDown(told, failure.isEmpty() ? told : tr("Audio input error: %1").arg(failure));
        return false;
    }
    if (awaitingTciLink()) {
        noteCaptureDown(tr("TCI audio unavailable"), tr("Audio input error: %1").arg(tciLinkDownText()));
        return false;
    }
    noteCaptureRunning();
    return true;
}

void AppController::noteCaptureRunning()
{
    const bool wasDown = captureState_ == CaptureState::Retrying;
    captureState_ = CaptureState::Running;
    captureRestartTimer_->stop();
    captureFailureTold_ = false;
    setAudioTrouble(audioInputTrouble_, QString());
    lastCaptureInput_ = settings_.audioInput();
    deviceStatus_.audioInput = activeTransport_->inputDescription();
    if (worker_)
        warmup_->begin();
    if (wasDown)
        emit statusMessage(tr("Audio input restored"));
}

void AppController::noteCaptureDown(const QString& told, const QString& trouble)
{
    // The event log has the outage once; the warning follows the latest reason.
    if (captureState_ != CaptureState::Retrying) {
        captureState_ = CaptureState::Retrying;
        emit statusMessage(told);
    }
    setAudioTrouble(audioInputTrouble_, trouble);
    // TCI audio comes with its link: the TCI supervision reconnects it and READY finishes the
    // start, so a timer of its own here would only start the stream twice.
    if (awaitingTciLink())
        captureRestartTimer_->stop();
    else if (!captureRestartTimer_->isActive())
        captureRestartTimer_->start();
}

void AppController::retryCapture()
{
    if (captureState_ != CaptureState::Retrying) {
        captureRestartTimer_->stop();
        return;
    }
    if (awaitingTciLink())
        return;
    tryCapture();
}

bool AppController::awaitingTciLink() const
{
    return receiveStarted_ && activeTransport_ == tciAudio_ && !tci_->isReady();
}

void AppController::onCaptureLost(AudioTransport* transport, const QString& reason)
{
    // A loss reported by a transport no longer in use, or while not running, is old.
    if (transport != activeTransport_ || captureState_ != CaptureState::Running)
        return;
    receiveStarted_ = false;
    captureFailureTold_ = true;
    const QString lost = tr("Audio input lost: %1").arg(reason);
    noteCaptureDown(lost, lost);
}

void AppController::onCaptureFailed(const QString& reason)
{
    // Attempts go on every few seconds while the input is away; its reason is told once.
    if (captureFailureTold_)
        return;
    captureFailureTold_ = true;
    emit statusMessage(tr("Audio input error: %1").arg(reason));
}

void AppController::onTciReadyForAudio()
{
    // A station that stopped listening stays deaf, whenever its link comes back.
    if (!settings_.audioOverTci() || captureState_ == CaptureState::Off)
        return;
    if (!receiveStarted_)
        startReceive();
    else if (captureState_ == CaptureState::Retrying && activeTransport_ == tciAudio_)
        noteCaptureRunning(); // the client asked for the stream again with its READY burst
}

void AppController::onTciLinkDown()
{
    if (activeTransport_ != tciAudio_ || captureState_ != CaptureState::Running)
        return;
    // The transport stays started: the client asks for the stream again at the next READY.
    captureFailureTold_ = true;
    const QString lost = tr("Audio input lost: %1").arg(tciLinkDownText());
    noteCaptureDown(lost, lost);
}

QString AppController::tciLinkDownText() const
{
    return tr("no TCI link to %1:%2").arg(settings_.tciHost().trimmed()).arg(settings_.tciPort());
}

} // namespace movra
