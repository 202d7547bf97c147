// The controller's requests: messages, queries, polls, reports, commands and acknowledgements
// over the one transmit door, with the session bookkeeping after each one that went out.
#include "app_controller.h"

#include "app_settings.h"
#include "transmit_checks.h"
#include "transmit_metadata.h"
#include "transmit_texts.h"

namespace movra {

bool AppController::sendRequestFrame(const TxRequestFrame& frame, const QString& from)
{
    // Every request frame built below goes out through transmit(); callers read lastSentId_ only
    // after this returned true.
    return transmit(frame.to, frame.msgClass, frame.dlg, frame.textFormat, frame.payload,
                    frame.text, from);
}

bool AppController::sendMessage(const QString& toGiven, const QString& text,
                                const QString& from)
{
    // Unlike the other requests, a message goes through sendTextChecked with the frame's text and
    // format, not through sendRequestFrame.
    const QString to = normalizeTxRecipient(toGiven);
    const TxRequestFrame frame = messageFrame(to, text);
    return sendTextChecked(to, frame.text, frame.textFormat, from, TxDlgNone, nullptr);
}

bool AppController::sendQuery(const QString& toGiven, const QStringList& fields, bool connect)
{
    const QString to = normalizeTxRecipient(toGiven);
    // On a failed send the session keeps its previous query id.
    if (!sendRequestFrame(queryFrame(to, fields, connect)))
        return false;
    // The correspondent's acknowledgement is matched to this query by its id.
    peers_->peer(to).queryId = FrameIdRef{lastSentId_, true};
    return true;
}

bool AppController::sendPoll(const QStringList& fields, int windowS, int count)
{
    return sendRequestFrame(pollFrame(fields, windowS, count));
}

// The figures of the last received frame are always offered; the peer's own figures are added only
// when a callsign is given and its session exists.
ReportFigures AppController::reportFiguresFor(const QString& call) const
{
    ReportFigures last;
    last.snrDb = lastSnrDb_;
    last.ser = lastSer_;
    const PeerState* peer = call.isEmpty() ? nullptr : peers_->findPeer(call);
    if (!peer)
        return chooseReportFigures(last, nullptr);
    ReportFigures own;
    own.snrDb = peer->snrDb;
    own.ser = peer->ser;
    return chooseReportFigures(last, &own);
}

bool AppController::sendReport(const QString& toGiven, bool autoOnly, const MessageId* queryId,
                               const QString& queryText, bool answer)
{
    const QString to = normalizeTxRecipient(toGiven);
    MessageId answeredId{};
    QString requestText;
    bool answering = false;
    // Choice of the answered id: an explicit query id wins; otherwise the recipient's latest
    // pending '?' request; with neither, a full profile report is sent without reference.
    if (answer && queryId) {
        answeredId = *queryId;
        answering = true;
    } else if (answer) {
        if (const PendingRequest* request = peers_->lastPendingRequestOf(to, '?')) {
            answeredId = request->id;
            requestText = request->text;
            answering = true;
        }
    }
    const QList<ProfileField> profile = settings_.profileFields();
    const ReportFigures figures = reportFiguresFor(to);
    QStringList items;
    if (answering) {
        // A given query text overrides the text of the stored request when selecting fields.
        const QString asked = queryText.isEmpty() ? requestText : queryText;
        items = selectedReportFields(profile, splitCommandFields(asked), autoOnly, figures);
    } else {
        items = profileReportFields(profile, figures);
    }
    if (!sendRequestFrame(reportFrame(to, items, answering ? &answeredId : nullptr)))
        return false;
    // The pending request is removed only after the report went out, so a failed send leaves it to
    // be answered again.
    if (answering)
        peers_->removePendingRequest(to, answeredId);
    peers_->noteReportSent(to);
    return true;
}

bool AppController::acknowledgeRequest(const QString& to, const QString& text,
                                       const MessageId& id, const QString& from)
{
    // An empty text sends a plain answer to the request; any text is sent as a version answer
    // carrying it.
    const TxRequestFrame frame = text.isEmpty() ? requestAnswerFrame(to, id)
                                                : versionAnswerFrame(to, text, id);
    if (!sendRequestFrame(frame, from))
        return false;
    peers_->removePendingRequest(to, id);
    return true;
}

// The answer to a version, wait or end request; false for any other letter.
bool AppController::answerRequest(const QString& to, QChar letter, const MessageId& id,
                                  const QString& from)
{
    // 'V' answers with this application's identity text, and 'W' with a plain acknowledgement.
    if (letter == QLatin1Char('V'))
        return acknowledgeRequest(to, appIdentityText(), id, from);
    if (letter == QLatin1Char('W'))
        return acknowledgeRequest(to, QString(), id, from);
    // The correspondent's end counts as received even when the answer cannot go out.
    peers_->noteEndReceived(to);
    if (!acknowledgeRequest(to, QString(), id, from))
        return false;
    peers_->noteEndConfirmed(to);
    return true;
}

bool AppController::sendCommand(const QString& toGiven, const QString& command,
                                const QString& from, quint8 dlg, bool answerPending,
                                const MessageId* refId)
{
    const QString to = normalizeTxRecipient(toGiven);
    const QString cmd = plainCommandText(command);
    const QChar letter = cmd.isEmpty() ? QChar() : cmd.at(0);
    // 'V', 'W' and 'Q' can answer a correspondent's request instead of opening a new one.
    const bool answerable = letter == QLatin1Char('V') || letter == QLatin1Char('W')
                            || letter == QLatin1Char('Q');
    // With a reference id the request is answered directly and no new command frame is built.
    if (answerable && refId)
        return answerRequest(to, letter, *refId, from);
    // Otherwise, if asked to, the latest pending request of the same letter is answered; when none
    // is pending, the command is sent as a new request.
    if (answerable && answerPending) {
        if (const PendingRequest* request =
                peers_->lastPendingRequestOf(to, char(letter.toLatin1()))) {
            const MessageId id = request->id;
            return answerRequest(to, letter, id, from);
        }
    }
    if (!sendRequestFrame(commandFrame(to, command, dlg, refId), from))
        return false;
    // After the send, 'Q' records the end id and 'B' the mode-change id, so their acknowledgements
    // can be matched; a 'W' with readable seconds notes the wait on the session.
    if (letter == QLatin1Char('Q')) {
        peers_->peer(to).endId = FrameIdRef{lastSentId_, true};
    } else if (letter == QLatin1Char('B')) {
        peers_->peer(to).modeChangeId = FrameIdRef{lastSentId_, true};
    } else if (letter == QLatin1Char('W')) {
        int seconds = 0;
        if (waitCommandSeconds(cmd, &seconds))
            peers_->notePeerWait(to, seconds);
    }
    return true;
}

bool AppController::sendExtCommand(const QString& toGiven, const QString& text)
{
    const QString to = normalizeTxRecipient(toGiven);
    return sendRequestFrame(extCommandFrame(to, text));
}

bool AppController::sendAck(const QString& toGiven, bool positive, const MessageId* id)
{
    const QString to = normalizeTxRecipient(toGiven);
    MessageId answeredId{};
    // Without an explicit id, the recipient's latest pending request of any letter is answered.
    bool haveId = false;
    if (id) {
        answeredId = *id;
        haveId = true;
    } else if (const PendingRequest* request = peers_->lastPendingRequest(to)) {
        answeredId = request->id;
        haveId = true;
    }
    if (!sendRequestFrame(ackFrame(to, positive, haveId ? &answeredId : nullptr)))
        return false;
    // An acknowledgement without any id is sent bare and changes no session state.
    if (!haveId)
        return true;
    peers_->removePendingRequest(to, answeredId);
    // Acknowledging the correspondent's end completes the contact.
    const PeerState* peer = peers_->findPeer(to);
    // Only when the answered id is the correspondent's recorded end does the contact count as
    // confirmed.
    if (peer && peer->peerEndIdValid && peer->peerEndId == answeredId)
        peers_->noteEndConfirmed(to);
    return true;
}

QStringList AppController::requestedReportFields(const QString& call, const QString& queryText)
{
    QString asked = queryText;
    if (asked.isEmpty()) {
        if (const PendingRequest* request = peers_->lastPendingRequestOf(call, '?'))
            asked = request->text;
    }
    // No query text and no pending '?' request give an empty list.
    if (asked.isEmpty())
        return {};
    return movra::requestedReportFields(settings_.profileFields(), asked);
}

bool AppController::hasPendingRequest(const QString& call)
{
    return peers_->hasPendingRequest(call);
}

bool AppController::hasPendingModeChange(const QString& call)
{
    // A pending request with letter 'B' is a mode change awaiting an answer.
    return peers_->lastPendingRequestOf(call, 'B') != nullptr;
}

PairStatus AppController::pairStatus(const QString& call) const
{
    const PeerState* peer = peers_->findPeer(call);
    return peer ? peer->status : PairStatus::None;
}

} // namespace movra
