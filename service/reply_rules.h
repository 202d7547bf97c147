// Plain rules of the service client's reply handling: body reading, error codes, repetition.
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

namespace movra {

// How many times a repeatable operation is repeated at most after its first request.
inline constexpr int kMaxRepetitions = 3;

// Replies above this size are refused: no service answer needs more, and a runaway body must
// not take the memory of the station.
inline constexpr qint64 kMaxReplyBytes = 8 * 1024 * 1024;

// What a finished reply counts as. A success has networkError 0; status is the HTTP status the
// repetition rule reads, 0 when the reply did not come whole.
struct ReplyVerdict {
    int networkError = 0;
    int httpStatus = 0;
};

// Judges a finished reply from the transport's error number, its HTTP status (0 when none)
// and whether the client refused its body for its size. A reply cut short by a time-out counts
// as one without an answer; a redirection (3xx), which the client never follows, fails as an
// insecure redirect; a refused body fails as cancelled, keeping its status.
ReplyVerdict judgeReply(int transportError, int httpStatus, bool oversized);

// The top-level JSON object of a reply body; empty for an empty body, non-JSON or a non-object.
QJsonObject replyBodyObject(const QByteArray& body);

// A failure with this HTTP status (0 = no HTTP response) may be repeated: 0, 429 and 5xx.
bool isRepeatableStatus(int httpStatus);

// The error code of a failed reply: the body's "code" string when not empty (control
// characters escaped, as it is shown in status lines), else
// "http_<network error number>" when the transport reported an error, else "unknown".
QString errorCodeFrom(const QJsonObject& body, bool hasReply, int networkError);

} // namespace movra
