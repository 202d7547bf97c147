/* The history of session events as plain text lines, times in a given zone. */
#include "session_history_text.h"

#include <QStringList>

namespace {

// Builds one listing line; an invalid time adds no timestamp, so the line then starts with the two
// spaces (call "X", kind "end", no detail gives "  X  [end]").
QString historyLine(const HistoryEntry &entry, const QTimeZone &zone)
{
    QString line;
    if (entry.time.isValid())
        line = entry.time.toTimeZone(zone).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    line += QStringLiteral("  ") + entry.call + QStringLiteral("  [") + entry.kind + u']';
    if (!entry.detail.isEmpty())
        line += QStringLiteral("  ") + entry.detail;
    return line;
}

} // namespace

QString historyListing(const QList<HistoryEntry> &history, const QString &call,
                       const QTimeZone &zone)
{
    QStringList lines;
    for (const HistoryEntry &entry : history) {
        // The call comparison is exact and case-sensitive, so "dl1x" does not match entries of
        // "DL1X".
        if (call.isEmpty() || entry.call == call)
            lines.append(historyLine(entry, zone));
    }
    // No matching entries give an empty string, not a lone newline.
    return lines.join(u'\n');
}
