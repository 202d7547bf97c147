// The presence report of the station.
#include "presence_fill.h"

#include "transmit_metadata.h"

#include <QLatin1String>

#include <cmath>

namespace movra {

namespace {

// Reported figures are used only when the transceiver gave both a non-zero frequency and a mode.
// Otherwise the rig state's MHz is rounded to Hz (14.074 gives 14074000), or failing that the
// operating frequency is taken. Mode and submode follow the same test, so they come from the
// operating settings whenever the report is incomplete.
void fillRig(PresenceSnapshot& s, const PresenceInputs& in)
{
    const bool reported = in.reportedFreqHz != 0 && !in.reportedMode.isEmpty();
    if (reported)
        s.freqHz = qint64(in.reportedFreqHz);
    else if (in.rigFreqMhz > 0.0)
        s.freqHz = qint64(std::llround(in.rigFreqMhz * 1e6));
    else
        s.freqHz = in.opFreqHz;
    s.modulation = reported ? in.reportedMode : in.opMode;
    s.submode = reported ? in.reportedSubmode : in.opSubmode;
}

// Power figures are filled only for CAT or TCI push-to-talk. The current rig power is preferred
// over that link's configured power; 100 W becomes 100000 mW, and a non-positive value leaves
// powerMw at its default. Control counts as ready only for a ready CAT or TCI link.
void fillPower(PresenceSnapshot& s, const PresenceInputs& in)
{
    const bool cat = in.pttMode == QLatin1String("cat");
    const bool tci = in.pttMode == QLatin1String("tci");
    if (cat || tci) {
        const int watts = in.rigPowerW > 0 ? in.rigPowerW : (cat ? in.catPowerW : in.tciPowerW);
        if (watts > 0)
            s.powerMw = qint32(qint64(watts) * 1000);
        s.powerMaxW = cat ? in.catPowerMaxW : in.tciPowerMaxW;
    }
    s.isControlReady = cat ? in.catControlReady : (tci && in.tciReady);
    s.isPowerManaged = txPowerManaged(in.pttMode, in.catManagePower, in.catPowerPossible,
                                      in.tciManagePower);
}

} // namespace

PresenceSnapshot presenceFromInputs(const PresenceInputs& in)
{
    PresenceSnapshot s;
    s.qthloc = in.qthloc;
    fillRig(s, in);
    fillPower(s, in);
    s.pttType = in.pttMode;
    s.appVersion = in.appVersion;
    s.profile = in.profile;
    s.startedAt = in.startedAt;
    // The low 32 bits are kept and read as signed: 2^32 + 5 reports 5, and counts from 2^31 upward
    // read as negative.
    s.rxCount = qint32(quint32(in.rxCount));
    s.txCount = qint32(quint32(in.txCount));
    s.errCount = qint32(quint32(in.errCount));
    s.isOnline = in.online;
    return s;
}

} // namespace movra
