// Station settings sent by the web service: checked against the bound station, the push-to-talk
// path, the transceiver's readiness, a running transmission and the enabled bands, sent to the
// transceiver, and stored only once the transceiver took them.
#include "app_controller.h"

#include "app_settings.h"
#include "band_plan.h"
#include "cat/cat_client.h"
#include "remote_station_settings.h"
#include "srv_client.h"
#include "tci/tci_client.h"
#include "transmit_metadata.h"

namespace movra {

namespace {

// The power setting of the push-to-talk path: read, written, managed and bounded.
struct PathPower {
    bool managed = false;
    int maxW = 0;
    int watts = 0;
};

PathPower pathPower(const AppSettings& settings, bool cat)
{
    PathPower p;
    p.managed = cat ? settings.catManagePower() : settings.tciManagePower();
    p.maxW = cat ? settings.catPowerMaxW() : settings.tciPowerMaxW();
    p.watts = cat ? settings.catPowerW() : settings.tciPowerW();
    return p;
}

void setPathPower(AppSettings& settings, bool cat, int watts)
{
    if (cat)
        settings.setCatPowerW(watts);
    else
        settings.setTciPowerW(watts);
}

} // namespace

void AppController::applyServerStationSettings(const QJsonObject& data)
{
    if (!srvClient_ || !srvClient_->hasToken())
        return;
    const RemoteStationSettings remote = readRemoteStationSettings(data);
    const QString bound = srvStationBound_ ? srvClient_->stationId() : QString();
    if (!isForBoundStation(remote.stationId, bound)) {
        emit srvLog(tr("Server: station settings not applied"));
        return;
    }
    const bool cat = pttModeIs("cat");
    if (!cat && !pttModeIs("tci")) {
        emit srvLog(tr("Server: station settings ignored (PTT is not CAT/TCI)"));
        return;
    }
    if (cat ? !cat_->canControlRig() : !tci_->isReady()) {
        emit srvLog(tr("Server: station settings ignored (transceiver is not ready)"));
        return;
    }
    if (transmitting_) {
        emit srvLog(tr("Server: station settings ignored (TX is active)"));
        return;
    }
    switch (checkRemoteStationValues(remote, [this](int band) {
        return settings_.isBandEnabled(band);
    })) {
    case RemoteSettingsRefusal::InvalidValues:
        emit srvLog(tr("Server: invalid station settings"));
        return;
    case RemoteSettingsRefusal::OutsideBands:
        emit srvLog(tr("Server: station settings not applied (frequency outside the enabled bands)"));
        return;
    case RemoteSettingsRefusal::None:
        break;
    }

    // The power goes to the transceiver from the settings, so it is set there first and put
    // back when the transceiver refuses.
    const PathPower power = pathPower(settings_, cat);
    int appliedW = 0;
    if (remote.powerMw > 0 && !power.managed) {
        emit srvLog(tr("Server: power not applied (manage power is off)"));
    } else if (remote.powerMw > 0) {
        appliedW = remotePowerWatts(remote.powerMw, power.maxW);
        setPathPower(settings_, cat, appliedW);
    }
    const quint64 hz = quint64(remote.freqHz);
    if (!applyRigParams(hz, remote.modulation.toLower(), remote.submode.toLower())) {
        if (appliedW > 0)
            setPathPower(settings_, cat, power.watts);
        emit srvLog(tr("Server: station settings not applied"));
        return;
    }

    settings_.setOpFreqHz(remote.freqHz);
    settings_.setOpMode(remote.modulation);
    settings_.setOpSubmode(remote.submode);
    settings_.save();
    rigFreqHz_ = hz;
    rigModeText_ = remote.modulation;
    rigSubmodeText_ = remote.submode;
    setRigState(bandForFrequency(remote.freqHz), double(remote.freqHz) / 1e6, remote.modulation,
                modeMetaCode(remote.modulation),
                submodeMetaCode(remote.modulation, remote.submode), remote.submode);
    emit remoteSettingsApplied(hz, remote.modulation, remote.submode, appliedW);
    sendPresence(true);
    emit srvLog(tr("Server: station settings applied"));
}

} // namespace movra
