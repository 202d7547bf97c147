// The words the web service uses for a message's kind, type, reply flag and text format.
#pragma once

#include "log_entry.h"

#include <QString>

namespace movra {

// Message class as a word: 1 "binary", 2 "command", 3 "service", any other "text".
QString publishKindName(int msgClass);

// The entry's type: its class word, and for a command the command it is ("query", "end",
// "report", "wait", "extension", "ack" for an answer, else "command").
QString publishTypeName(const LogEntry& entry);

// Reply flag as a word: 1 "req", 2 "ack", 3 "nak", any other "none".
QString publishDlgName(int dlg);

// Text format as a word: 1 "CYR", 2 "LAT", 3 "MIX", any other "UTF8".
QString publishTextFormatName(int textFormat);

// The text format a word names (trimmed, any case); fallback for an unknown word.
int textFormatFromPublishName(const QString& name, int fallback);

} // namespace movra
