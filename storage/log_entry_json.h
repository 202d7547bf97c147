/* JSON forms of LogEntry: the full form of the messages file and inbox files, and the
 * publish form sent to the web service. */
#ifndef MOVRA_STORAGE_LOG_ENTRY_JSON_H
#define MOVRA_STORAGE_LOG_ENTRY_JSON_H

#include "log_entry.h"

#include <QJsonObject>

namespace movra {

/* The full form: every member, as the messages file and inbox files keep it. */
QJsonObject logEntryToJson(const LogEntry &entry);

/* The entry's metadata as JSON: decoded from its raw records, else the fields the store kept
 * (stored fields stand in only when the raw records render to nothing). */
QJsonObject logEntryMetaJson(const LogEntry &entry);

/* The full form without the members that only matter on this station. */
QJsonObject logEntryToPublishJson(const LogEntry &entry);

/* Fills `out` (default-constructed by the caller); a missing or mistyped member takes its
 * default, so every object reads and the result is always true. */
bool logEntryFromJson(const QJsonObject &object, LogEntry &out);

} // namespace movra

#endif
