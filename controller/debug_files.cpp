// The dumps folder beside the program and the first line of each debug log.
#include "debug_files.h"

#include "app_version.h"
#include "display_time_zone.h"

#include <QCoreApplication>
#include <QDir>

namespace movra {

QString defaultDumpsDir()
{
    // applicationDirPath is the folder holding the executable, so the result does not depend on
    // the working directory; this function only builds the path and creates nothing.
    return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("dumps"));
}

QString dumpsFilePathIn(const QString& dumpsDir, const QString& fileName)
{
    const QDir dir(dumpsDir);
    // mkpath also creates any missing parent folders; a relative dumpsDir is resolved against the
    // current working directory by absolutePath.
    if (!dir.exists())
        QDir().mkpath(dir.absolutePath());
    return dir.absoluteFilePath(fileName);
}

QString dumpsFilePath(const QString& fileName)
{
    return dumpsFilePathIn(defaultDumpsDir(), fileName);
}

QString logFileHeaderAt(const QString& title, const QDateTime& startedInDisplayZone)
{
    // The moment is formatted exactly as given, with no zone conversion here; the caller must
    // already have converted it to the display zone.
    return QStringLiteral("## %1 \u2014 started %2 \u2014 movra-app %3\n")
        .arg(title, startedInDisplayZone.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
             appVersion());
}

QString logFileHeader(const QString& title)
{
    return logFileHeaderAt(title, nowInDisplayZone());
}

} // namespace movra
