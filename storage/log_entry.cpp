/* Meta-type registration of LogEntry for queued signals. */
#include "log_entry.h"

namespace movra {

void registerLogEntryMetaType()
{
    qRegisterMetaType<LogEntry>("movra::LogEntry");
}

} // namespace movra
