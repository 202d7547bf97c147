// The fake web service: a tiny HTTP/1.1 server with the service's model, and the WebSocket
// upgrade handed to QWebSocketServer on the same port.
#include "fake_service.h"

#include <QJsonDocument>
#include <QRandomGenerator>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>
#include <QWebSocket>
#include <QWebSocketServer>

namespace movra::test {
namespace {

// A head still without its blank line past this size aborts the connection.
constexpr int kMaxHeaderBytes = 64 * 1024;
// A declared body larger than this gets a 413 and the connection is closed.
constexpr qint64 kMaxBodyBytes = 4 * 1024 * 1024;
// Used by baseUrl, by apiPath to strip the prefix, and by route to answer 404 to targets outside
// it.
const QString kApiPrefix = QStringLiteral("/api/v1");

// Unlisted codes still get a phrase, so the status line always has three parts.
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 409: return "Conflict";
    case 413: return "Payload Too Large";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

QByteArray json(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Error replies all have the shape {"code": "<code>"}.
QByteArray errorBody(const char* code)
{
    return json({{QStringLiteral("code"), QString::fromLatin1(code)}});
}

// The parsed head of a request: request line and headers; false when malformed.
bool parseHead(const QByteArray& head, RecordedRequest* request)
{
    // Lines are split on '\n' and trimmed, which also removes each line's trailing '\r'.
    const QList<QByteArray> lines = head.split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    // Needs exactly three parts, as in "GET /api/v1/me HTTP/1.1"; a doubled space produces an
    // empty part and makes the request malformed.
    if (requestLine.size() != 3 || !requestLine[2].startsWith("HTTP/1."))
        return false;
    request->method = requestLine[0];
    request->target = requestLine[1];
    for (int i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        if (line.isEmpty())
            continue;
        const int colon = line.indexOf(':');
        if (colon <= 0)
            return false;
        request->headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    return true;
}

} // namespace

QByteArray RecordedRequest::header(const QByteArray& name) const
{
    for (const auto& header : headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return header.second;
    }
    return {};
}

// Needed because header() returns the same empty result for a header sent with an empty value as
// for one not sent.
bool RecordedRequest::hasHeader(const QByteArray& name) const
{
    for (const auto& header : headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// For example, "/api/v1/outbox?station_id=st1" becomes "/outbox"; "/api/v1" on its own, with no
// trailing '/', is kept whole.
QString RecordedRequest::apiPath() const
{
    QString path = QString::fromUtf8(target);
    const int query = path.indexOf(QLatin1Char('?'));
    if (query >= 0)
        path.truncate(query);
    if (path.startsWith(kApiPrefix + QLatin1Char('/')))
        path.remove(0, kApiPrefix.size());
    return path;
}

// Held through a shared_ptr so that onReadyRead's copy stays valid even if the disconnected
// handler removes the map entry in the middle of its loop.
struct FakeService::Connection {
    bool busy = false;  // a reply is still to come; later requests wait (HTTP/1.1 order)
};

// The WebSocket server never listens on its own; it only takes sockets that handOverToWebSocket
// passes from the HTTP server.
FakeService::FakeService(QObject* parent)
    : QObject(parent),
      webSocketServer_(std::make_unique<QWebSocketServer>(QStringLiteral("fake-service"),
                                                          QWebSocketServer::NonSecureMode))
{
    connect(webSocketServer_.get(), &QWebSocketServer::newConnection, this,
            &FakeService::onWebSocketConnected);
}

FakeService::~FakeService()
{
    // Sockets die with the servers below; their signals must not reach this half-destroyed object.
    for (QTcpSocket* socket : connections_.keys())
        socket->disconnect(this);
    connections_.clear();
    for (const auto& entry : webSockets_) {
        if (entry.first) {
            entry.first->disconnect(this);
            entry.first->abort();
        }
    }
    webSockets_.clear();
    server_.reset();
    webSocketServer_.reset();
}

// Replaces any earlier server; tls_ only changes the scheme that baseUrl reports.
bool FakeService::startTls(const QSslConfiguration& tls)
{
    auto server = std::make_unique<QSslServer>();
    server->setSslConfiguration(tls);
    server_ = std::move(server);
    tls_ = true;
    return listen();
}

bool FakeService::startPlain()
{
    server_ = std::make_unique<QTcpServer>();
    tls_ = false;
    return listen();
}

bool FakeService::listen()
{
    connect(server_.get(), &QTcpServer::pendingConnectionAvailable, this,
            &FakeService::onNewConnection);
    // Port 0 lets the system pick a free port, which port() then reads back from the server.
    return server_->listen(QHostAddress::LocalHost, 0);
}

quint16 FakeService::port() const
{
    return server_ ? server_->serverPort() : 0;
}

QString FakeService::baseUrl() const
{
    return QStringLiteral("%1://127.0.0.1:%2%3")
        .arg(tls_ ? QStringLiteral("https") : QStringLiteral("http"))
        .arg(port())
        .arg(kApiPrefix);
}

// Drains every pending connection. Each one is read right away, because bytes may already be
// buffered before readyRead was connected.
void FakeService::onNewConnection()
{
    while (QTcpSocket* socket = server_->nextPendingConnection()) {
        connections_.insert(socket, std::make_shared<Connection>());
        connect(socket, &QTcpSocket::readyRead, this, [this, socket]() { onReadyRead(socket); });
        // deleteLater is used because the socket is still emitting this signal.
        connect(socket, &QTcpSocket::disconnected, this, [this, socket]() {
            connections_.remove(socket);
            socket->deleteLater();
        });
        onReadyRead(socket);
    }
}

// Serves requests in order: it keeps taking them until a reply is outstanding (busy), no complete
// request is buffered, or the socket has left connections_.
void FakeService::onReadyRead(QTcpSocket* socket)
{
    const auto found = connections_.find(socket);
    if (found == connections_.end())
        return;
    const std::shared_ptr<Connection> connection = found.value();
    // The contains check catches an entry removed during takeRequest, for example when an
    // immediate reply closes the connection or the socket is handed to the WebSocket server.
    while (!connection->busy && connections_.contains(socket) && takeRequest(socket, *connection)) {
    }
}

// Takes one complete request off the socket and dispatches it; false when none is complete.
bool FakeService::takeRequest(QTcpSocket* socket, Connection& connection)
{
    // The bytes are peeked rather than read, so an incomplete request stays buffered and is parsed
    // again from the start once more data arrives.
    const QByteArray buffered = socket->peek(socket->bytesAvailable());
    const int headEnd = buffered.indexOf("\r\n\r\n");
    if (headEnd < 0) {
        if (buffered.size() > kMaxHeaderBytes)
            socket->abort();
        return false;
    }
    RecordedRequest request;
    if (!parseHead(buffered.left(headEnd), &request)) {
        socket->abort();
        return false;
    }
    // An upgrade request is handed over before any body handling, with its bytes still in the
    // socket.
    if (request.header("Upgrade").compare("websocket", Qt::CaseInsensitive) == 0) {
        handOverToWebSocket(socket, request);
        return false;
    }
    bool lengthOk = true;
    const QByteArray lengthText = request.header("Content-Length");
    // A request without Content-Length is treated as having no body.
    const qint64 length = lengthText.isEmpty() ? 0 : lengthText.toLongLong(&lengthOk);
    // A non-numeric, negative or oversized length, and any Transfer-Encoding, are all refused,
    // because bodies are framed only by Content-Length.
    if (!lengthOk || length < 0 || length > kMaxBodyBytes
        || !request.header("Transfer-Encoding").isEmpty()) {
        sendReply(socket, {413, errorBody("bad_length")});
        socket->disconnectFromHost();
        return false;
    }
    // For example, if "\r\n\r\n" starts at offset 100, the head takes 104 bytes, so with
    // Content-Length 20 the request waits until 124 bytes are buffered.
    const qint64 total = headEnd + 4 + length;
    if (buffered.size() < total)
        return false;
    socket->read(headEnd + 4);
    request.body = socket->read(length);
    // Set before dispatch, so that requests sent after this one wait until this reply is out.
    connection.busy = true;
    dispatch(socket, request);
    return true;
}

void FakeService::dispatch(QTcpSocket* socket, const RecordedRequest& request)
{
    // Every request is recorded, including scripted ones and ones that are never answered; the
    // signal carries its index.
    requests_.append(request);
    emit requestReceived(int(requests_.size()) - 1);

    ScriptedReply scripted;
    // Scripts are used once each, in the order they were queued for that path.
    QList<ScriptedReply>& queue = scripts_[request.apiPath()];
    const bool isScripted = !queue.isEmpty();
    if (isScripted)
        scripted = queue.takeFirst();
    // busy stays true, so this connection never serves another request.
    if (scripted.neverAnswer)
        return;
    // A scripted reply replaces routing completely, so the model's state is not touched.
    const Reply reply = isScripted ? Reply{scripted.status, scripted.body, scripted.headers,
                                           scripted.trickleMs, scripted.announceLength}
                                   : route(request);
    // The guard covers a delayed answer that fires after the socket is already gone.
    QPointer<QTcpSocket> guarded(socket);
    auto answer = [this, guarded, reply]() {
        if (!guarded || !connections_.contains(guarded.data()))
            return;
        sendReply(guarded, reply);
        // A reply still trickling, or one that ends with the connection, takes the socket.
        if (reply.trickleMs > 0 || !reply.announceLength)
            return;
        // The next buffered request is served from a zero-time timer rather than directly, so it
        // does not run nested inside this dispatch or the takeRequest that called it.
        connections_.value(guarded.data())->busy = false;
        QTimer::singleShot(0, this, [this, guarded]() {
            if (guarded)
                onReadyRead(guarded);
        });
    };
    if (scripted.delayMs > 0)
        QTimer::singleShot(scripted.delayMs, this, answer);
    else
        answer();
}

void FakeService::sendReply(QTcpSocket* socket, const Reply& reply)
{
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + ' '
        + reasonPhrase(reply.status) + "\r\n";
    // Every reply is labelled as JSON, scripted ones included; scripted headers are added after
    // this line.
    head += "Content-Type: application/json\r\n";
    for (const auto& header : reply.headers)
        head += header.first + ": " + header.second + "\r\n";
    // Without a length, the client can only find the end of the body when the connection closes.
    if (reply.announceLength)
        head += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    else
        head += "Connection: close\r\n";
    head += "\r\n";
    if (reply.trickleMs > 0) {
        socket->write(head);
        trickleBody(socket, reply.body, 0, reply.trickleMs);
        return;
    }
    socket->write(head + reply.body);
    if (!reply.announceLength)
        socket->disconnectFromHost();
}

// Writes the byte at offset after intervalMs, then the next, until the body is out (then the
// connection closes) or the socket is gone.
void FakeService::trickleBody(QTcpSocket* socket, const QByteArray& body, qsizetype offset,
                              int intervalMs)
{
    QPointer<QTcpSocket> guarded(socket);
    // The body is copied into each timer's closure. A 3-byte body takes four ticks: three of them
    // write a byte and the fourth closes the connection.
    QTimer::singleShot(intervalMs, this, [this, guarded, body, offset, intervalMs]() {
        if (!guarded || guarded->state() != QAbstractSocket::ConnectedState)
            return;
        if (offset >= body.size()) {
            guarded->disconnectFromHost();
            return;
        }
        guarded->write(body.mid(offset, 1));
        trickleBody(guarded, body, offset + 1, intervalMs);
    });
}

void FakeService::handOverToWebSocket(QTcpSocket* socket, const RecordedRequest& request)
{
    // Upgrades are recorded like any other request. The socket then leaves connections_ and is cut
    // off from this object's slots, so HTTP handling no longer touches it.
    requests_.append(request);
    emit requestReceived(int(requests_.size()) - 1);
    connections_.remove(socket);
    socket->disconnect(this);
    // The upgrade request is still unread in the socket; the WebSocket server reads it.
    webSocketServer_->handleConnection(socket);
}

void FakeService::onWebSocketConnected()
{
    while (QWebSocket* webSocket = webSocketServer_->nextPendingConnection()) {
        // Parented to the service, so any WebSocket still open is deleted together with it.
        webSocket->setParent(this);
        const QString ticket = QUrlQuery(webSocket->requestUrl()).queryItemValue(
            QStringLiteral("ticket"), QUrl::FullyDecoded);
        // take() makes each ticket usable once; an unknown or reused ticket yields an empty token.
        const QString token = tickets_.take(ticket);
        // Removes every entry for this socket; i-- re-checks the index that the next entry moved
        // into.
        connect(webSocket, &QWebSocket::disconnected, this, [this, webSocket]() {
            for (int i = 0; i < webSockets_.size(); ++i) {
                if (webSockets_[i].first == webSocket)
                    webSockets_.removeAt(i--);
            }
            webSocket->deleteLater();
            emit webSocketClosed();
        });
        // Rejected sockets are listed and announced as opened too, and only then closed.
        webSockets_.append({webSocket, token});
        emit webSocketOpened();
        // The token must also still be live, so a ticket obtained with a token that was later
        // revoked or logged out is refused.
        const bool valid = !token.isEmpty() && tokens_.contains(token);
        if (valid) {
            webSocket->sendTextMessage(QStringLiteral("{\"type\":\"ready\"}"));
        } else {
            webSocket->sendTextMessage(
                QStringLiteral("{\"type\":\"error\",\"data\":{\"code\":\"invalid_ticket\"}}"));
            webSocket->close();
        }
    }
}

void FakeService::pushText(const QString& text)
{
    // Sends to each listed socket, whatever its state.
    for (const auto& entry : webSockets_) {
        if (entry.first)
            entry.first->sendTextMessage(text);
    }
}

void FakeService::pushMessage(const QString& type, const QJsonValue& data)
{
    QJsonObject message{{QStringLiteral("type"), type}};
    // Only an undefined value leaves out "data"; the default QJsonValue() is null, so it is sent
    // as "data": null.
    if (!data.isUndefined())
        message.insert(QStringLiteral("data"), data);
    pushText(QString::fromUtf8(json(message)));
}

void FakeService::closeWebSockets()
{
    for (const auto& entry : webSockets_) {
        if (entry.first)
            entry.first->close();
    }
}

int FakeService::openWebSocketCount() const
{
    int count = 0;
    for (const auto& entry : webSockets_) {
        // Sockets that are closing but not yet removed are not counted.
        if (entry.first && entry.first->state() == QAbstractSocket::ConnectedState)
            ++count;
    }
    return count;
}

// The email argument is not stored.
void FakeService::addUser(const QString& nickname, const QString& password, const QString&)
{
    passwords_.insert(nickname, password);
}

QString FakeService::newSecret()
{
    // A random 64-bit hex value followed by the shared counter, so two secrets never repeat.
    return QString::number(QRandomGenerator::global()->generate64(), 16)
        + QString::number(nextId_++);
}

QString FakeService::issueToken(const QString& nickname)
{
    const QString token = newSecret();
    tokens_.insert(token, nickname);
    return token;
}

// Sockets opened with the token only get the message; they are not closed here.
void FakeService::revokeToken(const QString& token)
{
    tokens_.remove(token);
    for (const auto& entry : webSockets_) {
        if (entry.first && entry.second == token)
            entry.first->sendTextMessage(QStringLiteral(
                "{\"type\":\"error\",\"data\":{\"code\":\"session_revoked\"}}"));
    }
}

QString FakeService::addStation(const QString& owner, const QString& name,
                                const QString& callsign, const QString& qthloc)
{
    // Ids come from the same counter as secrets and task ids, so successive stations are not
    // numbered consecutively.
    const QString id = QStringLiteral("st%1").arg(nextId_++);
    stations_.insert(id, {owner, QJsonObject{{QStringLiteral("station_id"), id},
                                             {QStringLiteral("name"), name},
                                             {QStringLiteral("callsign"), callsign},
                                             {QStringLiteral("qthloc"), qthloc}}});
    return id;
}

QString FakeService::queueOutboxTask(const QString& stationId, QJsonObject task)
{
    // A caller's task_id is kept, so queueing the same id again replaces the earlier task.
    QString id = task.value(QStringLiteral("task_id")).toString();
    if (id.isEmpty()) {
        id = QStringLiteral("task%1").arg(nextId_++);
        task.insert(QStringLiteral("task_id"), id);
    }
    // An empty claim token marks the task as not yet handed out.
    tasks_.insert(id, {stationId, task, QString()});
    return id;
}

void FakeService::setAppVersion(const QJsonObject& info)
{
    appVersion_ = info;
}

QList<QJsonObject> FakeService::publishedMessages() const { return published_; }
QList<QJsonObject> FakeService::presences() const { return presences_; }
QList<QJsonObject> FakeService::outboxResults() const { return outboxResults_; }
QString FakeService::lastTicket() const { return lastTicket_; }

void FakeService::scriptReply(const QString& apiPath, const ScriptedReply& reply)
{
    scripts_[apiPath].append(reply);
}

QList<RecordedRequest> FakeService::requests() const
{
    return requests_;
}

QList<RecordedRequest> FakeService::requestsTo(const QString& apiPath) const
{
    QList<RecordedRequest> matching;
    for (const RecordedRequest& request : requests_) {
        if (request.apiPath() == apiPath)
            matching.append(request);
    }
    return matching;
}

void FakeService::clearRequests()
{
    requests_.clear();
}

QString FakeService::userOfRequest(const RecordedRequest& request, Reply* refusal) const
{
    const QByteArray authorization = request.header("Authorization");
    // The token is whatever follows the 7 characters of "Bearer ".
    if (!authorization.startsWith("Bearer ")) {
        *refusal = {401, errorBody("unauthorized")};
        return {};
    }
    const QString token = QString::fromUtf8(authorization.mid(7));
    if (!tokens_.contains(token)) {
        *refusal = {401, errorBody("invalid_token")};
        return {};
    }
    return tokens_.value(token);
}

// Targets outside the prefix, auth routes, app versions and the station list need no token; every
// other route is answered only for a known bearer token.
FakeService::Reply FakeService::route(const RecordedRequest& request)
{
    // A missing or non-object body yields an empty object.
    const QJsonObject body = QJsonDocument::fromJson(request.body).object();
    const QString path = request.apiPath();
    // The raw target is checked here, because apiPath leaves unprefixed targets as they are.
    if (!QString::fromUtf8(request.target).startsWith(kApiPrefix + QLatin1Char('/')))
        return {404, errorBody("not_found")};
    if (path.startsWith(QLatin1String("/auth/")))
        return routeAuth(request, body);
    // Every kind gets the same object.
    if (request.method == "GET" && path.startsWith(QLatin1String("/app-versions/")))
        return {200, json(appVersion_)};
    if (request.method == "GET" && path == QLatin1String("/stations")) {
        QJsonArray items;
        for (const Station& station : stations_)
            items.append(station.json);
        return {200, json({{QStringLiteral("items"), items}})};
    }
    Reply refusal;
    const QString user = userOfRequest(request, &refusal);
    if (user.isEmpty())
        return refusal;
    if (path == QLatin1String("/me") && request.method == "GET") {
        QJsonArray mine;
        for (const Station& station : stations_) {
            if (station.owner == user)
                mine.append(station.json);
        }
        return {200, json({{QStringLiteral("nickname"), user}, {QStringLiteral("stations"), mine}})};
    }
    if (path == QLatin1String("/me") && request.method == "PATCH")
        return {200, "{}"};
    if (path == QLatin1String("/ws/ticket") && request.method == "POST") {
        lastTicket_ = newSecret();
        // The ticket maps to the caller's bearer token; onWebSocketConnected consumes it.
        tickets_.insert(lastTicket_, QString::fromUtf8(request.header("Authorization").mid(7)));
        return {200, json({{QStringLiteral("ticket"), lastTicket_}})};
    }
    if (path == QLatin1String("/messages") && request.method == "POST") {
        published_.append(body);
        // The id is the message's 1-based position in published_.
        return {201, json({{QStringLiteral("id"), published_.size()}})};
    }
    if (path.startsWith(QLatin1String("/stations")))
        return routeStations(request, user, body);
    if (path.startsWith(QLatin1String("/outbox")))
        return routeOutbox(request, user, body);
    return {404, errorBody("not_found")};
}

FakeService::Reply FakeService::routeAuth(const RecordedRequest& request, const QJsonObject& body)
{
    const QString path = request.apiPath();
    const QString nickname = body.value(QStringLiteral("nickname")).toString();
    const QString password = body.value(QStringLiteral("password")).toString();
    if (path == QLatin1String("/auth/login") && request.method == "POST") {
        // value() returns an empty string for an unknown nickname, which would match an empty
        // password, so the contains check is what rejects unknown accounts.
        if (nickname.isEmpty() || passwords_.value(nickname) != password
            || !passwords_.contains(nickname))
            return {401, errorBody("invalid_credentials")};
        return {200, json({{QStringLiteral("token"), issueToken(nickname)}})};
    }
    if (path == QLatin1String("/auth/register") && request.method == "POST") {
        if (nickname.isEmpty() || password.isEmpty())
            return {400, errorBody("invalid_input")};
        if (passwords_.contains(nickname))
            return {409, errorBody("nickname_taken")};
        passwords_.insert(nickname, password);
        return {201, json({{QStringLiteral("token"), issueToken(nickname)}})};
    }
    // Removes only this token; unlike revokeToken, WebSockets opened with it are not told.
    if (path == QLatin1String("/auth/session") && request.method == "DELETE") {
        Reply refusal;
        if (userOfRequest(request, &refusal).isEmpty())
            return refusal;
        tokens_.remove(QString::fromUtf8(request.header("Authorization").mid(7)));
        return {200, "{}"};
    }
    return {404, errorBody("not_found")};
}

FakeService::Reply FakeService::routeStations(const RecordedRequest& request,
                                              const QString& user, const QJsonObject& body)
{
    // For example, "/stations/st3/bind" splits into "stations", "st3" and "bind".
    const QStringList parts = request.apiPath().split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.size() == 1 && request.method == "POST") {
        const QString id = addStation(user, body.value(QStringLiteral("name")).toString(),
                                      body.value(QStringLiteral("callsign")).toString(),
                                      body.value(QStringLiteral("qthloc")).toString());
        return {201, json({{QStringLiteral("station"), stations_.value(id).json}})};
    }
    if (parts.size() != 3 || request.method != "POST")
        return {404, errorBody("not_found")};
    if (!stations_.contains(parts[1]))
        return {404, errorBody("station_not_found")};
    if (stations_.value(parts[1]).owner != user)
        return {403, errorBody("not_owner")};
    if (parts[2] == QLatin1String("bind"))
        return {200, json({{QStringLiteral("station_id"), parts[1]}})};
    if (parts[2] == QLatin1String("presence")) {
        presences_.append(body);
        return {200, "{}"};
    }
    return {404, errorBody("not_found")};
}

FakeService::Reply FakeService::routeOutbox(const RecordedRequest& request, const QString& user,
                                            const QJsonObject& body)
{
    const QStringList parts = request.apiPath().split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // An unknown station_id yields an empty owner, which never equals a signed-in user, so it gets
    // 403.
    if (parts.size() == 1 && request.method == "GET") {
        const QString stationId = QUrlQuery(QUrl(QString::fromUtf8(request.target)))
                                      .queryItemValue(QStringLiteral("station_id"));
        if (stations_.value(stationId).owner != user)
            return {403, errorBody("not_owner")};
        // Hands out the first unclaimed task in key order, which is string order, so "task10"
        // comes before "task2". A claimed task is not handed out again.
        for (Task& task : tasks_) {
            if (task.stationId == stationId && task.claimToken.isEmpty()) {
                task.claimToken = newSecret();
                QJsonObject handed = task.json;
                handed.insert(QStringLiteral("claim_token"), task.claimToken);
                return {200, json({{QStringLiteral("outbox"), handed}})};
            }
        }
        return {200, json({{QStringLiteral("outbox"), QJsonObject()}})};
    }
    // The result is accepted only with the claim token issued for that task; the task is then
    // removed, so a second result gets 404.
    if (parts.size() == 3 && parts[2] == QLatin1String("result") && request.method == "POST") {
        const auto task = tasks_.find(parts[1]);
        if (task == tasks_.end())
            return {404, errorBody("task_not_found")};
        if (task->claimToken.isEmpty()
            || task->claimToken != body.value(QStringLiteral("claim_token")).toString())
            return {409, errorBody("claim_mismatch")};
        outboxResults_.append(body);
        tasks_.erase(task);
        return {200, "{}"};
    }
    return {404, errorBody("not_found")};
}

} // namespace movra::test
