// Carrier-margin bars.
#include "carrier_bars.h"

#include <QPalette>
#include <algorithm>
#include <cmath>

int carrierBarsLit(double marginDb)
{
    if (std::isnan(marginDb) || marginDb < 3.0)
        return 0;
    // Truncated toward zero, so everything from 3 dB up to 17.5 dB lights one bar.
    const double steps = std::trunc((marginDb - 10.0) / 7.5);
    return int(std::clamp(steps + 1.0, 1.0, 5.0));
}

QString carrierBarStyle(bool lit, const QPalette &palette)
{
    const QColor colour = palette.color(lit ? QPalette::Highlight : QPalette::Mid);
    return QStringLiteral("background-color:%1;border-radius:0;").arg(colour.name());
}
