/* The full JSON form of LogEntry written as text straight into a buffer: the bytes of
 * QJsonDocument(logEntryToJson(entry)).toJson(QJsonDocument::Compact), made without the
 * object, so a journal of many entries is serialised in one pass. */
#ifndef MOVRA_STORAGE_LOG_ENTRY_JSON_TEXT_H
#define MOVRA_STORAGE_LOG_ENTRY_JSON_TEXT_H

#include "log_entry.h"

#include <QByteArray>

namespace movra {

/* Appends the entry's full form as compact JSON text. */
void appendLogEntryJsonText(const LogEntry &entry, QByteArray &out);

} // namespace movra

#endif
