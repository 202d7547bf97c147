// The air log's filters: address, message class and search text, as a value and a test.
#pragma once

#include "air_log_types.h"
#include "log_entry.h"

#include <QSet>
#include <QString>

namespace air_log {

struct AirLogFilter
{
    AirAddressFilter address = AirAddressFilter::All;
    AirTypeFilter type = AirTypeFilter::All;
    QString search;             // untrimmed; empty passes all
    QString myCallsign;
    QSet<QString> selected;     // selected correspondents
    QSet<QString> newCalls;     // new correspondents
    int commandView = 0;        // the rendering the search also looks in
};

/* True when the entry passes all three filters. */
bool passesFilter(const movra::LogEntry &entry, const AirLogFilter &filter);

} // namespace air_log
