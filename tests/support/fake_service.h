// A local fake of the web service for tests: REST under /api/v1 and the WebSocket at /ws on one
// loopback port, over TLS (or plain TCP for tests of the plain channel), HTTP/1.1 only.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QSslConfiguration>
#include <QString>
#include <QStringList>

#include <memory>

class QTcpServer;
class QTcpSocket;
class QWebSocket;
class QWebSocketServer;

namespace movra::test {

// One request as it reached the service, byte for byte.
struct RecordedRequest {
    QByteArray method;                                 // "GET", "POST", ...
    QByteArray target;                                 // path with query, as sent
    QList<QPair<QByteArray, QByteArray>> headers;      // in arrival order, names as sent
    QByteArray body;                                   // raw body bytes

    // The first header of that name (case-insensitive); empty when absent.
    QByteArray header(const QByteArray& name) const;
    // A header of that name was sent.
    bool hasHeader(const QByteArray& name) const;
    // The target without the "/api/v1" prefix and without the query.
    QString apiPath() const;
};

// A reply the test wants for the next request of one path, instead of the model's answer.
struct ScriptedReply {
    int status = 200;           // HTTP status
    QByteArray body = "{}";     // raw body bytes
    int delayMs = 0;            // answer after this delay
    bool neverAnswer = false;   // keep the request open and never answer
    QList<QPair<QByteArray, QByteArray>> headers = {};  // added to the head ("Location" ...)
    int trickleMs = 0;          // > 0: the body goes out one byte per this many ms
    bool announceLength = true; // false: no Content-Length; the body ends when the service
                                // closes the connection
};

// The fake service. Starts empty; tests add users and stations, script replies, push
// WebSocket messages and read what was sent.
class FakeService : public QObject {
    Q_OBJECT
public:
    explicit FakeService(QObject* parent = nullptr);
    ~FakeService() override;

    // Listens on 127.0.0.1 with a free port, serving TLS with this configuration.
    bool startTls(const QSslConfiguration& tls);
    // Listens on 127.0.0.1 with a free port, serving plain TCP.
    bool startPlain();
    // The listening port; 0 before a start.
    quint16 port() const;
    // "https://127.0.0.1:<port>/api/v1" (or http for a plain start).
    QString baseUrl() const;

    // --- The service's model ---

    // Adds an account.
    void addUser(const QString& nickname, const QString& password,
                 const QString& email = QString());
    // A fresh token for an account, as a login would give.
    QString issueToken(const QString& nickname);
    // Revokes a token; WebSockets opened with it get "session_revoked".
    void revokeToken(const QString& token);
    // Adds a station owned by an account; returns its id.
    QString addStation(const QString& owner, const QString& name, const QString& callsign,
                       const QString& qthloc);
    // Queues a task for a station's outbox; returns the task id.
    QString queueOutboxTask(const QString& stationId, QJsonObject task);
    // The object answered to GET /app-versions/<kind>.
    void setAppVersion(const QJsonObject& info);
    // Bodies of accepted POST /messages requests.
    QList<QJsonObject> publishedMessages() const;
    // Bodies of accepted presence requests.
    QList<QJsonObject> presences() const;
    // Bodies of accepted outbox results.
    QList<QJsonObject> outboxResults() const;
    // The ticket handed out last; empty when none.
    QString lastTicket() const;

    // --- Scripting and recording ---

    // Queues a reply for the next request whose apiPath() equals apiPath.
    void scriptReply(const QString& apiPath, const ScriptedReply& reply);
    // Every request so far (WebSocket upgrades included), oldest first.
    QList<RecordedRequest> requests() const;
    // The requests of one apiPath.
    QList<RecordedRequest> requestsTo(const QString& apiPath) const;
    // Forgets the recorded requests.
    void clearRequests();

    // --- WebSocket side ---

    // Sends a text message to every open WebSocket.
    void pushText(const QString& text);
    // Sends {"type": type, "data": data} to every open WebSocket.
    void pushMessage(const QString& type, const QJsonValue& data = QJsonValue());
    // Closes every WebSocket from the service side.
    void closeWebSockets();
    // Number of WebSockets open now.
    int openWebSocketCount() const;

signals:
    // A request was recorded (its index in requests()).
    void requestReceived(int index);
    // A WebSocket completed its handshake.
    void webSocketOpened();
    // A WebSocket went away.
    void webSocketClosed();

private:
    struct Connection;
    struct Reply {
        int status = 200;
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers = {};
        int trickleMs = 0;
        bool announceLength = true;
    };

    bool listen();
    void onNewConnection();
    void onReadyRead(QTcpSocket* socket);
    bool takeRequest(QTcpSocket* socket, Connection& connection);
    void dispatch(QTcpSocket* socket, const RecordedRequest& request);
    void sendReply(QTcpSocket* socket, const Reply& reply);
    void trickleBody(QTcpSocket* socket, const QByteArray& body, qsizetype offset, int intervalMs);
    void handOverToWebSocket(QTcpSocket* socket, const RecordedRequest& request);
    void onWebSocketConnected();
    Reply route(const RecordedRequest& request);
    Reply routeAuth(const RecordedRequest& request, const QJsonObject& body);
    Reply routeStations(const RecordedRequest& request, const QString& user,
                        const QJsonObject& body);
    Reply routeOutbox(const RecordedRequest& request, const QString& user,
                      const QJsonObject& body);
    QString userOfRequest(const RecordedRequest& request, Reply* refusal) const;
    QString newSecret();

    std::unique_ptr<QTcpServer> server_;
    std::unique_ptr<QWebSocketServer> webSocketServer_;
    bool tls_ = false;
    QHash<QTcpSocket*, std::shared_ptr<Connection>> connections_;
    QList<RecordedRequest> requests_;
    QMap<QString, QList<ScriptedReply>> scripts_;

    struct Station {
        QString owner;
        QJsonObject json;
    };
    struct Task {
        QString stationId;
        QJsonObject json;
        QString claimToken;
    };
    QHash<QString, QString> passwords_;         // nickname -> password
    QHash<QString, QString> tokens_;            // token -> nickname
    QHash<QString, QString> tickets_;           // one-time ticket -> token
    QMap<QString, Station> stations_;           // station id -> station
    QMap<QString, Task> tasks_;                 // task id -> task
    QJsonObject appVersion_;
    QList<QJsonObject> published_;
    QList<QJsonObject> presences_;
    QList<QJsonObject> outboxResults_;
    QString lastTicket_;
    QList<QPair<QPointer<QWebSocket>, QString>> webSockets_;  // socket and its token
    int nextId_ = 1;
};

} // namespace movra::test
