// Inbox file names: the entry's time in the display zone, numbered on a clash.
#include "inbox_file_name.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace movra {

QString inboxBaseName(qint64 epochSecs, const QTimeZone &zone)
{
    const QDateTime time = QDateTime::fromSecsSinceEpoch(epochSecs, zone);
    if (!time.isValid())
        return QString::number(epochSecs);
    return time.toString(QStringLiteral("yyyyMMdd_HHmmss"));
}

QString freeInboxPath(const QString &dir, const QString &baseName)
{
    const QDir folder(dir);
    QString path = folder.absoluteFilePath(baseName + QLatin1String(".json"));
    // Even a station decoding without pause cannot fill this many names in one second.
    for (int n = 1; n <= 100000; ++n) {
        if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
            return path;
        path = folder.absoluteFilePath(QStringLiteral("%1_%2.json").arg(baseName).arg(n));
    }
    return QString();
}

} // namespace movra
