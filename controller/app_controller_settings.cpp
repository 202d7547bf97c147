// Settings reaching the running devices.
#include "app_controller.h"

#include "app_settings.h"
#include "audio_io.h"
#include "auto_io.h"
#include "cat/cat_client.h"
#include "cat/cat_settings_words.h"
#include "modem_worker.h"
#include "tci/tci_audio.h"
#include "tci/tci_client.h"
#include "thread_bridge.h"

#include <QPointer>
#include <QTimer>

namespace movra {

namespace {
// A stored squelch floor at or below this is no calibration.
constexpr double kMinCalibratedFloorDb = 2.0;
} // namespace

// The input gain goes to audioIo_ through a queued call, so the setter runs on that object's own
// thread; tciAudio_ is set directly. Squelch and output watching are refreshed before any capture
// restart is considered.
void AppController::applyAudioSettings()
{
    const double gainDb = settings_.audioInputGainDb();
    QMetaObject::invokeMethod(audioIo_, [io = audioIo_, gainDb] { io->setGainDb(gainDb); },
                              Qt::QueuedConnection);
    tciAudio_->setGainDb(gainDb);
    applySquelchSettings();
    watchChosenOutput();
    // While a receive start is already under way, the capture restart and retry below are skipped.
    if (startingReceive_)
        return;
    // A restart is needed only for a running local capture whose chosen input differs from the one
    // it opened. TCI audio has no input device to switch.
    if (!settings_.audioOverTci() && captureState_ == CaptureState::Running
        && settings_.audioInput() != lastCaptureInput_) {
        stopReceive();
        startReceive();
        return;
    }
    // The operator who saves the Audio page of a deaf station wants to hear now; a change of
    // transport is for applyTciSettings, which comes next.
    const bool sameTransport = settings_.audioOverTci() == (activeTransport_ == tciAudio_);
    // A retry happens only when the transport in the settings matches the active one. When they
    // differ, the retry is left to the transport switch.
    if (captureState_ == CaptureState::Retrying && sameTransport)
        retryCapture();
}

// The stored floor is used only when the calibrated flag is set and the floor is above 2.0 dB. For
// example, flag set with floor 1.5: the flag is cleared and saved, the status shows "1.5 dB", and
// the worker resets its calibration. Flag set with floor 6.0: the worker gets
// setSquelchFloor(6.0). With no worker nothing runs, and the flag is left as it is.
void AppController::applySquelchSettings()
{
    if (!worker_)
        return;
    const double trim = settings_.rxSquelchTrimDb();
    const double floor = settings_.squelchFloorDb();
    const bool stands = settings_.squelchCalibrated() && floor > kMinCalibratedFloorDb;
    if (settings_.squelchCalibrated() && !stands) {
        settings_.setSquelchCalibrated(false);
        settings_.save();
        emit statusMessage(tr("Squelch calibration ignored (silence %1 dB too low)")
                               .arg(QString::number(floor, 'f', 1)));
    }
    // The values are captured by copy, so the worker runs with this call's snapshot.
    postToWorker([trim, floor, stands](ModemWorker* w) {
        w->setSquelchTrimDb(trim);
        if (stands)
            w->setSquelchFloor(floor);
        else
            w->resetSquelchCalibration();
    });
}

void AppController::applyTciSettings()
{
    // While a transmission or tone test is running, the flag marks the change as pending.
    // applyDeferredLinkSettings reruns this method once both have ended.
    if (transmitting_ || toneTestActive_) {
        tciApplyDeferred_ = true;
        return;
    }
    tciApplyDeferred_ = false;
    // Audio over TCI is switched off in the settings unless PTT mode is "tci"; it is not saved
    // here.
    if (!pttModeIs("tci") && settings_.audioOverTci())
        settings_.setAudioOverTci(false);
    applyTciLink();
    const bool wasReceiving = receiveStarted_;
    AudioTransport* previous = activeTransport_;
    selectTransport();
    watchChosenOutput();
    if (activeTransport_ != previous) {
        if (wasReceiving)
            stopCaptureOn(previous);
        receiveStarted_ = false;
        // The new transport's own trouble, if any, is a new outage to tell.
        captureState_ = CaptureState::Off;
        startReceive();
    } else if (captureState_ == CaptureState::Retrying && activeTransport_ == tciAudio_) {
        // Still waiting for a link: the warning names the endpoint just set.
        tryCapture();
    }
    tciAudio_->setGainDb(settings_.audioInputGainDb());
    // Each option name is sent as an integer switch value.
    for (const QString& name : tciOptionNames())
        tci_->setSwitch(name, int(settings_.tciOption(name)));
    tci_->setManagePower(settings_.tciManagePower());
    tci_->setDrivePercent(rigPowerPercent());
}

void AppController::applyTciLink()
{
    // Any state other than Disconnected, such as a link still connecting, is torn down when TCI is
    // not in use.
    if (!tciInUse()) {
        if (tci_->isConnected() || tci_->state() != tci::TciClient::Disconnected)
            tci_->disconnectFrom();
        tciSuperviseTimer_->stop();
        return;
    }
    const QString host = settings_.tciHost().trimmed();
    const quint16 port = quint16(settings_.tciPort());
    // The link is rebuilt only when it is down or when the trimmed host or the port changed.
    // lastTciHost_ and lastTciPort_ record the endpoint of the last connect.
    if (!tci_->isConnected() || host != lastTciHost_ || port != lastTciPort_) {
        tci_->disconnectFrom();
        tci_->connectTo(host, port, settings_.tciSecure());
        lastTciHost_ = host;
        lastTciPort_ = port;
    }
    tciSuperviseTimer_->start();
}

void AppController::applyCatSettings()
{
    if (transmitting_ || toneTestActive_) {
        // Closing a link under a keyed transmitter could leave it keyed.
        catApplyDeferred_ = true;
        return;
    }
    catApplyDeferred_ = false;
    // Readback is cleared and every link is closed before reopening, so a change of method never
    // leaves an old port open.
    clearRigReadback();
    cat_->closeAll();
    if (!pttModeIs("cat")) {
        catReconnectTimer_->stop();
        catPollTimer_->stop();
        return;
    }
    applyCatLinks();
    catReconnectTimer_->start();
    catPollTimer_->start();
}

void AppController::applyCatLinks()
{
    cat_->setProtocol(cat::parseProtocol(settings_.catProtocol()), settings_.catIcomAddr());
    cat_->setYaesuDialect(cat::parseYaesuDialect(settings_.catYaesuFamily()));
    cat_->setIcomProfile(icomProfileFromString(settings_.catIcomProfile()));
    const int method = cat::parsePttMethod(settings_.catPttMethod());
    const int link = cat::parseRigControl(settings_.catLinkMethod());
    cat_->setPttMethod(method);
    cat_->setLinkMethod(link);
    // For example, " USB " becomes "usb" after trim and lower-casing, which selects USB transmit
    // audio.
    cat_->setTxAudioUsb(settings_.catTxAudio().trimmed().toLower() == QLatin1String("usb"));
    cat_->setMaxPowerW(settings_.catPowerMaxW());
    rigModeText_ = settings_.opMode();
    rigSubmodeText_ = settings_.opSubmode();

    const int pttLine = cat::parsePttLine(settings_.catPttLine());
    const QString rigctldHost = settings_.catRigctldHost().trimmed();
    // With the PTT line method, the line is keyed on the CAT port, so that port is opened too.
    const bool wantCat = method == cat::PttByLine || method == cat::PttByCat || link == cat::RigControlCat;
    const bool wantPttPort = method == cat::PttBySeparatePort;
    // rigctld is contacted only when a host is set. For example, PttByRigctld with an empty host
    // opens no link at all.
    const bool wantRigctld = (method == cat::PttByRigctld || link == cat::RigControlRigctld)
                             && !rigctldHost.isEmpty();
    if (wantCat) {
        cat_->openCat(settings_.catPort(), settings_.catBaud(), pttLine);
        if (link == cat::RigControlCat)
            cat_->poll();
    }
    if (wantPttPort)
        cat_->openPttPort(settings_.catPttPort(), settings_.catPttBaud(), pttLine);
    if (wantRigctld)
        cat_->connectRigctld(rigctldHost, settings_.catRigctldPort());
}

void AppController::setTransmitting(bool on)
{
    transmitting_ = on;
    // Only the end of a transmission applies the settings that were held back.
    if (!on)
        applyDeferredLinkSettings();
}

void AppController::applyDeferredLinkSettings()
{
    if (transmitting_ || toneTestActive_)
        return;
    // TCI is applied before CAT. Each one clears its own deferred flag when it runs.
    if (tciApplyDeferred_)
        applyTciSettings();
    if (catApplyDeferred_)
        applyCatSettings();
}

void AppController::applyAutomationSettings()
{
    autoIo_->setInboxEnabled(settings_.autoSaveInbox());
    autoIo_->setEnabled(settings_.autoSendOutbox());
}

} // namespace movra
