// The frames of this station's requests.
#include "transmit_requests.h"

#include "transmit_metadata.h"

namespace movra {

namespace {

// Shared builder for every command-class frame. The format is chosen from the text as given,
// without upper-casing. A reference-id record is attached only when refId is non-null.
TxRequestFrame commandOf(const QString& to, uint8_t dlg, const QString& text,
                         const MessageId* refId)
{
    TxRequestFrame frame;
    frame.to = to;
    frame.msgClass = TxClassCommand;
    frame.dlg = dlg;
    frame.textFormat = commandTextFormat(text);
    frame.text = text;
    if (refId)
        frame.payload = referenceIdRecord(*refId);
    return frame;
}

} // namespace

// The frame keeps its default text class and no reply flag, and carries no payload.
TxRequestFrame messageFrame(const QString& to, const QString& text)
{
    const PreparedTxText prepared = prepareTxText(text);
    TxRequestFrame frame;
    frame.to = to;
    frame.textFormat = prepared.format;
    frame.text = prepared.text;
    return frame;
}

TxRequestFrame queryFrame(const QString& to, const QStringList& fields, bool connect)
{
    return commandOf(to, TxDlgQuery, queryRequestText(fields, connect), nullptr);
}

// The recipient is always "*" from pollRecipient.
TxRequestFrame pollFrame(const QStringList& fields, int windowS, int count)
{
    return commandOf(pollRecipient(), TxDlgQuery, pollRequestText(fields, windowS, count),
                     nullptr);
}

// A non-null answeredId makes the frame an acknowledgement carrying that reference. A null one
// gives an unflagged "R" report without payload.
TxRequestFrame reportFrame(const QString& to, const QStringList& items,
                           const MessageId* answeredId)
{
    const bool answering = answeredId != nullptr;
    const PreparedTxText prepared = prepareTxText(reportText(answering, items));
    TxRequestFrame frame =
        commandOf(to, answering ? TxDlgAck : TxDlgNone, prepared.text, answeredId);
    // The format prepareTxText chose replaces the one commandOf derived, so text and format come
    // from the same preparation.
    frame.textFormat = prepared.format;
    return frame;
}

TxRequestFrame commandFrame(const QString& to, const QString& command, uint8_t dlg,
                            const MessageId* refId)
{
    return commandOf(to, dlg, plainCommandText(command), refId);
}

TxRequestFrame versionAnswerFrame(const QString& to, const QString& identity,
                                  const MessageId& answeredId)
{
    return commandOf(to, TxDlgAck, versionAnswerText(identity), &answeredId);
}

TxRequestFrame requestAnswerFrame(const QString& to, const MessageId& answeredId)
{
    // The text is empty; only the acknowledgement flag and the reference carry meaning.
    return commandOf(to, TxDlgAck, QString(), &answeredId);
}

TxRequestFrame extCommandFrame(const QString& to, const QString& text)
{
    return commandOf(to, TxDlgNone, extCommandText(text), nullptr);
}

TxRequestFrame ackFrame(const QString& to, bool positive, const MessageId* answeredId)
{
    // With a null answeredId, the frame has no payload at all.
    return commandOf(to, positive ? TxDlgAck : TxDlgNak, QString(), answeredId);
}

} // namespace movra
