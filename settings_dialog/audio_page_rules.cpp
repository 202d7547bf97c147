// The Audio page's decisions.
#include "audio_page_rules.h"

#include "icom_profile.h"

#include <algorithm>

// Only the legacy word is replaced. Any other word, known or not, is returned as it is.
QString pttModeShownFor(const QString &storedMode)
{
    return storedMode == QLatin1String(ptt_modes::kLegacy) ? QStringLiteral("vox") : storedMode;
}

// Example: "tci" with tick false and checkedNow false gives {true, false}; "cat" gives {false,
// false} whatever was ticked.
AudioOverTciState audioOverTciRule(const QString &pttMode, bool tick, bool checkedNow)
{
    const bool tci = pttMode == QLatin1String("tci");
    if (!tci)
        return {false, false};
    return {true, tick ? true : checkedNow};
}

// Only the old Yaesu family is refused outright. For Icom the profile decides, and "none",
// "kenwood", "wolf" and unknown words count as settable.
bool catPowerSettable(const QString &protocol, const QString &yaesuFamily, const QString &icomProfile)
{
    if (protocol == QLatin1String("yaesu") && yaesuFamily == QLatin1String("old"))
        return false;
    if (protocol == QLatin1String("icom"))
        return icomHasPowerControl(icomProfileFromString(icomProfile));
    return true;
}

ToneTestControls toneTestRule(const ToneTestInputs &in)
{
    const bool vox = in.pttMode == QLatin1String("vox");
    const bool powerCapable = in.pttMode == QLatin1String("tci")
                              || (in.pttMode == QLatin1String("cat") && in.catPowerSettable);
    ToneTestControls out;
    out.useVoxEnabled = vox && !in.running;
    // clearUseVox ignores running, so a non-vox mode clears "Use VOX" even during a test.
    out.clearUseVox = !vox;
    out.usePowerEnabled = powerCapable && !in.running;
    out.powerEnabled = powerCapable && in.usePowerChecked && !in.running;
    return out;
}

int testPowerMaximum(const QString &pttMode, int catLimit, int tciLimit)
{
    const int limit = pttMode == QLatin1String("cat") ? catLimit : tciLimit;
    // A limit of 0 or below still gives a bound of 1, matching the spin box minimum of 1.
    return std::max(1, limit);
}

QString squelchFloorFigure(double floorDb)
{
    return QString::number(floorDb, 'f', 1);
}
