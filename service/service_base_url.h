// Where the web service is: a value fixed at build time, overridable from the environment.
#pragma once

#include <QString>

namespace movra {

// The environment variable that points the program at another service (empty = service off).
inline constexpr char kServiceUrlEnvironmentVariable[] = "MOVRA_SERVICE_URL";

// The base URL compiled into this build; empty when the build has no service.
QString builtInServiceBaseUrl();

// The base URL in force: the environment value when the variable is set (even to an empty
// text, which switches the service off), else the built-in one. Trimmed.
QString resolveServiceBaseUrl(const QString& builtIn, bool environmentSet,
                              const QString& environmentValue);

// The base URL for this process, read from the built-in value and the environment now.
QString serviceBaseUrl();

} // namespace movra
