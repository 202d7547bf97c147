// The body of the request that publishes one sent or received message to the web service.
#pragma once

#include "log_entry.h"

#include <QJsonObject>
#include <QString>

namespace movra {

// What the body takes from outside the entry.
struct PublishContext {
    QString messageIdHex;   // the entry's id as 16 lower-case hex digits
    QString stationId;      // the bound station; left out when empty
    QString qthloc;         // own locator, upper case
    QString coord;          // own coordinates when the operator shares them; left out when empty
    QString taskId;         // the service task this sent entry carries out; empty for none
    QString claimToken;     // that task's claim token
};

// The JSON body: addresses, type words, text, modem figures, origin, the metadata as JSON and
// the id always; the receive time, the entry's own JSON form and the raw frame for received
// entries; visibility and the task for sent ones; SNR and SER when measured.
QJsonObject buildPublishBody(const LogEntry& entry, const PublishContext& context);

} // namespace movra
