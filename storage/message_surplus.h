/* The messages beyond the journal limit that a load does not take in: they are kept apart
 * in a file beside the messages file, so cutting the journal never loses them. */
#ifndef MOVRA_STORAGE_MESSAGE_SURPLUS_H
#define MOVRA_STORAGE_MESSAGE_SURPLUS_H

#include "log_entry.h"
#include "stored_file_note.h"

#include <QJsonObject>
#include <QLatin1String>
#include <QList>
#include <QString>

/* The key of the messages file's list of messages. */
inline constexpr QLatin1String kMessageListKey("messages");
/* The "speed_version" the messages file is written with, which the entries in memory follow. */
inline constexpr int kMessagesSpeedVersion = 2;

/* Writes the `count` oldest messages of the file's object (as read from `path`) to a new file
 * "<path>.surplus-<time>" in the data files' container, in the messages file's own form (with
 * the object's other members, so its speeds read as before). When that cannot be written the
 * whole messages file is renamed to that name instead. SurplusKept tells where they lie;
 * SurplusNotKept means they are still only in the file at `path`. */
StoredFileNote keepMessageSurplus(const QString &path, const QJsonObject &root, qsizetype count);

/* The same for messages a lowered limit cut from the store's list (oldest first), which the
 * file at `path` still holds: they go to a new surplus file as the file's object would hold
 * them. SurplusKept tells where they lie; SurplusLeftInFile means nothing was written and the
 * file keeps them. */
StoredFileNote keepTrimmedMessages(const QString &path, const QList<movra::LogEntry> &trimmed);

#endif
