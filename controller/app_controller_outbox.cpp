// The controller's outbox transmissions: a request's own transmit mode for one build, its own
// frequency, mode and power for the length of the transmission, and putting the transceiver
// back when the transmission ends, fails or is refused.
#include "app_controller.h"

#include "app_settings.h"
#include "band_plan.h"
#include "cat/cat_client.h"
#include "cat/cat_settings_words.h"
#include "icom_profile.h"
#include "outbox_power_limit.h"
#include "transmit_metadata.h"
#include "transmit_status_texts.h"

#include <QCoreApplication>

#include <algorithm>

namespace movra {

namespace {

quint64 tunableHz(qint64 hz)
{
    return quint64(std::max<qint64>(0, hz));
}

} // namespace

OutboxSendResult AppController::sendOutboxMessage(const OutboxMessage& message)
{
    // The text is checked first: a request that cannot go never moves the transceiver.
    OutboxText text = prepareOutboxText(message.text, message.textFormat);
    if (text.ok && txTextTooLong(text.prepared.text, text.prepared.format)) {
        // Too long for every format: trying again later could never succeed.
        text.ok = false;
        text.refusal = TxStatusText::kTextTooLong;
    }
    if (!text.ok) {
        emit statusMessage(translatedStatus(text.refusal));
        return outboxSendResult(true, false);
    }
    // Nothing can go now: the transceiver is not retuned under a running transmission, a tone
    // test or a frame being received.
    if (!worker_ || listenOnly_)
        return outboxSendResult(false, false);
    if (isChannelBusy()) {
        emit statusMessage(translatedStatus(TxStatusText::kChannelBusy));
        return outboxSendResult(false, false);
    }

    const TxModeBytes current{txFec_, txSpeed_, txBand_};
    const bool ownTxMode = outboxOverridesTxMode(message);
    if (ownTxMode) {
        const TxModeBytes mode = outboxTxMode(message, current);
        setTxMode(mode.fec, mode.speed, mode.band);
    }
    if (outboxOverridesRig(message))
        applyOutboxRigOverride(message);

    const bool sent = sendTextChecked(message.to, text.prepared.text, text.prepared.format,
                                      QString(), 0, nullptr);
    if (!sent)
        restoreRigAfterTx();
    // The posted build holds its own copy of the mode.
    if (ownTxMode)
        setTxMode(current.fec, current.speed, current.band);
    return outboxSendResult(false, sent);
}

bool AppController::outboxPowerControlled(bool viaCat) const
{
    if (!viaCat)
        return settings_.tciManagePower();
    const bool icomWithoutPower =
        cat_->protocol() == cat::ProtocolIcom && !icomHasPowerControl(cat_->icomProfile());
    return settings_.catManagePower() && !icomWithoutPower;
}

int AppController::powerSettingW(bool viaCat) const
{
    return viaCat ? settings_.catPowerW() : settings_.tciPowerW();
}

void AppController::setPowerSettingW(bool viaCat, int watts)
{
    if (viaCat)
        settings_.setCatPowerW(watts);
    else
        settings_.setTciPowerW(watts);
}

void AppController::applyOutboxRigOverride(const OutboxMessage& message)
{
    const QString pttMode = settings_.pttMode();
    if (!outboxRigPathUsable(pttMode)) {
        emit statusMessage(translatedStatus(TxStatusText::kOutboxRigNotApplied).arg(pttMode));
        return;
    }
    const bool viaCat = pttMode == QLatin1String("cat");
    const bool catPowerPossible =
        !(cat_->protocol() == cat::ProtocolIcom && !icomHasPowerControl(cat_->icomProfile()));
    const int previousW = powerSettingW(viaCat);
    switch (outboxPowerAction(message.powerW, outboxPowerControlled(viaCat), viaCat,
                              catPowerPossible)) {
    case OutboxPowerAction::Apply:
        // Never beyond what the operator allows on the path in use.
        setPowerSettingW(viaCat, outboxPowerW(message.powerW, outboxPowerLimitW(settings_)));
        break;
    case OutboxPowerAction::IcomUnsupported:
        emit statusMessage(translatedStatus(TxStatusText::kOutboxIcomNoPower));
        break;
    case OutboxPowerAction::NotManaged:
        emit statusMessage(translatedStatus(TxStatusText::kOutboxPowerNotManaged));
        break;
    case OutboxPowerAction::None:
        break;
    }
    const OutboxRigTarget target = outboxRigTarget(message, settings_.opFreqHz(),
                                                   settings_.opMode(), settings_.opSubmode());
    const bool applied = applyRigParams(tunableHz(target.freqHz), target.mode.toLower(),
                                        target.submode.toLower());
    // The power setting carried the request's power for that one call only.
    setPowerSettingW(viaCat, previousW);
    if (!applied)
        return;

    RigOverrideBackup backup;
    backup.freqHz = settings_.opFreqHz();
    backup.mode = settings_.opMode();
    backup.submode = settings_.opSubmode();
    backup.powerW = previousW;
    backup.viaCat = viaCat;
    backup.rigBandId = rigBandId_;
    backup.rigFreqMhz = rigFreqMhz_;
    backup.rigMode = rigMode_;
    backup.rigModeCode = rigModeCode_;
    backup.rigSubmodeCode = rigSubmodeCode_;
    backup.rigSubmode = rigSubmode_;
    rigBackup_ = backup;
    rigOverrideActive_ = true;
    // The metadata of this transmission describes the override.
    setRigState(bandForFrequency(target.freqHz), double(target.freqHz) / 1000000.0, target.mode,
                modeMetaCode(target.mode), submodeMetaCode(target.mode, target.submode),
                target.submode);
}

void AppController::restoreRigAfterTx()
{
    if (!rigOverrideActive_)
        return;
    rigOverrideActive_ = false;
    const RigOverrideBackup backup = rigBackup_;
    const int currentW = powerSettingW(backup.viaCat);
    if (outboxPowerControlled(backup.viaCat))
        setPowerSettingW(backup.viaCat, backup.powerW);
    applyRigParams(tunableHz(backup.freqHz), backup.mode.toLower(), backup.submode.toLower());
    setRigState(backup.rigBandId, backup.rigFreqMhz, backup.rigMode, backup.rigModeCode,
                backup.rigSubmodeCode, backup.rigSubmode);
    setPowerSettingW(backup.viaCat, currentW);
}

} // namespace movra
