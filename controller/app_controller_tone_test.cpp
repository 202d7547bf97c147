// The controller's tone test: keys the transmitter over the push-to-talk path in use and plays
// the modem's tones in a loop, between an optional VOX lead-in and a closing part, with an
// optional test power; a test longer than its limit, or one running when receive-only operation
// is switched on, ends as if stopped.
#include "app_controller.h"

#include "app_settings.h"
#include "cat/cat_client.h"
#include "cat/cat_settings_words.h"
#include "icom_profile.h"
#include "modem_worker.h"
#include "tci/tci_client.h"
#include "tone_test_plan.h"
#include "transmit_layout.h"
#include "transmit_status_texts.h"
#include "vox_tones.h"

#include <QCoreApplication>
#include <QTimer>

namespace movra {

namespace {

void scaleToLevel(std::vector<float>& samples, double level)
{
    if (level == 1.0)
        return;
    for (float& s : samples)
        s = float(double(s) * level);
}

} // namespace

void AppController::startToneTest(int mode, bool useVox, bool usePower, int powerW)
{
    if (toneTestActive_)
        return;
    std::vector<float> signal =
        listenOnly_ || transmitting_ ? std::vector<float>() : buildToneTestSignal(mode, kTxSampleRate);
    if (const char* refusal = toneTestRefusal(listenOnly_, transmitting_, signal.empty())) {
        emit statusMessage(translatedStatus(refusal));
        emit toneTestActiveChanged(false);
        return;
    }
    const bool vox = pttModeIs("vox");
    const bool cat = pttModeIs("cat");
    const bool tci = pttModeIs("tci");
    const bool tciAudio = tci && settings_.audioOverTci();
    scaleToLevel(signal, txLevelFactor(settings_.txLevelPct()));
    const std::vector<float> lead =
        toneTestLeadIn(vox, useVox, tciAudio, voxToneParamsFrom(settings_), kTxSampleRate);

    toneTestActive_ = true;
    ToneTest test;
    test.signal = std::move(signal);
    test.vox = vox;
    test.useVox = useVox;
    test.pttTci = tci;
    test.pttCat = cat;
    test.tciAudio = tciAudio;
    test.powerViaCat = cat;
    toneTest_ = std::move(test);
    const bool icom = cat_->protocol() == cat::ProtocolIcom;
    if (toneTestPowerApplies(usePower, cat, tci, icom, icomHasPowerControl(cat_->icomProfile())))
        setToneTestPower(powerW);
    postToWorker([](ModemWorker* w) { w->setRxMuted(true); });
    if (tci)
        tci_->setPtt(true, tciAudio);
    if (cat)
        cat_->setMode(settings_.opMode().toLower(), settings_.opSubmode().toLower());
    emit txActive(true);
    updateTxBusy();
    emit toneTestActiveChanged(true);

    // However the test goes on, the transmitter is not held keyed beyond the limit.
    if (!toneTestLimit_) {
        toneTestLimit_ = new QTimer(this);
        toneTestLimit_->setSingleShot(true);
        connect(toneTestLimit_, &QTimer::timeout, this, &AppController::onToneTestTimeLimit);
    }
    toneTestLimit_->start(options_.timings.toneTestMaxMs);

    bool started = false;
    if (!lead.empty()) {
        toneTest_.phase = ToneTestLeadIn;
        started = transportStartTransmit(lead.data(), lead.size());
    } else {
        toneTest_.phase = ToneTestLooping;
        started = transportStartTransmit(toneTest_.signal.data(), toneTest_.signal.size(), 0);
    }
    if (!started) {
        finishToneTest();
        emit statusMessage(translatedStatus(TxStatusText::kAudioUnavailable));
        return;
    }
    // Keyed once the audio runs; not when a failure inside the start already ended the test.
    if (cat && toneTestActive_)
        cat_->setPtt(true);
}

void AppController::setListenOnly(bool on)
{
    listenOnly_ = on;
    // A receive-only station never transmits: a test that runs ends as the operator's stop
    // ends it, with its closing part, and the key is released.
    if (on)
        stopToneTest();
}

void AppController::setToneTestPower(int powerW)
{
    const bool viaCat = toneTest_.powerViaCat;
    const int maxW = toneTestMaxPowerW(viaCat ? settings_.catPowerMaxW() : settings_.tciPowerMaxW());
    toneTest_.powerRestoreW =
        toneTestRestorePowerW(rigPowerW_, viaCat ? settings_.catPowerW() : settings_.tciPowerW(), maxW);
    toneTest_.powerRestore = true;
    const int testW = toneTestBoundedPowerW(powerW, maxW);
    if (viaCat)
        cat_->setPower(testW);
    else
        tci_->setDrive(tciDriveForPowerW(testW, maxW));
}

void AppController::onToneTestPlayback(bool active)
{
    if (active)
        return;
    if (toneTest_.phase == ToneTestLeadIn && !toneTest_.signal.empty()) {
        toneTest_.phase = ToneTestLooping;
        if (!transportStartTransmit(toneTest_.signal.data(), toneTest_.signal.size(), 0))
            finishToneTest();
    } else if (toneTest_.phase == ToneTestClosing) {
        finishToneTest();
    }
}

void AppController::stopToneTest()
{
    if (!toneTestActive_ || toneTest_.phase == ToneTestClosing)
        return;
    // A transport that reports the end from inside its stop must not start the loop.
    toneTest_.phase = ToneTestIdle;
    transportStopTransmit();
    if (!toneTestActive_)
        return;
    const std::vector<float> closing =
        toneTestClosingPart(toneTest_.vox, toneTest_.useVox, toneTest_.tciAudio, toneTest_.pttCat,
                            voxToneParamsFrom(settings_), kTxSampleRate);
    if (closing.empty()) {
        finishToneTest();
        return;
    }
    toneTest_.phase = ToneTestClosing;
    if (!transportStartTransmit(closing.data(), closing.size()))
        finishToneTest();
}

void AppController::onToneTestTimeLimit()
{
    if (!toneTestActive_)
        return;
    toneTest_.phase = ToneTestIdle;
    transportStopTransmit();
    finishToneTest();
    const int limitSeconds = (options_.timings.toneTestMaxMs + 999) / 1000;
    emit statusMessage(translatedStatus(TxStatusText::kToneTestTimeLimit).arg(limitSeconds));
}

void AppController::finishToneTest()
{
    if (!toneTestActive_)
        return;
    toneTestActive_ = false;
    if (toneTestLimit_)
        toneTestLimit_->stop();
    const ToneTest test = std::move(toneTest_);
    toneTest_ = ToneTest();
    postToWorker([](ModemWorker* w) { w->setRxMuted(false); });
    if (test.pttTci)
        tci_->setPtt(false, false);
    if (test.pttCat)
        cat_->setPtt(false);
    if (test.powerRestore) {
        const int maxW = toneTestMaxPowerW(test.powerViaCat ? settings_.catPowerMaxW()
                                                            : settings_.tciPowerMaxW());
        const int watts = toneTestBoundedPowerW(test.powerRestoreW, maxW);
        if (test.powerViaCat)
            cat_->setPower(watts);
        else
            tci_->setDrive(tciDriveForPowerW(watts, maxW));
    }
    emit txActive(false);
    updateTxBusy();
    emit toneTestActiveChanged(false);
    // Link settings changed during the test waited for the key to be released.
    applyDeferredLinkSettings();
}

} // namespace movra
