// Splitting the service base URL for the WebSocket channel and building its Origin text.
#include "service_url.h"

#include <QUrl>

namespace movra {

// The host is checked after full decoding, so a URL with no host fails. parts may be null, which
// only validates the URL.
bool splitServiceUrl(const QString& url, ServiceUrlParts* parts)
{
    const QUrl parsed(url, QUrl::TolerantMode);
    const QString host = parsed.host(QUrl::FullyDecoded);
    if (!parsed.isValid() || host.isEmpty())
        return false;
    if (parts) {
        parts->scheme = parsed.scheme();
        parts->host = host;
        const int defaultPort = parsed.scheme() == QLatin1String("https") ? 443 : 80;
        parts->port = parsed.port(defaultPort);
        parts->path = parsed.path(QUrl::FullyDecoded);
    }
    return true;
}

QString serviceOrigin(const ServiceUrlParts& parts)
{
    QString origin = parts.scheme + QStringLiteral("://") + parts.host;
    const bool defaultPort = (parts.scheme == QLatin1String("https") && parts.port == 443)
        || (parts.scheme == QLatin1String("http") && parts.port == 80);
    if (!defaultPort)
        origin += QLatin1Char(':') + QString::number(parts.port);
    return origin;
}

// An empty id never enters the loop and fails, as do "." and "..."; ".a" passes at its second
// character.
bool isUsableUrlId(const QString& id)
{
    for (const QChar c : id) {
        if (c != QLatin1Char('.'))
            return true;
    }
    return false;
}

QString urlSegment(const QString& id)
{
    // The encoded result is plain ASCII, so reading it as Latin-1 is exact; "a/b" becomes "a%2Fb".
    return QString::fromLatin1(QUrl::toPercentEncoding(id));
}

} // namespace movra
