// The program's only client of the web service: REST over HTTPS plus one WebSocket.
#pragma once

#include "presence_snapshot.h"
#include "publish_policy.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;

namespace movra {

namespace tci {
class WebSocketClient;
}

// Timer intervals of the client, passed in so tests can shorten them.
struct SrvClientTimings {
    int retryDelayMs = 2000;        // gap before a failed request is repeated
    int transferTimeoutMs = 30000;  // a request without progress this long ends as a failure
    int requestDeadlineMs = 60000;  // a request not finished this long after sending ends as a
                                    // failure, however steadily its reply trickles in
};

// Sends JSON requests with the installation's token and identity headers, matches every reply
// to its operation, repeats what may be repeated, and reports through signals.
// Lives on the GUI thread.
class SrvClient : public QObject {
    Q_OBJECT
public:
    // Creates the client with its own network manager; everything empty, not blocked.
    explicit SrvClient(QObject* parent = nullptr);
    ~SrvClient() override;

    // --- Setup and state (none of these emits a signal) ---

    // Replaces the timer intervals (repetition gap, transfer time-out, request deadline).
    void setTimings(const SrvClientTimings& timings);
    // Stores the base URL (https://host/api/v1) without trailing "/"; empty = service off.
    void setBaseUrl(const QString& url);
    // The stored base URL.
    QString baseUrl() const;
    // Stores the bearer token; an empty token also forgets the station and closes the WebSocket.
    void setToken(const QString& token);
    // Stores the installation id sent as "X-App-Id".
    void setAppId(const QString& appId);
    // Stores the version text sent as "X-App-Version".
    void setAppVersion(const QString& version);
    // Stores the last message id (16 hex digits) sent with the app-version request only.
    void setLastMessageId(const QString& hexId);
    // Stores the service's id of the station this installation acts for.
    void setStationId(const QString& stationId);
    // The station id in force; empty when none.
    QString stationId() const;
    // Stores a copy of the publish filter; the client never evaluates it itself.
    void setPublishPolicy(const PublishPolicy& policy);
    // The stored publish filter.
    PublishPolicy publishPolicy() const;
    // A base URL is set.
    bool hasBaseUrl() const;
    // A token is set (logged in).
    bool hasToken() const;
    // Requests may be sent: a base URL is set and the service has not blocked the installation.
    bool canCall() const;

    // --- Operations (each checks its preconditions and sends nothing when they fail) ---

    // POST /auth/login; ends in tokenChanged or authError.
    void login(const QString& nickname, const QString& password);
    // POST /auth/register; a token in the reply logs in.
    void registerUser(const QString& nickname, const QString& email, const QString& password);
    // DELETE /auth/session; the token is emptied whatever the answer.
    void logout();
    // GET /me; ends in meUpdated and myStationsUpdated. While one is out, further calls are
    // folded into one more request after it.
    void fetchMe();
    // PATCH /me with a new nickname; success is only logged.
    void changeNickname(const QString& nickname);
    // GET /stations (no token needed); ends in stationsUpdated.
    void fetchStations();
    // GET /app-versions/<kind>, with the last message id header; ends in appVersionInfo.
    void fetchAppVersion(const QString& kind);
    // POST /stations; a returned id becomes the station id, then the account is re-read.
    void createStation(const QString& name, const QString& callsign, const QString& qthloc);
    // POST /stations/<id>/bind; ends in stationBound.
    void bindStation(const QString& stationId);
    // POST /ws/ticket; the ticket opens the WebSocket channel.
    void openWebSocket();
    // POST /messages with the body as given; repeated; ends in publishResult.
    void publishMessage(const QJsonObject& body);
    // POST /stations/<station id>/presence; repeated; ends in presenceSent.
    void sendPresence(const PresenceSnapshot& snapshot);
    // GET /outbox?station_id=<station id>; repeated; a task ends in outboxTask. While one claim
    // is out (repetitions included), further calls are folded into one more claim after it.
    void claimOutbox();
    // POST /outbox/<task id>/result; repeated; success is only logged.
    void reportOutbox(const QString& taskId, bool sent, const QString& protocolMessageId,
                      qint64 timeEpochSeconds, const QString& error, const QString& claimToken,
                      const QString& sourceQthloc);

    // --- WebSocket channel ---

    // Closes the WebSocket when one exists (close frame if open); kept for the next ticket.
    void closeWebSocket();
    // The WebSocket handshake is complete on a connected socket.
    bool isWebSocketOpen() const;

signals:
    // The token changed through login, register, logout or a 401 with the current token.
    void tokenChanged(const QString& token);
    // Login or register failed (code "no_token" for a login reply without a token).
    void authError(const QString& code);
    // The service refused the current token on an operation other than login/register/logout.
    void sessionExpired(const QString& code);
    // The service blocked this installation (emitted once).
    void applicationBlocked();
    // The bind-station request ended.
    void stationBound(const QString& stationId, bool ok);
    // Creating a station failed.
    void stationCreateFailed(const QString& code);
    // A publish request ended, after any repetitions.
    void publishResult(const QString& messageId, bool ok, const QString& code);
    // A presence request ended, whatever the answer (true only for success), or was refused
    // before sending (false): exactly once per presence.
    void presenceSent(bool ok);
    // A claim returned a task.
    void outboxTask(const QJsonObject& task);
    // WebSocket message "station".
    void stationUpdated(const QJsonObject& station);
    // The stations reply or WebSocket message "stations".
    void stationsUpdated(const QJsonArray& stations);
    // The app-version reply, whole.
    void appVersionInfo(const QJsonObject& info);
    // WebSocket message "message".
    void messageReceived(const QJsonObject& message);
    // WebSocket message "station_settings".
    void stationSettings(const QJsonObject& settings);
    // The account's nickname and the station id in force ("me" reply, created station).
    void meUpdated(const QString& nickname, const QString& stationId);
    // The account's stations ("me" reply).
    void myStationsUpdated(const QJsonArray& stations);
    // The WebSocket opened (true) or closed (false).
    void connectionChanged(bool online);
    // One diagnostic line; never holds the token or the ticket.
    void logMessage(const QString& text);

private:
    using SuccessCallback = std::function<void(const QJsonObject&)>;
    using RetryCallback = std::function<void(int attempt)>;
    using ErrorCallback = std::function<void(const QString& code)>;
    using SettledCallback = std::function<void(bool ok)>;

    // Follows one request from sending to its reply.
    struct ReplyContext {
        SrvClient* client = nullptr;
        QNetworkReply* reply = nullptr;
        QString op;
        SuccessCallback onSuccess;
        RetryCallback onRetry;
        int attempt = 0;
        ErrorCallback onError;
        SettledCallback onSettled;         // last of all, once the outcome is final
        std::shared_ptr<bool> oversized;   // the body was refused for its size
    };

    QNetworkRequest buildRequest(const QString& path, bool withLastMessageId) const;
    void trackReply(QNetworkReply* reply, const QString& op, SuccessCallback onSuccess,
                    RetryCallback onRetry, int attempt, ErrorCallback onError,
                    SettledCallback onSettled = {});
    void limitReply(QNetworkReply* reply, const std::shared_ptr<bool>& oversized);
    void onReplyFinished(const ReplyContext& context);
    void handleFailure(const ReplyContext& context, const QJsonObject& body, int networkError,
                       int status);
    void handleUnauthorized(const ReplyContext& context, const QString& code);
    QString errorCodeFromReply(const QJsonObject& body, int networkError) const;
    void emitLog(const QString& text);

    QNetworkReply* postJson(const QString& path, const QJsonObject& body);
    QNetworkReply* postEmpty(const QString& path);
    QNetworkReply* get(const QString& path, bool withLastMessageId = false);

    void publishMessageImpl(const QJsonObject& body, int attempt);
    void sendPresenceImpl(const PresenceSnapshot& snapshot, int attempt);
    void claimOutboxImpl(int attempt);
    void onClaimSettled();
    void onMeSettled();
    void reportOutboxImpl(const QString& taskId, const QJsonObject& body, int attempt);
    void onStationCreated(const QJsonObject& reply);
    void clearTokenAfterLogout(const QString& line);

    void connectWebSocket(const QString& ticket);
    void createWebSocket(bool useTls);
    void onWsTextMessage(const QString& text);
    void onWsError(const QString& code);

    QString baseUrl_;
    QString token_;
    QString stationId_;
    QString appId_;
    QString appVersion_;
    QString lastMessageId_;
    bool blocked_ = false;
    PublishPolicy publishPolicy_;
    QNetworkAccessManager* network_ = nullptr;
    tci::WebSocketClient* webSocket_ = nullptr;
    QString lastTicket_;  // kept only to keep it out of log lines
    SrvClientTimings timings_;
    bool claimInFlight_ = false;       // a claim (or its repetition) is out
    bool claimRepeatPending_ = false;  // another claim was asked for meanwhile
    bool meInFlight_ = false;          // an account request is out
    bool meRepeatPending_ = false;     // another one was asked for meanwhile
};

} // namespace movra
