// Plain pieces of the messages tab: the list cap, the search match, the list line and the
// card's fixed texts (names of formats and reply flags, ids and metadata lines).
#pragma once

#include "log_entry.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace message_card {

/* The cap of each direction's list for a "journal_limit" setting: never below 100. */
int messageListCap(int journalLimit);

/* Drops the oldest entries until the list holds at most cap of them. */
void capMessageList(QList<movra::LogEntry> &entries, int cap);

/* True when search is empty or occurs, ignoring case, in the text, the rendered text, the
 * sender or the addressee. */
bool matchesSearch(const movra::LogEntry &entry, const QString &rendered, const QString &search);

/* "FROM → TO : " and the first 60 characters of the rendered text. */
QString listLine(const movra::LogEntry &entry, const QString &rendered);

/* 0 UTF8, 1 CYR, 2 LAT, 3 MIX, else the number. */
QString textFormatName(int format);

/* 0 none, 1 REQ, 2 ACK, 3 NAK, else "—". */
QString dlgStateName(int dlg);

/* Two lower-case hexadecimal digits per byte, no separator. */
QString hexBytes(const QByteArray &bytes);

/* The card's metadata lines, each starting with a line feed: reference id, frequency,
 * coordinates, altitude and service fields, each only when its record reads well. Empty for
 * no metadata. */
QString metadataLines(const QByteArray &metaRaw);

} // namespace message_card
