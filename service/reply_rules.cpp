// Reading replies and naming failures; of the network classes only their error numbers are used.
#include "reply_rules.h"

#include "shown_text.h"

#include <QJsonDocument>
#include <QJsonValue>
#include <QNetworkReply>

namespace movra {

QJsonObject replyBodyObject(const QByteArray& body)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    return document.isObject() ? document.object() : QJsonObject();
}

bool isRepeatableStatus(int httpStatus)
{
    return httpStatus == 0 || httpStatus == 429 || httpStatus >= 500;
}

ReplyVerdict judgeReply(int transportError, int httpStatus, bool oversized)
{
    if (oversized)
        return {QNetworkReply::OperationCanceledError, httpStatus};
    if (transportError == QNetworkReply::OperationCanceledError)
        return {transportError, 0};
    if (transportError != QNetworkReply::NoError)
        return {transportError, httpStatus};
    if (httpStatus >= 300 && httpStatus < 400)
        return {QNetworkReply::InsecureRedirectError, httpStatus};
    return {QNetworkReply::NoError, httpStatus};
}

QString errorCodeFrom(const QJsonObject& body, bool hasReply, int networkError)
{
    const QString code = body.value(QStringLiteral("code")).toString();
    // The code lands in status lines: a line break in it must not start a forged line.
    if (!code.isEmpty())
        return escapeControlCharacters(code);
    if (hasReply && networkError != 0)
        return QStringLiteral("http_%1").arg(networkError);
    return QStringLiteral("unknown");
}

} // namespace movra
