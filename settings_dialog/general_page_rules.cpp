// The General page's rules: time-zone offsets, box positions and the callsign checks.
#include "general_page_rules.h"

#include "callsign_rules.h"

#include <algorithm>
#include <cstdlib>

// Sign and two-digit hours and minutes come from the magnitude: -210 gives "UTC-03:30" and 330
// gives "UTC+05:30".
QString formatUtcOffset(int minutes)
{
    if (minutes == 0)
        return QStringLiteral("UTC");
    const int magnitude = std::abs(minutes);
    return QStringLiteral("UTC%1%2:%3")
        .arg(minutes < 0 ? QLatin1Char('-') : QLatin1Char('+'))
        .arg(magnitude / 60, 2, 10, QLatin1Char('0'))
        .arg(magnitude % 60, 2, 10, QLatin1Char('0'));
}

QList<int> timeZoneOffsets()
{
    QList<int> offsets;
    for (int hours = -12; hours <= 14; ++hours)
        offsets.append(hours * 60);
    // Adds the eight half-hour offsets. The sort puts them among the 27 whole hours, so -210 lands
    // between -240 and -180, giving 35 entries.
    offsets << -570 << -210 << 210 << 270 << 330 << 390 << 570 << 630;
    std::sort(offsets.begin(), offsets.end());
    return offsets;
}

int languageIndex(const QString &language)
{
    if (language == QLatin1String("ru"))
        return 1;
    if (language == QLatin1String("en"))
        return 2;
    return 0;
}

QString languageAt(int index)
{
    if (index == 1)
        return QStringLiteral("ru");
    if (index == 2)
        return QStringLiteral("en");
    return QStringLiteral("auto");
}

int themeIndex(const QStringList &themes, const QString &name)
{
    const int found = int(themes.indexOf(name));
    // An empty name or one not in the list gives 0, the native look; the theme at list position k
    // gives k+1.
    return name.isEmpty() || found < 0 ? 0 : found + 1;
}

QString callsignToStore(const QString &fieldText)
{
    return normalizeCallsign(fieldText.trimmed());
}

bool callsignInDanger(const QString &fieldText)
{
    const QString callsign = callsignToStore(fieldText);
    // Empty counts as danger here but not in callsignRefusesSave, so an empty callsign is marked
    // yet still saves.
    return callsign.isEmpty() || !isValidCallsign(callsign);
}

bool callsignRefusesSave(const QString &fieldText)
{
    const QString callsign = callsignToStore(fieldText);
    return !callsign.isEmpty() && !isValidCallsign(callsign);
}
