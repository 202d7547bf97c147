// Mode and modulation name mapping for TCI.
#include "tci/tci_modulation.h"

namespace movra::tci {

QString toTciModulation(const QString& mode, const QString& submode)
{
    const QString m = mode.trimmed().toUpper();
    const QString s = submode.trimmed().toUpper();
    if (m == QLatin1String("SSB"))
        return s == QLatin1String("LSB") ? QStringLiteral("LSB") : QStringLiteral("USB");
    if (m == QLatin1String("AM")) {
        if (s == QLatin1String("DSB"))
            return QStringLiteral("DSB");
        if (s == QLatin1String("SSB-AM") || s == QLatin1String("SSBAM"))
            return QStringLiteral("SAM");
        return QStringLiteral("AM");
    }
    if (m == QLatin1String("FM")) {
        if (s == QLatin1String("NFM") || s == QLatin1String("WFM"))
            return s;
        return QStringLiteral("FM");
    }
    return m;
}

bool fromTciModulation(const QString& modulation, QString* mode, QString* submode)
{
    const QString name = modulation.trimmed().toUpper();
    QString newMode;
    // By default the submode is the TCI name itself, so USB gives SSB/USB and NFM gives FM/NFM.
    // Only SAM is renamed, to SSB-AM, which toTciModulation maps back to SAM, so every name in the
    // table survives a round trip.
    QString newSubmode = name;
    if (name == QLatin1String("USB") || name == QLatin1String("LSB")) {
        newMode = QStringLiteral("SSB");
    } else if (name == QLatin1String("AM") || name == QLatin1String("DSB")) {
        newMode = QStringLiteral("AM");
    } else if (name == QLatin1String("SAM")) {
        newMode = QStringLiteral("AM");
        newSubmode = QStringLiteral("SSB-AM");
    } else if (name == QLatin1String("FM") || name == QLatin1String("NFM")
               || name == QLatin1String("WFM")) {
        newMode = QStringLiteral("FM");
    } else {
        return false;
    }
    if (mode)
        *mode = newMode;
    if (submode)
        *submode = newSubmode;
    return true;
}

} // namespace movra::tci
