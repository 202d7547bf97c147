// Outbox power limit from the push-to-talk path's configured maximum.
#include "outbox_power_limit.h"

#include "app_settings.h"

namespace movra {

int outboxPowerLimitW(const AppSettings &settings)
{
    const QString path = settings.pttMode();
    if (path == QLatin1String("cat"))
        return settings.catPowerMaxW();
    if (path == QLatin1String("tci"))
        return settings.tciPowerMaxW();
    return 0;
}

} // namespace movra
