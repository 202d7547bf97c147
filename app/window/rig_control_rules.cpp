// Selector contents, push-to-talk indicator value, power range and frequency refusal of the rig
// controls.
#include "rig_control_rules.h"

#include "app_settings.h"
#include "band_plan.h"

#include <algorithm>

namespace {

// Paired with "20m" when no band is enabled.
const int FALLBACK_BAND_ID = 8;

QString stateValue(int state)
{
    // 2 gives "ok", 1 "try" and any other state "off".
    if (state == 2)
        return QStringLiteral("ok");
    if (state == 1)
        return QStringLiteral("try");
    return QStringLiteral("off");
}

} // namespace

QString noSubmodeText()
{
    // An em dash (U+2014).
    return QString(QChar(0x2014));
}

QStringList rigModeItems()
{
    return {QStringLiteral("SSB"), QStringLiteral("AM"), QStringLiteral("FM")};
}

QStringList rigSubmodeItems(int modeIndex)
{
    // The indices follow rigModeItems: 0 SSB, 1 AM, 2 FM.
    switch (modeIndex) {
    case 0:
        return {noSubmodeText(), QStringLiteral("USB"), QStringLiteral("LSB")};
    case 1:
        return {noSubmodeText(), QStringLiteral("AM"), QStringLiteral("DSB"),
                QStringLiteral("SSB-AM")};
    case 2:
        return {noSubmodeText(), QStringLiteral("FM"), QStringLiteral("NFM"),
                QStringLiteral("WFM")};
    default:
        return {};
    }
}

QString storedSubmode(const QString &submodeText)
{
    return submodeText == noSubmodeText() ? QString() : submodeText;
}

QString pttIndicatorValue(const QString &pttMode, int catState, int tciState)
{
    // "man" and "vox" show as they are; "cat" follows the CAT state, and any other mode, "tci"
    // included, follows the TCI state.
    if (pttMode == QLatin1String("man") || pttMode == QLatin1String("vox"))
        return pttMode;
    if (pttMode == QLatin1String("cat"))
        return stateValue(catState);
    return stateValue(tciState);
}

QList<QPair<QString, int>> bandSelectorItems(const AppSettings &settings)
{
    QList<QPair<QString, int>> items;
    const BandName *names = bandNameTable();
    for (int i = 0; i < bandNameTableSize(); ++i) {
        // Items keep the order of the band name table.
        if (settings.isBandEnabled(names[i].id))
            items.append({QString::fromLatin1(names[i].name), names[i].id});
    }
    if (items.isEmpty())
        items.append({QStringLiteral("20m"), FALLBACK_BAND_ID});
    return items;
}

PowerSpinPlan powerSpinPlan(const AppSettings &settings)
{
    // A mode that is neither "cat" nor "tci" takes the TCI values but leaves the spin box
    // disabled.
    const bool cat = settings.pttMode() == QLatin1String("cat");
    const bool tci = settings.pttMode() == QLatin1String("tci");
    PowerSpinPlan plan;
    // The maximum is at least 1: a stored maximum of 0 gives 1, and a stored 150 W with a maximum
    // of 100 gives a value of 100.
    plan.maximum = std::max(1, cat ? settings.catPowerMaxW() : settings.tciPowerMaxW());
    const int value = cat ? settings.catPowerW() : settings.tciPowerW();
    plan.value = std::clamp(value, 1, plan.maximum);
    const bool managed = cat ? settings.catManagePower() : settings.tciManagePower();
    plan.enabled = (cat || tci) && managed;
    return plan;
}

FrequencyApplyPlan frequencyApplyPlan(qint64 editHz, qint64 lastAppliedHz)
{
    FrequencyApplyPlan plan;
    // Only a positive frequency inside a band is sent; for that case danger and shownHz stay at
    // their defaults.
    plan.send = editHz > 0 && bandForFrequency(editHz) != 0;
    if (plan.send)
        return plan;
    // Text that is no number (0) is refused without the danger mark; a number in no band gets it.
    plan.danger = editHz > 0;
    if (lastAppliedHz > 0 && bandForFrequency(lastAppliedHz) != 0)
        plan.shownHz = lastAppliedHz;
    return plan;
}
