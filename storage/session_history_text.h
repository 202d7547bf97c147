/* The history of session events as plain text lines, for the session history dialog. */
#ifndef MOVRA_STORAGE_SESSION_HISTORY_TEXT_H
#define MOVRA_STORAGE_SESSION_HISTORY_TEXT_H

#include "session_records.h"

#include <QList>
#include <QString>
#include <QTimeZone>

/* One line per entry, "yyyy-MM-dd HH:mm:ss  CALL  [kind]" and "  detail" when there is one,
 * times in the zone; every entry for an empty call, else those of that exact call. Lines
 * are joined by "\n", with none after the last. */
QString historyListing(const QList<HistoryEntry> &history, const QString &call,
                       const QTimeZone &zone);

#endif
