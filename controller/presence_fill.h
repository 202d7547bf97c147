// The presence report of the station from the rig state, the settings and the counters.
#pragma once

#include "presence_snapshot.h"

#include <QJsonObject>
#include <QString>
#include <QtGlobal>

namespace movra {

// Everything a presence report is made of, gathered by the controller.
struct PresenceInputs {
    QString pttMode;               // the setting "ptt_mode"
    quint64 reportedFreqHz = 0;    // frequency the transceiver reported; 0 none
    QString reportedMode;          // mode the transceiver reported; empty none
    QString reportedSubmode;
    double rigFreqMhz = 0.0;       // the controller's rig state; 0 unknown
    qint64 opFreqHz = 0;           // the operating settings
    QString opMode;
    QString opSubmode;
    int rigPowerW = 0;             // current rig power; 0 unknown
    int catPowerW = 0;             // configured powers and their maxima
    int tciPowerW = 0;
    int catPowerMaxW = 0;
    int tciPowerMaxW = 0;
    bool catControlReady = false;  // the CAT link can control the rig
    bool tciReady = false;         // the TCI link is ready
    bool catManagePower = false;
    bool catPowerPossible = false; // the CAT protocol can set the power
    bool tciManagePower = false;
    QString qthloc;
    QString appVersion;
    QJsonObject profile;           // the shared profile fields
    qint64 startedAt = 0;
    quint64 rxCount = 0;           // counters; only the low 32 bits are reported
    quint64 txCount = 0;
    quint64 errCount = 0;
    bool online = true;
};

// The report: the reported rig figures when the transceiver gave both frequency and mode,
// else the rig state's frequency or the operating settings; power figures only for CAT or TCI
// push-to-talk; no callsign.
PresenceSnapshot presenceFromInputs(const PresenceInputs& in);

} // namespace movra
