// Where the debug outputs go (the folder "dumps" beside the program) and the header line that
// opens every debug log.
#pragma once

#include <QDateTime>
#include <QString>

namespace movra {

// The folder "dumps" beside the program (not created).
QString defaultDumpsDir();

// Absolute path of fileName inside dumpsDir, creating the folder when it is missing.
QString dumpsFilePathIn(const QString& dumpsDir, const QString& fileName);

// Absolute path of fileName inside the folder "dumps" beside the program (created if missing).
QString dumpsFilePath(const QString& fileName);

// "## <title> — started <yyyy-MM-dd HH:mm:ss> — movra-app <version>\n" for a given moment.
QString logFileHeaderAt(const QString& title, const QDateTime& startedInDisplayZone);

// The same header with the current time in the display time zone.
QString logFileHeader(const QString& title);

} // namespace movra
