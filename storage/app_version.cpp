// The application version text shown to users, peers and the web service.
#include "app_version.h"

QString appVersion()
{
    return QStringLiteral("0.6.67");
}
