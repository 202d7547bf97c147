// Reading one outbox request file: the JSON object, its key rules and their error messages.
#pragma once

#include "outbox_message.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace movra {

// The result of reading a request file.
struct OutboxRequest {
    enum class Kind {
        Valid,       // `message` holds the request
        NotObject,   // not JSON, or JSON but not an object
        RuleFailure, // `errors` holds one message per failing key, in key order
    };
    Kind kind = Kind::NotObject;
    QJsonObject object;    // the request object as read (Valid and RuleFailure)
    OutboxMessage message; // Valid only
    QStringList errors;    // RuleFailure only; translated in the context "movra::AutoIo"
};

// Reads the bytes of a request file (one leading UTF-8 byte-order mark is ignored). A power
// above powerLimitW is lowered to it when powerLimitW is above 0.
OutboxRequest parseOutboxRequest(const QByteArray &bytes, int powerLimitW);

// Speed code 1..5 of "3", "x3", "×3", "*3" (blanks around either part allowed); -1 otherwise.
int speedFromText(const QString &text);

// Modem band index 0..4 whose option label equals the text, blanks and tabs ignored; -1 otherwise.
int bandFromLabel(const QString &text);

// The bytes without one leading UTF-8 byte-order mark.
QByteArray withoutUtf8Bom(const QByteArray &bytes);

} // namespace movra
