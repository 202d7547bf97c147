// The request files waiting in the outbox folder.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

namespace movra {

// One listed request file.
struct OutboxFile {
    QString path;       // absolute path
    QString name;       // file name without the folder
    qint64 modifiedMs;  // last modification, milliseconds since the epoch
    qint64 size;        // bytes, as listed

    // Same file content as far as the folder tells: same path, time and size.
    bool sameVersion(const OutboxFile &other) const;
};

// Regular files named "*.json" (any letter case) directly in the folder, without symbolic links
// and hidden files, oldest first; files of equal time keep the folder's listing order. A missing
// folder lists nothing.
QList<OutboxFile> listOutboxFiles(const QString &dir);

// The names, as the file system holds them, of regular "*.json" files directly in the folder
// (not hidden) that are not valid UTF-8: such a file cannot be named by the program, so it is
// never listed above. Empty on systems whose file names are not bytes.
QList<QByteArray> listUndecodableOutboxNames(const QString &dir);

} // namespace movra
