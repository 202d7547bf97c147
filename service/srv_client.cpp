// The service client's setup, request builder and its one reply handler.
#include "srv_client.h"

#include "reply_rules.h"
#include "secret_redaction.h"
#include "shown_text.h"
#include "tci/websocket_client.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

namespace movra {
namespace {

// Yields 0 when the reply carries no HTTP status, which judgeReply and isRepeatableStatus read as
// a reply without an answer.
int httpStatusOf(const QNetworkReply* reply)
{
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

} // namespace

// The network manager is a child of the client and is deleted with it.
SrvClient::SrvClient(QObject* parent)
    : QObject(parent), network_(new QNetworkAccessManager(this))
{
}

SrvClient::~SrvClient()
{
    // The WebSocket dies with this object; its last signals must not reach a half-destroyed client.
    if (webSocket_)
        webSocket_->disconnect(this);
}

void SrvClient::setTimings(const SrvClientTimings& timings)
{
    timings_ = timings;
}

void SrvClient::setBaseUrl(const QString& url)
{
    baseUrl_ = url;
    while (baseUrl_.endsWith(QLatin1Char('/')))
        baseUrl_.chop(1);
}

QString SrvClient::baseUrl() const
{
    return baseUrl_;
}

void SrvClient::setToken(const QString& token)
{
    token_ = token;
    // Only clearing the token forgets the station id and closes the WebSocket; a new non-empty
    // token leaves both as they are.
    if (token_.isEmpty()) {
        stationId_.clear();
        closeWebSocket();
    }
}

void SrvClient::setAppId(const QString& appId)
{
    appId_ = appId;
}

void SrvClient::setAppVersion(const QString& version)
{
    appVersion_ = version;
}

void SrvClient::setLastMessageId(const QString& hexId)
{
    lastMessageId_ = hexId;
}

void SrvClient::setStationId(const QString& stationId)
{
    stationId_ = stationId;
}

QString SrvClient::stationId() const
{
    return stationId_;
}

void SrvClient::setPublishPolicy(const PublishPolicy& policy)
{
    publishPolicy_ = policy;
}

PublishPolicy SrvClient::publishPolicy() const
{
    return publishPolicy_;
}

bool SrvClient::hasBaseUrl() const
{
    return !baseUrl_.isEmpty();
}

bool SrvClient::hasToken() const
{
    return !token_.isEmpty();
}

bool SrvClient::canCall() const
{
    // blocked_ is set by handleFailure when the service answers "application_blocked".
    return hasBaseUrl() && !blocked_;
}

QNetworkRequest SrvClient::buildRequest(const QString& path, bool withLastMessageId) const
{
    QNetworkRequest request(QUrl(baseUrl_ + path, QUrl::TolerantMode));
    // The reply handler tells a refused current token from a stale one by this record.
    request.setAttribute(QNetworkRequest::User, token_);
    // This limit measures silence only; limitReply also bounds the whole time.
    request.setTransferTimeout(timings_.transferTimeoutMs);
    // A redirect could turn a POST into a bodiless GET or carry the token to another host.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    if (!token_.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + token_.toUtf8());
    if (!appId_.isEmpty())
        request.setRawHeader("X-App-Id", appId_.toUtf8());
    if (!appVersion_.isEmpty())
        request.setRawHeader("X-App-Version", appVersion_.toUtf8());
    // The last message id goes only on requests that ask for it; both POST helpers pass false.
    if (withLastMessageId && !lastMessageId_.isEmpty())
        request.setRawHeader("X-App-Last-Message-Id", lastMessageId_.toUtf8());
    return request;
}

QNetworkReply* SrvClient::postJson(const QString& path, const QJsonObject& body)
{
    return network_->post(buildRequest(path, false),
                          QJsonDocument(body).toJson(QJsonDocument::Compact));
}

QNetworkReply* SrvClient::postEmpty(const QString& path)
{
    return network_->post(buildRequest(path, false), QByteArray());
}

QNetworkReply* SrvClient::get(const QString& path, bool withLastMessageId)
{
    return network_->get(buildRequest(path, withLastMessageId));
}

void SrvClient::trackReply(QNetworkReply* reply, const QString& op, SuccessCallback onSuccess,
                           RetryCallback onRetry, int attempt, ErrorCallback onError,
                           SettledCallback onSettled)
{
    // The oversized flag sits in a shared pointer so that the size checks in limitReply and the
    // finished handler, each holding its own copy of the context, see the same value.
    ReplyContext context{this, reply, op, std::move(onSuccess), std::move(onRetry), attempt,
                         std::move(onError), std::move(onSettled), std::make_shared<bool>(false)};
    limitReply(reply, context.oversized);
    connect(reply, &QNetworkReply::finished, this,
            [this, context]() { onReplyFinished(context); });
}

// Bounds one reply's size and its whole time; the transfer time-out alone measures only
// silence, so a reply that trickles would never end.
void SrvClient::limitReply(QNetworkReply* reply, const std::shared_ptr<bool>& oversized)
{
    // Does nothing once the reply has finished; the flag is set before abort(), so it is already
    // set when the finished handler runs.
    const auto refuse = [reply, oversized]() {
        if (reply->isFinished())
            return;
        *oversized = true;
        reply->abort();
    };
    connect(reply, &QNetworkReply::metaDataChanged, this, [reply, refuse]() {
        // A declared length above the limit is refused before the body arrives; a missing header
        // reads as 0 and passes here.
        if (reply->header(QNetworkRequest::ContentLengthHeader).toLongLong() > kMaxReplyBytes)
            refuse();
    });
    connect(reply, &QNetworkReply::downloadProgress, this, [refuse](qint64 received, qint64) {
        // Catches bodies with no length or a lower one than declared, as they grow.
        if (received > kMaxReplyBytes)
            refuse();
    });
    // The timer lives in the reply's context and dies with it. An abort finishes the reply as
    // cancelled, which judgeReply turns into status 0, a repeatable failure.
    QTimer::singleShot(timings_.requestDeadlineMs, reply, [reply]() {
        if (!reply->isFinished())
            reply->abort();
    });
}

void SrvClient::onReplyFinished(const ReplyContext& context)
{
    QNetworkReply* reply = context.reply;
    // Deleted later, not now: handleUnauthorized still reads the reply's request.
    reply->deleteLater();
    // A body may come whole with the end of the reply, past the checks on the way.
    if (reply->isOpen() && reply->bytesAvailable() > kMaxReplyBytes)
        *context.oversized = true;
    const ReplyVerdict verdict = judgeReply(static_cast<int>(reply->error()),
                                            httpStatusOf(reply), *context.oversized);
    // An aborted reply (time-out, oversized body) is closed and has nothing left to read.
    const bool readable = reply->isOpen() && !*context.oversized;
    const QJsonObject body = replyBodyObject(readable ? reply->readAll() : QByteArray());
    // On success, onSuccess runs before onSettled(true); either callback may be empty.
    if (verdict.networkError == QNetworkReply::NoError) {
        if (context.onSuccess)
            context.onSuccess(body);
        if (context.onSettled)
            context.onSettled(true);
        return;
    }
    handleFailure(context, body, verdict.networkError, verdict.httpStatus);
}

void SrvClient::handleFailure(const ReplyContext& context, const QJsonObject& body,
                              int networkError, int status)
{
    const QString code = errorCodeFromReply(body, networkError);

    // Repeats only when a retry callback exists, the status is repeatable and the count allows it:
    // attempts 0, 1 and 2 are repeated and attempt 3 fails, so at most kMaxRepetitions repeats
    // follow the first request. Returning here skips onSettled.
    if (context.onRetry && isRepeatableStatus(status) && context.attempt < kMaxRepetitions) {
        emitLog(tr("%1: retry in 2 s (%2)").arg(context.op, code));
        QTimer::singleShot(timings_.retryDelayMs, this,
                           [retry = context.onRetry, next = context.attempt + 1]() { retry(next); });
        return;
    }
    // Blocking happens once; later blocked replies are neither logged nor signalled again, but
    // still settle as failed.
    if (status == 403 && code == QLatin1String("application_blocked")) {
        if (!blocked_) {
            blocked_ = true;
            closeWebSocket();
            emitLog(tr("%1: application blocked").arg(context.op));
            emit applicationBlocked();
        }
    } else {
        emitLog(tr("%1: error %2").arg(context.op, code));
        const bool isAuthOp = context.op == QLatin1String("login")
            || context.op == QLatin1String("register");
        // A 401 on login or register is an auth error; any other 401 goes to the token check;
        // other failures go to onError, or else to authError for login and register; the rest are
        // only logged.
        if (status == 401 && isAuthOp)
            emit authError(code);
        else if (status == 401)
            handleUnauthorized(context, code);
        else if (context.onError)
            context.onError(code);
        else if (isAuthOp)
            emit authError(code);
    }
    // Reached by every failure that is not repeated, including a stale 401.
    if (context.onSettled)
        context.onSettled(false);
}

void SrvClient::handleUnauthorized(const ReplyContext& context, const QString& code)
{
    const QString sentWith = context.reply->request().attribute(QNetworkRequest::User).toString();
    // The reply was sent with an older token, so the current one stays valid.
    if (sentWith != token_) {
        emitLog(tr("%1: stale 401 (token already refreshed)").arg(context.op));
        return;
    }
    // Clearing the token also forgets the station id and closes the WebSocket; tokenChanged tells
    // holders to drop theirs. A 401 on logout expires no session.
    setToken(QString());
    emit tokenChanged(QString());
    if (context.op != QLatin1String("logout"))
        emit sessionExpired(code);
}

QString SrvClient::errorCodeFromReply(const QJsonObject& body, int networkError) const
{
    // A service that echoes a secret in its code must not carry it into logs or status texts.
    return redactSecrets(errorCodeFrom(body, true, networkError), {token_, lastTicket_});
}

void SrvClient::emitLog(const QString& text)
{
    // Secrets are replaced before escaping, since escaping would change a secret that holds a
    // control character (a tab becomes "\t") and it would no longer match.
    emit logMessage(escapeControlCharacters(redactSecrets(text, {token_, lastTicket_})));
}

} // namespace movra
