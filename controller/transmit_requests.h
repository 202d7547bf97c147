// The frames this station's requests go out as: recipient, frame class, reply flag, text
// format, text and the reference to the answered message. The controller passes them to its
// one transmit door and keeps the session bookkeeping.
#pragma once

#include "log_entry.h"
#include "transmit_texts.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace movra {

// One request ready for transmission.
struct TxRequestFrame {
    QString to;
    uint8_t msgClass = TxClassText;
    uint8_t dlg = TxDlgNone;
    uint8_t textFormat = TxTextUtf8;
    QString text;
    QByteArray payload; // metadata records of the caller: the reference id, or empty
};

// A free text: prepared text and format, class text, no reply flag.
TxRequestFrame messageFrame(const QString& to, const QString& text);

// A query for report fields, with or without a connection request.
TxRequestFrame queryFrame(const QString& to, const QStringList& fields, bool connect);

// A poll of every station ("*").
TxRequestFrame pollFrame(const QStringList& fields, int windowS, int count);

// A report: the answer to the query answeredId names ("?", acknowledgement, reference), or an
// unsolicited "R" report when answeredId is null.
TxRequestFrame reportFrame(const QString& to, const QStringList& items,
                           const MessageId* answeredId);

// A plain command with the caller's reply flag and an optional reference.
TxRequestFrame commandFrame(const QString& to, const QString& command, uint8_t dlg,
                            const MessageId* refId);

// The answer to a version request: "VER=" + identity, acknowledging answeredId.
TxRequestFrame versionAnswerFrame(const QString& to, const QString& identity,
                                  const MessageId& answeredId);

// The empty acknowledgement that answers a wait or end request.
TxRequestFrame requestAnswerFrame(const QString& to, const MessageId& answeredId);

// An extension command: "X " + text.
TxRequestFrame extCommandFrame(const QString& to, const QString& text);

// A bare positive or negative acknowledgement, with a reference when an id is given.
TxRequestFrame ackFrame(const QString& to, bool positive, const MessageId* answeredId);

} // namespace movra
