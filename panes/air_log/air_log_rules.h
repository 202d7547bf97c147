// Plain rules of the air log: cell texts, icon choices, the badge choice and reply references.
#pragma once

#include "air_log_types.h"
#include "log_entry.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <optional>

namespace air_log {

/* One of the air log's own texts in the operator's language. */
QString shownText(const char *text);
/* "HH:mm:ss" in the display time zone; "—" for 0 or less. */
QString timeText(qint64 ts);
/* The type icon of a kind word. */
QString typeIconPath(const QString &kind);
/* The pairing icon of a sender: new, no state recorded, or the recorded state. */
QString pairIconPath(const QString &call, const QSet<QString> &newCalls,
                     const QHash<QString, int> &pairStates);
/* An incoming request: awaits a reply and its trimmed text begins with '?'. */
bool isRequest(const movra::LogEntry &entry);
/* A correspondent's answer or report whose mode can be applied. */
bool isModeRecommendation(const movra::LogEntry &entry);
/* The id of the message a reply refers to, from its metadata record or its "ref_message_id"
 * field in hexadecimal; nothing unless exactly 8 bytes. */
std::optional<movra::MessageId> referencedId(const movra::LogEntry &entry);
/* The first badge that applies, given the entry's reply status (2, 3 or -1). */
AirBadgeKind badgeFor(const movra::LogEntry &entry, int replyStatus);
/* "✓ ПОЗ" for 2, "✗ НЕГ" for 3, else empty. */
QString replyStatusText(int replyStatus);
/* The signal report code, or "—" without quality. */
QString rptText(const movra::LogEntry &entry);
/* The error percentage as a number, or "—" without quality or when it was not measured. */
QString serNumberText(const movra::LogEntry &entry);
/* The message id as the 8 bytes a row carries. */
QByteArray idBytes(const movra::MessageId &id);

} // namespace air_log
