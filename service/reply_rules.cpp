// Reading replies and naming failures, independent of the network classes.
#include "reply_rules.h"

#include "shown_text.h"

#include <QJsonDocument>
#include <QJsonValue>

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
