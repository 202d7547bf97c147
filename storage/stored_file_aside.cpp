// Moving unreadable data files aside when they are loaded, and naming files kept beside them.
#include "stored_file_aside.h"

#include "data_file_io.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLocale>

namespace secure_config {

namespace {

constexpr int kMaxNameAttempts = 1000;

} // namespace

StoredFileNote setAsideAtLoad(const QString &path, bool &pending)
{
    StoredFileNote note;
    note.path = path;
    // An empty result means the move failed; pending is then left as the caller passed it.
    note.asidePath = setAsideUnreadable(path);
    if (note.asidePath.isEmpty()) {
        note.kind = StoredFileNote::Kind::NotSetAside;
        return note;
    }
    note.kind = StoredFileNote::Kind::SetAside;
    // Cleared only after a successful move.
    pending = false;
    return note;
}

QString freeNameBeside(const QString &path, const QString &tag)
{
    if (path.isEmpty())
        return {};
    // The C locale keeps the stamp's digits and form independent of the user's locale.
    const QString stamp =
        QLocale::c().toString(QDateTime::currentDateTime(), QStringLiteral("yyyyMMdd-HHmmss"));
    const QString base = path + QLatin1Char('.') + tag + QLatin1Char('-') + stamp;
    for (int attempt = 1; attempt <= kMaxNameAttempts; ++attempt) {
        const QString candidate =
            attempt == 1 ? base : base + QLatin1Char('-') + QString::number(attempt);
        // QFileInfo::exists follows links and says false for a dangling one, so the isSymLink
        // check keeps a broken link's name from being taken.
        if (!QFileInfo::exists(candidate) && !QFileInfo(candidate).isSymLink())
            return candidate;
    }
    // Empty after 1000 taken names, the base plus "-2" to "-1000".
    return {};
}

} // namespace secure_config
