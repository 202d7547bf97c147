// The service client's WebSocket channel: ticket, connection and the message dispatcher.
#include "srv_client.h"

#include "service_url.h"
#include "tci/websocket_client.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace movra {

void SrvClient::connectWebSocket(const QString& ticket)
{
    // An empty ticket opens nothing and emits no signal.
    if (ticket.isEmpty())
        return;
    ServiceUrlParts url;
    // When the base URL cannot be split into its parts, the ticket is dropped and lastTicket_
    // keeps its previous value.
    if (!splitServiceUrl(baseUrl_, &url))
        return;
    lastTicket_ = ticket;
    // The socket is created once and reused for later tickets; TLS is fixed when it is created,
    // from the scheme at that time.
    if (!webSocket_)
        createWebSocket(url.scheme == QLatin1String("https"));
    // The channel lives at the root of the host, whatever path the REST base URL has.
    webSocket_->open(url.host, static_cast<quint16>(url.port),
                     QStringLiteral("/ws?ticket=") + ticket, serviceOrigin(url));
}

void SrvClient::createWebSocket(bool useTls)
{
    webSocket_ = new tci::WebSocketClient(this);
    webSocket_->setUseTls(useTls);
    connect(webSocket_, &tci::WebSocketClient::opened, this,
            [this]() { emit connectionChanged(true); });
    connect(webSocket_, &tci::WebSocketClient::closed, this, [this]() {
        emitLog(QStringLiteral("ws: closed"));
        emit connectionChanged(false);
    });
    connect(webSocket_, &tci::WebSocketClient::errorOccurred, this,
            [this](const QString& reason) { emitLog(QStringLiteral("ws: ") + reason); });
    connect(webSocket_, &tci::WebSocketClient::textMessage, this, &SrvClient::onWsTextMessage);
}

void SrvClient::closeWebSocket()
{
    if (webSocket_)
        webSocket_->close();
}

bool SrvClient::isWebSocketOpen() const
{
    return webSocket_ && webSocket_->isOpen();
}

void SrvClient::onWsTextMessage(const QString& text)
{
    // Text that is not a JSON object gives an empty object and an empty type, which matches no
    // branch and is ignored.
    const QJsonObject message = QJsonDocument::fromJson(text.toUtf8()).object();
    const QString type = message.value(QStringLiteral("type")).toString();
    const QJsonValue data = message.value(QStringLiteral("data"));
    // The notice carries no task; it only triggers a claim, which claimOutbox folds with any claim
    // already out.
    if (type == QLatin1String("outbox"))
        claimOutbox();
    else if (type == QLatin1String("station"))
        emit stationUpdated(data.toObject());
    else if (type == QLatin1String("stations"))
        emit stationsUpdated(data.toArray());
    else if (type == QLatin1String("message"))
        emit messageReceived(data.toObject());
    else if (type == QLatin1String("station_settings"))
        emit stationSettings(data.toObject());
    else if (type == QLatin1String("error"))
        onWsError(data.toObject().value(QStringLiteral("code")).toString());
    else if (type == QLatin1String("ready"))
        emitLog(QStringLiteral("ws ready"));
}

void SrvClient::onWsError(const QString& code)
{
    emitLog(QStringLiteral("ws error: ") + code);
    // Only these two codes lead to re-reading the account; every other code is just logged.
    if (code == QLatin1String("session_revoked") || code == QLatin1String("invalid_ticket"))
        fetchMe();
}

} // namespace movra
