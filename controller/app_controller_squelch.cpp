// Squelch calibration: the modem's floor is measured, frozen, and the floor the modem then
// really uses is stored and announced.
#include "app_controller.h"

#include "app_settings.h"
#include "modem_worker.h"

namespace movra {

namespace {
// A floor at or below this means the input is nearly silent: nothing to calibrate on.
constexpr double kMinCalibrationFloorDb = 2.0;
} // namespace

void AppController::calibrateSquelch()
{
    if (!worker_)
        return;
    squelchReplyUses_.push_back(SquelchReplyUse::Measure);
    postToWorker([](ModemWorker* w) { w->requestSquelchState(); });
}

void AppController::onSquelchStateReply(int haveFloor, double floorDb, int /*locked*/)
{
    // Replies come back in the order of the requests; one that no request of ours asked for
    // (another reader of the worker) calibrates nothing.
    if (squelchReplyUses_.empty())
        return;
    const SquelchReplyUse use = squelchReplyUses_.front();
    squelchReplyUses_.pop_front();
    if (use == SquelchReplyUse::Confirm)
        confirmSquelchCalibration(haveFloor, floorDb);
    else
        startSquelchCalibration(haveFloor, floorDb);
}

void AppController::startSquelchCalibration(int haveFloor, double floorDb)
{
    if (haveFloor == 0) {
        emit statusMessage(tr("Squelch calibration: no floor measured yet"));
        return;
    }
    if (floorDb <= kMinCalibrationFloorDb) {
        warnSilentCalibration(floorDb);
        return;
    }
    // Freezing takes the modem's current level, which may differ from the floor measured
    // here: ask again afterwards and keep what the modem then uses.
    squelchReplyUses_.push_back(SquelchReplyUse::Confirm);
    postToWorker([](ModemWorker* w) {
        w->calibrateSquelch();
        w->requestSquelchState();
    });
}

void AppController::confirmSquelchCalibration(int haveFloor, double floorDb)
{
    if (haveFloor == 0 || floorDb <= kMinCalibrationFloorDb) {
        // A floor that would be refused at the next start is not kept now either: the modem
        // goes back to what the settings hold.
        warnSilentCalibration(floorDb);
        applySquelchSettings();
        return;
    }
    settings_.setSquelchCalibrated(true);
    settings_.setSquelchFloorDb(floorDb);
    settings_.save();
    emit squelchCalibrated(floorDb);
    emit statusMessage(tr("Squelch calibrated: silence %1 dB").arg(QString::number(floorDb, 'f', 1)));
}

void AppController::warnSilentCalibration(double floorDb)
{
    emit statusMessage(tr("Calibration warning: input nearly silent (%1 dB) \u2014 check mic mute/gate/gain")
                           .arg(QString::number(floorDb, 'f', 1)));
}

void AppController::resetSquelchCalibration()
{
    postToWorker([](ModemWorker* w) { w->resetSquelchCalibration(); });
    settings_.setSquelchCalibrated(false);
    settings_.save();
    emit statusMessage(tr("Squelch calibration reset (auto floor)"));
}

} // namespace movra
