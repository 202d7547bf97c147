// Setting outbox requests aside as ".bad" files.
#include "outbox_set_aside.h"

#include "data_file_io.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

namespace movra {

QString badPathFor(const QString &requestPath)
{
    return requestPath + QLatin1String(".bad");
}

bool removeIfPresent(const QString &path)
{
    return QFile::remove(path) || !QFileInfo::exists(path);
}

bool moveAsideUnchanged(const QString &requestPath)
{
    const QString badPath = badPathFor(requestPath);
    if (!removeIfPresent(badPath))
        return false;
    return QFile::rename(requestPath, badPath);
}

bool writeAsideWithReason(const QString &requestPath, const QJsonObject &object)
{
    const QString badPath = badPathFor(requestPath);
    // An older ".bad" (or a link planted under that name) goes first, so the write never
    // follows a link out of the folder.
    if (!removeIfPresent(badPath))
        return false;
    const QByteArray json = QJsonDocument(object).toJson(QJsonDocument::Indented);
    // Written unbuffered, every write checked and synced: the request goes only once its
    // ".bad" is known to be on the disk.
    if (!secure_config::replaceFileAtomically(badPath, json))
        return false;
    return removeIfPresent(requestPath);
}

} // namespace movra
