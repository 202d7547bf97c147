// The air-log entry the operator selected last, as the command buttons read it: whose request it
// is, its id and text, and whether it is a request still waiting for this station's answer.
#pragma once

#include "log_entry.h"

#include <QChar>
#include <QString>

struct MessageSelection
{
    QString from;                // sender of an incoming entry; empty otherwise
    bool hasId = false;          // an incoming entry with an 8-byte id
    movra::MessageId id{};
    QString text;                // incoming only
    double snrDb = -999.0;       // incoming with a quality figure; else -999
    bool incoming = false;
    int dlg = -1;                // reply flag of the entry (also for outgoing entries)
    bool awaitsReply = false;    // incoming and awaiting a reply
    QChar letter;                // first character, upper-cased, of a command entry's text; else null
};

/* The selection of an air-log entry. */
MessageSelection selectionOf(const movra::LogEntry &entry);

/* The selection is a request this station can still answer: incoming, awaiting a reply, a query
 * (flag 1) with an 8-byte id and a command letter, and the controller still holds it
 * (hasPendingRequest for its sender). */
bool isAnswerableRequest(const MessageSelection &selection, bool hasPendingRequest);

/* ACK and NAK can answer the entry: incoming with an id, and either a text awaiting a reply or a
 * command whose trimmed text starts with 'B', 'W' or 'Q' (exactly). */
bool ackNakAvailable(const movra::LogEntry &entry);
