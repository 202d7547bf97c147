// Publish filter: direction, type, address mode, sender lists and minimum SNR, in that order.
#include "publish_policy.h"

#include "callsign_rules.h"
#include "group_address.h"

namespace movra {
namespace {

// Any mode text other than the three named ones lets every address through, as "all" does;
// "broadcast" requires the address to be exactly "*".
bool addressModeAllows(const QString& mode, const QString& to, const QString& ownCallsign)
{
    if (mode == QLatin1String("broadcast"))
        return to == QLatin1String("*");
    if (mode == QLatin1String("group"))
        return isGroupAddress(to);
    if (mode == QLatin1String("mine"))
        return callsignMatchesPattern(to, ownCallsign);
    return true;
}

} // namespace

// Checks run in order and the first failing one refuses. Types compare case-sensitively, senders
// case-insensitively, and a sender in both allow and deny is refused. SNR is judged only for
// received messages, and an equal SNR passes: with minSnrDb -10, -10 passes and -10.5 is refused.
bool PublishPolicy::allows(bool isIncoming, const QString& type, const QString& to,
                           const QString& from, double snrDb) const
{
    if (isIncoming && !incoming)
        return false;
    if (!isIncoming && !outgoing)
        return false;
    if (!types.isEmpty() && !types.contains(type, Qt::CaseSensitive))
        return false;
    if (!addressModeAllows(addressMode, to, ownCallsign))
        return false;
    if (!allow.isEmpty() && !allow.contains(from, Qt::CaseInsensitive))
        return false;
    if (deny.contains(from, Qt::CaseInsensitive))
        return false;
    if (isIncoming && minSnrDb > snrDb)
        return false;
    return true;
}

} // namespace movra
