// Keeping the messages beyond the journal limit apart from the messages file.
#include "message_surplus.h"

#include "log_entry_json.h"
#include "secure_config.h"
#include "stored_file_aside.h"

#include <QFile>
#include <QJsonArray>

namespace {

QJsonObject surplusContent(const QJsonObject &root, qsizetype count)
{
    const QJsonArray messages = root.value(kMessageListKey).toArray();
    QJsonArray older;
    for (qsizetype i = 0; i < count && i < messages.size(); ++i)
        older.append(messages.at(i));
    QJsonObject content = root;
    content.insert(kMessageListKey, older);
    return content;
}

/* Writes `content` to a new surplus file beside `path`. SurplusKept tells where; SurplusNotKept
 * keeps the name that could not be written in asidePath (empty when no name was free). */
StoredFileNote writeSurplusFile(const QString &path, const QJsonObject &content, qsizetype count)
{
    StoredFileNote note;
    note.path = path;
    note.count = count;
    note.kind = StoredFileNote::Kind::SurplusNotKept;
    note.asidePath = secure_config::freeNameBeside(path, QStringLiteral("surplus"));
    if (!note.asidePath.isEmpty() && secure_config::writeJson(note.asidePath, content))
        note.kind = StoredFileNote::Kind::SurplusKept;
    return note;
}

} // namespace

StoredFileNote keepMessageSurplus(const QString &path, const QJsonObject &root, qsizetype count)
{
    StoredFileNote note = writeSurplusFile(path, surplusContent(root, count), count);
    if (note.kind == StoredFileNote::Kind::SurplusKept || note.asidePath.isEmpty())
        return note;
    // No room for a new file: the whole file moves instead, newer messages and all.
    if (QFile::rename(path, note.asidePath)) {
        note.kind = StoredFileNote::Kind::SurplusKept;
        return note;
    }
    note.asidePath.clear();
    return note;
}

StoredFileNote keepTrimmedMessages(const QString &path, const QList<movra::LogEntry> &trimmed)
{
    QJsonArray messages;
    for (const movra::LogEntry &entry : trimmed)
        messages.append(movra::logEntryToJson(entry));
    const QJsonObject content{{kMessageListKey, messages},
                              {QLatin1String("speed_version"), kMessagesSpeedVersion}};
    // No whole-file move here: messages added since the last save are not in the file yet.
    StoredFileNote note = writeSurplusFile(path, content, trimmed.size());
    if (note.kind != StoredFileNote::Kind::SurplusKept) {
        note.kind = StoredFileNote::Kind::SurplusLeftInFile;
        note.asidePath.clear();
    }
    return note;
}
