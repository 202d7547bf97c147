// Icom transceiver profiles and their CI-V capabilities.
#include "icom_profile.h"

// Matching is exact and case-sensitive, so any other text, "IC78" or empty included, maps to
// profile 0.
int icomProfileFromString(const QString &text)
{
    if (text == QLatin1String("ic78"))
        return 1;
    if (text == QLatin1String("ic718"))
        return 2;
    return 0;
}

IcomCapabilities icomCapabilities(int profile)
{
    // Profile 1 turns off all four capabilities, profile 2 keeps only power control, and any other
    // number keeps all of them.
    IcomCapabilities caps; // the modern profile can do everything
    if (profile == 1) {
        caps.powerControl = false;
        caps.dataMode = false;
        caps.catPtt = false;
        caps.modeFilter = false;
    } else if (profile == 2) {
        caps.dataMode = false;
        caps.catPtt = false;
        caps.modeFilter = false;
    }
    return caps;
}

bool icomHasCatPtt(int profile)
{
    return icomCapabilities(profile).catPtt;
}

bool icomHasPowerControl(int profile)
{
    return icomCapabilities(profile).powerControl;
}
