// Plain rules of the service client's reply handling: body reading, error codes, repetition.
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

namespace movra {

// How many times a repeatable operation is repeated at most after its first request.
inline constexpr int kMaxRepetitions = 3;

// The top-level JSON object of a reply body; empty for an empty body, non-JSON or a non-object.
QJsonObject replyBodyObject(const QByteArray& body);

// A failure with this HTTP status (0 = no HTTP response) may be repeated: 0, 429 and 5xx.
bool isRepeatableStatus(int httpStatus);

// The error code of a failed reply: the body's "code" string when not empty (control
// characters escaped, as it is shown in status lines), else
// "http_<network error number>" when the transport reported an error, else "unknown".
QString errorCodeFrom(const QJsonObject& body, bool hasReply, int networkError);

} // namespace movra
