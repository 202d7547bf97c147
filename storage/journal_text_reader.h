/* Reading the messages file's text one entry at a time: each entry is parsed on its own and
 * turned into a LogEntry at once, so a large journal is never held as one whole document
 * beside the entries made from it. */
#ifndef MOVRA_STORAGE_JOURNAL_TEXT_READER_H
#define MOVRA_STORAGE_JOURNAL_TEXT_READER_H

#include "log_entry.h"

#include <QByteArray>
#include <QList>

#include <optional>

namespace movra {

/* What the text of a messages file held. */
struct JournalText {
    /* The list's entries as logEntryFromJson reads them, oldest first. */
    QList<LogEntry> entries;
    /* The object has a "speed_version" member. */
    bool hasSpeedVersion = false;
    /* The object has any member at all. */
    bool hasMembers = false;
};

/* Reads {"messages":[...], ...} the same as parsing the whole document and reading every
 * element of its list with logEntryFromJson would (an element that is not an object reads as
 * a default entry). Gives nothing, and leaves the text to the whole-document reader, for
 * anything else: text that is not JSON, a list that is not a list, a member key spelled with
 * escapes or given twice, nesting deeper than any entry needs, or more than `limit` entries
 * when limit > 0 (the whole-document reader keeps the surplus apart). */
std::optional<JournalText> readJournalText(const QByteArray &text, int limit);

} // namespace movra

#endif
