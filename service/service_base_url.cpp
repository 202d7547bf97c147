// The service address: off unless the build or the environment names one.
#include "service_base_url.h"

#include <QtGlobal>

#ifndef MOVRA_SERVICE_URL
// A build without its own address gets the empty text, which leaves the service off.
#define MOVRA_SERVICE_URL ""
#endif

namespace movra {

QString builtInServiceBaseUrl()
{
    return QString::fromUtf8(MOVRA_SERVICE_URL).trimmed();
}

QString resolveServiceBaseUrl(const QString& builtIn, bool environmentSet,
                              const QString& environmentValue)
{
    // A set but empty variable wins over the built-in address, which is how the environment
    // switches the service off; trimming makes a value of blanks alone count as empty.
    return (environmentSet ? environmentValue : builtIn).trimmed();
}

QString serviceBaseUrl()
{
    // Nothing is cached: every call reads the environment anew.
    return resolveServiceBaseUrl(builtInServiceBaseUrl(),
                                 qEnvironmentVariableIsSet(kServiceUrlEnvironmentVariable),
                                 qEnvironmentVariable(kServiceUrlEnvironmentVariable));
}

} // namespace movra
