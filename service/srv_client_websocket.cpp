// The service client's WebSocket channel: ticket, connection and the message dispatcher.
#include "srv_client.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace movra {

void SrvClient::connectWebSocket(const QString& ticket)
{
    if (ticket.isEmpty())
        return;
    lastTicket_ = ticket;
}

void SrvClient::closeWebSocket()
{
}

bool SrvClient::isWebSocketOpen() const
{
    return false;
}

void SrvClient::onWsTextMessage(const QString& text)
{
    const QJsonObject message = QJsonDocument::fromJson(text.toUtf8()).object();
    const QString type = message.value(QStringLiteral("type")).toString();
    const QJsonValue data = message.value(QStringLiteral("data"));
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
    if (code == QLatin1String("session_revoked") || code == QLatin1String("invalid_ticket"))
        fetchMe();
}

} // namespace movra
