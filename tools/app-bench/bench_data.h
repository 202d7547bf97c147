// The data folder the window benchmark starts on: settings of a plain station, its saved
// correspondents and a messages file filled to the list's limit.
#pragma once

#include "log_entry.h"

#include <QString>

namespace app_bench {

// One message as the air log keeps it: both directions, a report and an id each.
movra::LogEntry benchEntry(int index);

// Writes the settings, with correspondentCount saved correspondents, and a messages file of
// entryCount entries into the data folder that XDG_DATA_HOME names now; false when a file could
// not be written.
bool fillDataFolder(int entryCount, int correspondentCount = 0);

// A callsign that no saved correspondent has: a stranger heard for the first time.
QString strangerCall(int index);

} // namespace app_bench
