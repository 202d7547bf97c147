// Keeping the messages beyond the journal limit apart from the messages file.
#include "message_surplus.h"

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

} // namespace

StoredFileNote keepMessageSurplus(const QString &path, const QJsonObject &root, qsizetype count)
{
    StoredFileNote note;
    note.path = path;
    note.count = count;
    note.kind = StoredFileNote::Kind::SurplusKept;
    const QString surplusPath = secure_config::freeNameBeside(path, QStringLiteral("surplus"));
    if (surplusPath.isEmpty()) {
        note.kind = StoredFileNote::Kind::SurplusNotKept;
        return note;
    }
    note.asidePath = surplusPath;
    if (secure_config::writeJson(surplusPath, surplusContent(root, count)))
        return note;
    // No room for a new file: the whole file moves instead, newer messages and all.
    if (QFile::rename(path, surplusPath))
        return note;
    note.kind = StoredFileNote::Kind::SurplusNotKept;
    note.asidePath.clear();
    return note;
}
