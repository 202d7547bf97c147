// The air log's filter test.
#include "air_log_filter.h"

#include "command_view.h"

namespace air_log {

namespace {

// The address test for each mode. ToMeAndGroup passes an exact match on the own callsign or any
// "*", "#" or "$" anywhere in the To field. FromSelected upper-cases the sender before looking it
// up, while FromNew compares it as it stands.
bool passesAddress(const movra::LogEntry &entry, const AirLogFilter &filter)
{
    switch (filter.address) {
    case AirAddressFilter::All:
        return true;
    case AirAddressFilter::ToMeAndGroup:
        // The broadcast address "*" and group patterns reach everyone.
        return entry.to == filter.myCallsign || entry.to.contains(QLatin1Char('*'))
               || entry.to.contains(QLatin1Char('#')) || entry.to.contains(QLatin1Char('$'));
    case AirAddressFilter::ToMeOnly:
        return entry.to == filter.myCallsign;
    case AirAddressFilter::FromSelected:
        return filter.selected.contains(entry.from.toUpper());
    case AirAddressFilter::FromNew:
        return filter.newCalls.contains(entry.from);
    }
    // Reached only by an enum value not listed above, which then passes.
    return true;
}

// Type items 0 and below pass every entry; item n otherwise matches raw_type n - 1, e.g. item 3
// keeps entries whose raw_type is 2.
bool passesType(const movra::LogEntry &entry, const AirLogFilter &filter)
{
    const int item = int(filter.type);
    return item <= 0 || int(entry.raw_type) == item - 1;
}

// The untrimmed search text is matched case-insensitively against the raw text, the sender and the
// command-view rendering; the To field is not searched.
bool passesSearch(const movra::LogEntry &entry, const AirLogFilter &filter)
{
    if (filter.search.isEmpty())
        return true;
    const Qt::CaseSensitivity cs = Qt::CaseInsensitive;
    return entry.text.contains(filter.search, cs) || entry.from.contains(filter.search, cs)
           || movra::CommandView::renderEntry(entry, filter.commandView).contains(filter.search, cs);
}

} // namespace

// The tests short-circuit left to right, so the search, which renders the entry, runs only for
// entries that pass the address and type tests.
bool passesFilter(const movra::LogEntry &entry, const AirLogFilter &filter)
{
    return passesAddress(entry, filter) && passesType(entry, filter)
           && passesSearch(entry, filter);
}

} // namespace air_log
