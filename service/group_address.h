// Recognises group addresses (callsign patterns with wildcards).
#pragma once

#include <QString>

namespace movra {

// True for an address holding '*', '#' or '$', except the broadcast address "*" itself.
bool isGroupAddress(const QString& address);

} // namespace movra
