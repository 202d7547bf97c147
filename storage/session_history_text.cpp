/* The history of session events as plain text lines, times in the display time zone. */
#include "session_log.h"

#include "display_time_zone.h"

#include <QStringList>

namespace {

QString historyLine(const HistoryEntry &entry)
{
    QString line;
    if (entry.time.isValid())
        line = entry.time.toTimeZone(displayTimeZone()).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    line += QStringLiteral("  ") + entry.call + QStringLiteral("  [") + entry.kind + u']';
    if (!entry.detail.isEmpty())
        line += QStringLiteral("  ") + entry.detail;
    return line;
}

} // namespace

QString SessionLog::historyText(const QString &call) const
{
    QStringList lines;
    for (const HistoryEntry &entry : m_history) {
        if (call.isEmpty() || entry.call == call)
            lines.append(historyLine(entry));
    }
    return lines.join(u'\n');
}
