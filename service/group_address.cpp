// A group address is a pattern; the lone "*" is the broadcast, not a group.
#include "group_address.h"

namespace movra {

bool isGroupAddress(const QString& address)
{
    if (address == QLatin1String("*"))
        return false;
    return address.contains(QLatin1Char('*')) || address.contains(QLatin1Char('#'))
        || address.contains(QLatin1Char('$'));
}

} // namespace movra
