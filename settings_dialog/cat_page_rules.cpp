// The CAT page's decisions.
#include "cat_page_rules.h"

#include "icom_profile.h"

// Only the stored words are compared, and case matters. A protocol other than "icom" or "yaesu"
// leaves the family and profile controls disabled, keeps the CAT push-to-talk item, and leaves
// power management usable.
CatControls catControlsRule(const CatChoice &choice)
{
    const bool isIcom = choice.protocol == QLatin1String("icom");
    const bool isYaesu = choice.protocol == QLatin1String("yaesu");
    const bool oldYaesu = isYaesu && choice.yaesuFamily == QLatin1String("old");
    const int profile = icomProfileFromString(choice.icomProfile);
    // This holds only for the Icom protocol when icomHasCatPtt is false for the chosen profile;
    // every other protocol keeps the CAT push-to-talk item.
    const bool noCatPtt = isIcom && !icomHasCatPtt(profile);

    CatControls out;
    out.icomEnabled = isIcom;
    out.yaesuFamilyEnabled = isYaesu;
    out.catPttItemEnabled = !noCatPtt;
    out.pttMethod = choice.pttMethod;
    // Example: protocol "icom", a profile without CAT push-to-talk, method "cat": the method
    // becomes "separate", so the line, port and baud below are enabled too.
    if (noCatPtt && out.pttMethod == QLatin1String("cat"))
        out.pttMethod = QStringLiteral("separate");
    const bool separate = out.pttMethod == QLatin1String("separate");
    out.pttLineEnabled = out.pttMethod == QLatin1String("line") || separate;
    out.pttPortEnabled = separate;
    // Host and port are needed when either push-to-talk or the frequency/mode link goes through
    // rigctld.
    out.rigctldEnabled = out.pttMethod == QLatin1String("rigctld")
                         || choice.linkMethod == QLatin1String("rigctld");
    const bool powerOk = !isIcom || icomHasPowerControl(profile);
    // The old Yaesu family, or an Icom profile that icomHasPowerControl rejects, makes power
    // management unusable.
    out.managePowerUsable = !oldYaesu && powerOk;
    out.baudForced = oldYaesu;
    return out;
}

PortList portListKeeping(const QStringList &systemPorts, const QString &choice)
{
    PortList list;
    list.names = systemPorts;
    if (choice.isEmpty())
        return list;
    // Selected is at + 1 because index 0 of the box is the empty entry. Example: ports {"COM1",
    // "COM3"} and choice "COM5" give names {"COM1", "COM3", "COM5"} and selected 3. An empty
    // choice keeps selected 0.
    int at = list.names.indexOf(choice);
    if (at < 0) {
        list.names.append(choice);
        at = list.names.size() - 1;
    }
    list.selected = at + 1;
    return list;
}
