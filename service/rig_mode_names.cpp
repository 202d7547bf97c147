// Transceiver mode and submode name tables.
#include "rig_mode_names.h"

namespace movra {

QStringList rigModeNames()
{
    return {QStringLiteral("SSB"), QStringLiteral("AM"), QStringLiteral("FM")};
}

// Indices follow rigModeNames(): 0 is SSB, 1 AM, 2 FM.
QStringList rigSubmodeNames(int modeIndex)
{
    switch (modeIndex) {
    case 0:
        return {QStringLiteral("USB"), QStringLiteral("LSB")};
    case 1:
        return {QStringLiteral("AM"), QStringLiteral("DSB"), QStringLiteral("SSB-AM")};
    case 2:
        return {QStringLiteral("FM"), QStringLiteral("NFM"), QStringLiteral("WFM")};
    default:
        return {};
    }
}

QStringList allRigSubmodeNames()
{
    QStringList names;
    // The bound reads the mode table on each pass, so a mode added there brings its submodes here
    // too.
    for (int mode = 0; mode < rigModeNames().size(); ++mode)
        names += rigSubmodeNames(mode);
    return names;
}

int rigModeIndex(const QString &mode)
{
    // " fm " becomes "FM" and gives 2; a submode such as "NFM" gives -1, because only mode names
    // are searched.
    return int(rigModeNames().indexOf(mode.trimmed().toUpper()));
}

} // namespace movra
