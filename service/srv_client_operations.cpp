// The service client's operations: one method per service endpoint.
#include "srv_client.h"
#include "service_url.h"

#include "service_time.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <utility>

namespace movra {

// canCall() is false with no base URL or once the installation is blocked; the call then returns
// before sending, so no tokenChanged or authError follows.
void SrvClient::login(const QString& nickname, const QString& password)
{
    if (!canCall())
        return;
    const QJsonObject body{{QStringLiteral("nickname"), nickname},
                           {QStringLiteral("password"), password}};
    // The empty retry callback means a failed login is never sent again, and with no error
    // callback its failures are left to the shared failure handling.
    trackReply(postJson(QStringLiteral("/auth/login"), body), QStringLiteral("login"),
               [this](const QJsonObject& reply) {
                   const QString token = reply.value(QStringLiteral("token")).toString();
                   // A success status without a token still counts as a failed login for the
                   // caller: it gets authError "no_token", and the stored token stays as it was.
                   if (token.isEmpty()) {
                       emit authError(QStringLiteral("no_token"));
                       return;
                   }
                   // The token is stored before tokenChanged is emitted, so slots reacting to the
                   // signal already see hasToken() true.
                   setToken(token);
                   emit tokenChanged(token);
                   emitLog(QStringLiteral("login: ok"));
               },
               {}, 0, {});
}

void SrvClient::registerUser(const QString& nickname, const QString& email,
                             const QString& password)
{
    if (!canCall())
        return;
    const QJsonObject body{{QStringLiteral("nickname"), nickname},
                           {QStringLiteral("email"), email},
                           {QStringLiteral("password"), password}};
    trackReply(postJson(QStringLiteral("/auth/register"), body), QStringLiteral("register"),
               [this](const QJsonObject& reply) {
                   const QString token = reply.value(QStringLiteral("token")).toString();
                   // Unlike login, a register reply without a token is not an error: the account
                   // exists but no session starts, and "register: ok" is logged either way.
                   if (!token.isEmpty()) {
                       setToken(token);
                       emit tokenChanged(token);
                   }
                   emitLog(QStringLiteral("register: ok"));
               },
               {}, 0, {});
}

// Shared by both logout outcomes so the local session ends the same way whether or not the service
// confirmed it; an empty token also forgets the station and closes the WebSocket.
void SrvClient::clearTokenAfterLogout(const QString& line)
{
    setToken(QString());
    emit tokenChanged(QString());
    emitLog(line);
}

void SrvClient::logout()
{
    // Without a token there is no session to delete, so nothing is sent and tokenChanged is not
    // emitted.
    if (!canCall() || !hasToken())
        return;
    // The DELETE carries no body, so the request is built directly instead of through the postJson
    // or get helpers.
    QNetworkReply* reply = network_->deleteResource(
        buildRequest(QStringLiteral("/auth/session"), false));
    trackReply(reply, QStringLiteral("logout"),
               [this](const QJsonObject&) { clearTokenAfterLogout(QStringLiteral("logout: ok")); },
               {}, 0,
               [this](const QString&) {
                   // Any failure, network or HTTP, still empties the token, so logging out also
                   // works while the service is unreachable.
                   clearTokenAfterLogout(QStringLiteral("logout: token cleared"));
               });
}

void SrvClient::fetchMe()
{
    if (!canCall() || !hasToken())
        return;
    // A flood of notices that ask for the account must not become a flood of requests.
    if (meInFlight_) {
        // The flag is a bool, not a count: calls B and C arriving while A is out lead to exactly
        // one more request after A.
        meRepeatPending_ = true;
        return;
    }
    meInFlight_ = true;
    // The settled callback clears meInFlight_ on success and failure alike; without it one failed
    // request would leave every later fetchMe only setting the pending flag.
    trackReply(get(QStringLiteral("/me")), QStringLiteral("me"),
               [this](const QJsonObject& reply) {
                   // The nickname comes from the reply, but the station id is the one held
                   // locally, not read from the reply.
                   emit meUpdated(reply.value(QStringLiteral("nickname")).toString(), stationId_);
                   emit myStationsUpdated(reply.value(QStringLiteral("stations")).toArray());
               },
               {}, 0, {}, [this](bool) { onMeSettled(); });
}

void SrvClient::onMeSettled()
{
    meInFlight_ = false;
    // std::exchange reads and clears the flag in one step, so the repeated fetchMe starts with it
    // false and a call during that request can set it again; if the token is gone by then, nothing
    // is sent.
    if (std::exchange(meRepeatPending_, false))
        fetchMe();
}

void SrvClient::changeNickname(const QString& nickname)
{
    if (!canCall() || !hasToken())
        return;
    const QJsonObject body{{QStringLiteral("nickname"), nickname}};
    // PATCH has no shortcut method on the network manager, so a custom verb carries the compact
    // JSON body.
    QNetworkReply* reply = network_->sendCustomRequest(
        buildRequest(QStringLiteral("/me"), false), QByteArrayLiteral("PATCH"),
        QJsonDocument(body).toJson(QJsonDocument::Compact));
    trackReply(reply, QStringLiteral("patch_me"),
               [this](const QJsonObject&) { emitLog(QStringLiteral("nickname: ok")); }, {}, 0, {});
}

void SrvClient::fetchStations()
{
    // No token check: the station list is fetched without login.
    if (!canCall())
        return;
    trackReply(get(QStringLiteral("/stations")), QStringLiteral("stations"),
               [this](const QJsonObject& reply) {
                   emit stationsUpdated(reply.value(QStringLiteral("items")).toArray());
               },
               {}, 0, {});
}

void SrvClient::fetchAppVersion(const QString& kind)
{
    // kind becomes a path segment, so an unusable value sends nothing and no appVersionInfo
    // follows.
    if (!canCall() || !isUsableUrlId(kind))
        return;
    // Passing true adds the last message id header; this is the only request that carries it.
    trackReply(get(QStringLiteral("/app-versions/") + urlSegment(kind), true),
               QStringLiteral("app_version"),
               [this](const QJsonObject& reply) { emit appVersionInfo(reply); }, {}, 0, {});
}

void SrvClient::createStation(const QString& name, const QString& callsign,
                              const QString& qthloc)
{
    if (!canCall() || !hasToken())
        return;
    const QJsonObject body{{QStringLiteral("name"), name},
                           {QStringLiteral("callsign"), callsign},
                           {QStringLiteral("qthloc"), qthloc}};
    trackReply(postJson(QStringLiteral("/stations"), body), QStringLiteral("create_station"),
               [this](const QJsonObject& reply) { onStationCreated(reply); }, {}, 0,
               [this](const QString& code) { emit stationCreateFailed(code); });
}

void SrvClient::onStationCreated(const QJsonObject& reply)
{
    // The id sits inside the "station" object; when either is missing the result is empty and
    // stationId_ keeps its old value.
    const QString id = reply.value(QStringLiteral("station")).toObject()
                           .value(QStringLiteral("station_id")).toString();
    if (!id.isEmpty()) {
        stationId_ = id;
        // The nickname is empty here because only the station id is known; the fetchMe below
        // supplies the account data.
        emit meUpdated(QString(), id);
    }
    emitLog(QStringLiteral("station: created"));
    // The account is re-read even when no id came back, so the list of the account's stations is
    // refreshed either way.
    fetchMe();
}

void SrvClient::bindStation(const QString& stationId)
{
    // An empty id returns without any signal, while a non-empty unusable id below still ends in
    // stationBound(false).
    if (!canCall() || !hasToken() || stationId.isEmpty())
        return;
    if (!isUsableUrlId(stationId)) {
        emit stationBound(stationId, false);
        return;
    }
    trackReply(postEmpty(QStringLiteral("/stations/") + urlSegment(stationId)
                         + QStringLiteral("/bind")),
               QStringLiteral("bind_station"),
               [this, stationId](const QJsonObject&) {
                   // The station id changes only once the service accepts the bind; a failure
                   // keeps the previous station.
                   stationId_ = stationId;
                   emit stationBound(stationId, true);
               },
               {}, 0, [this, stationId](const QString&) { emit stationBound(stationId, false); });
}

void SrvClient::openWebSocket()
{
    if (!canCall() || !hasToken())
        return;
    // Each open asks for a new ticket; connectWebSocket ignores an empty one, so a reply without
    // "ticket" opens nothing.
    trackReply(postEmpty(QStringLiteral("/ws/ticket")), QStringLiteral("ws_ticket"),
               [this](const QJsonObject& reply) {
                   connectWebSocket(reply.value(QStringLiteral("ticket")).toString());
               },
               {}, 0, {});
}

void SrvClient::publishMessage(const QJsonObject& body)
{
    // Attempt 0 starts the count; each repetition calls the Impl again with the next attempt
    // number and the same body.
    publishMessageImpl(body, 0);
}

void SrvClient::publishMessageImpl(const QJsonObject& body, int attempt)
{
    // The checks run again on every repetition, so a repetition after the token is gone returns
    // with no publishResult.
    if (!canCall() || !hasToken())
        return;
    // The id is read only to name the result; a body without it reports an empty message id.
    const QString messageId = body.value(QStringLiteral("protocol_message_id")).toString();
    trackReply(postJson(QStringLiteral("/messages"), body), QStringLiteral("publish"),
               [this, messageId](const QJsonObject&) { emit publishResult(messageId, true, {}); },
               [this, body](int next) { publishMessageImpl(body, next); }, attempt,
               [this, messageId](const QString& code) {
                   emit publishResult(messageId, false, code);
               });
}

void SrvClient::sendPresence(const PresenceSnapshot& snapshot)
{
    sendPresenceImpl(snapshot, 0);
}

void SrvClient::sendPresenceImpl(const PresenceSnapshot& snapshot, int attempt)
{
    // Unlike the other operations, a refusal still emits presenceSent(false), also when a
    // repetition is refused, to keep one signal per presence.
    if (!canCall() || !hasToken() || !isUsableUrlId(stationId_)) {
        emit presenceSent(false);
        return;
    }
    const QString path =
        QStringLiteral("/stations/") + urlSegment(stationId_) + QStringLiteral("/presence");
    // Every end counts, refusals included: callers wait for it before a logout or quit.
    trackReply(postJson(path, snapshot.toJson()), QStringLiteral("presence"), {},
               [this, snapshot](int next) { sendPresenceImpl(snapshot, next); }, attempt, {},
               [this](bool ok) { emit presenceSent(ok); });
}

void SrvClient::claimOutbox()
{
    // Each "outbox" notice asks for a claim; one claim out and one after it serve them all.
    if (claimInFlight_) {
        // Several notices during one claim set the flag once, so they cost a single extra claim.
        claimRepeatPending_ = true;
        return;
    }
    claimOutboxImpl(0);
}

void SrvClient::claimOutboxImpl(int attempt)
{
    if (!canCall() || !hasToken() || !isUsableUrlId(stationId_)) {
        // Clearing both flags matters because a repetition also lands here: otherwise
        // claimInFlight_ would stay true and every later claimOutbox would only set the pending
        // flag.
        claimInFlight_ = false;
        claimRepeatPending_ = false;
        return;
    }
    // Set here rather than in claimOutbox so that it stays true across repetitions.
    claimInFlight_ = true;
    trackReply(get(QStringLiteral("/outbox?station_id=") + urlSegment(stationId_)),
               QStringLiteral("claim"),
               [this](const QJsonObject& reply) {
                   const QJsonObject task = reply.value(QStringLiteral("outbox")).toObject();
                   // An empty or missing "outbox" means no task is waiting, and nothing is
                   // emitted.
                   if (!task.isEmpty())
                       emit outboxTask(task);
               },
               [this](int next) { claimOutboxImpl(next); }, attempt, {},
               [this](bool) { onClaimSettled(); });
}

void SrvClient::onClaimSettled()
{
    claimInFlight_ = false;
    // Same folding as the account request: one claim after this one serves every notice that
    // arrived meanwhile.
    if (std::exchange(claimRepeatPending_, false))
        claimOutbox();
}

void SrvClient::reportOutbox(const QString& taskId, bool sent, const QString& protocolMessageId,
                             qint64 timeEpochSeconds, const QString& error,
                             const QString& claimToken, const QString& sourceQthloc)
{
    QJsonObject result;
    if (!protocolMessageId.isEmpty())
        result.insert(QStringLiteral("protocol_message_id"), protocolMessageId);
    // A time of zero or less leaves "ts" out, just as empty strings leave out their fields.
    if (timeEpochSeconds > 0)
        result.insert(QStringLiteral("ts"), formatUtcTimestamp(timeEpochSeconds));
    if (!error.isEmpty())
        result.insert(QStringLiteral("error"), error);
    if (!sourceQthloc.isEmpty())
        result.insert(QStringLiteral("src_qthloc"), sourceQthloc);
    // claim_token is always included, even when empty; status is "sent" or "failed" from the bool.
    const QJsonObject body{
        {QStringLiteral("status"), sent ? QStringLiteral("sent") : QStringLiteral("failed")},
        {QStringLiteral("claim_token"), claimToken},
        {QStringLiteral("result"), result}};
    // The body is built once, so every repetition posts the identical report.
    reportOutboxImpl(taskId, body, 0);
}

void SrvClient::reportOutboxImpl(const QString& taskId, const QJsonObject& body, int attempt)
{
    // A task id that would climb to another path is never reported.
    if (!canCall() || !hasToken() || !isUsableUrlId(taskId))
        return;
    trackReply(postJson(QStringLiteral("/outbox/") + urlSegment(taskId) + QStringLiteral("/result"),
                        body),
               QStringLiteral("report"),
               [this](const QJsonObject&) { emitLog(tr("Server: outbox result sent")); },
               [this, taskId, body](int next) { reportOutboxImpl(taskId, body, next); }, attempt,
               {});
}

} // namespace movra
