// Reading and writing mode choices.
#include "mode_choice.h"

#include "band_options.h"
#include "fec_table.h"
#include "recommended_speed.h"
#include "speed_codes.h"

#include <QRegularExpression>
#include <algorithm>

int boundedBandPosition(int position)
{
    const int count = int(availableBands().size());
    // std::clamp needs its low bound not above its high one, so an empty band list returns 0
    // before clamping.
    return count == 0 ? 0 : std::clamp(position, 0, count - 1);
}

ModeChoice recommendedMode(const QString &text, const ModeChoice &start)
{
    ModeChoice choice = start;
    const QString trimmed = text.trimmed();
    // Keys are only upper-case S, B or F followed by '=' and a run without white space; "S=a B=b"
    // yields two matches read left to right, so a later one of the same key overwrites an earlier
    // one.
    static const QRegularExpression pair(QStringLiteral("([SBF])=([^\\s]+)"));
    auto it = pair.globalMatch(trimmed);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const QString key = m.captured(1);
        const QString value = m.captured(2).toUpper();
        if (key == QLatin1String("S")) {
            const int code = speedCodeOfSymbolTimeText(value);
            if (code > 0)
                choice.speedCode = code;
        } else if (key == QLatin1String("B")) {
            const int position = bandListPosFromText(value);
            if (position >= 0)
                choice.bandPosition = position;
        } else {
            const int index = fecIndexOfName(value);
            if (index >= 0)
                choice.fecIndex = index;
        }
    }
    // This runs after all pairs and gets the speed chosen so far as its input; its result replaces
    // the speed, so it can override an S= value.
    choice.speedCode = callsignModemCode(trimmed, choice.speedCode);
    return choice;
}

QString modeChangeText(const ModeChoice &choice)
{
    // The stored indices go to the lookups as they are, without bounding here.
    return QStringLiteral("B S=%1 B=%2 F=%3")
        .arg(speedSymbolTimeText(choice.speedCode), bandWidthText(choice.bandPosition),
             fecNameAt(choice.fecIndex));
}
