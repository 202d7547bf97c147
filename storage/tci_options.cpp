// The TCI receiver switches and the words their states are stored as.
#include "tci_options.h"

QString tciOptionStateToString(TciOptionState state)
{
    switch (state) {
    case TciOptionOn:
        return QStringLiteral("on");
    case TciOptionSkip:
        return QStringLiteral("skip");
    // Off and any value outside the enum are all stored as "off".
    default:
        return QStringLiteral("off");
    }
}

TciOptionState tciOptionStateFromString(const QString &text)
{
    if (text == QLatin1String("on"))
        return TciOptionOn;
    if (text == QLatin1String("skip"))
        return TciOptionSkip;
    // Only exact, case-sensitive matches count; anything else, the empty string included, reads as
    // off.
    return TciOptionOff;
}

const QStringList &tciOptionNames()
{
    // Built once on first call; this order is both the send order and the key set read and written
    // in the settings file.
    static const QStringList names = {
        QStringLiteral("RX_NB_ENABLE"),  QStringLiteral("RX_NR_ENABLE"),
        QStringLiteral("RX_BIN_ENABLE"), QStringLiteral("RX_ANC_ENABLE"),
        QStringLiteral("RX_ANF_ENABLE"), QStringLiteral("RX_APF_ENABLE"),
        QStringLiteral("SQL_ENABLE"),
    };
    return names;
}
