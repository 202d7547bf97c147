// Parts of the service base URL that the WebSocket channel needs.
#pragma once

#include <QString>

namespace movra {

// The pieces of a service URL; port is the explicit one, else 443 for https and 80 otherwise.
struct ServiceUrlParts {
    QString scheme;  // as written in the URL
    QString host;    // fully decoded
    int port = 0;    // explicit or the scheme's default
    QString path;    // fully decoded
};

// Splits url (parsed tolerantly); false and parts untouched when it is invalid or has no host.
bool splitServiceUrl(const QString& url, ServiceUrlParts* parts);

// The Origin text of the WebSocket upgrade: scheme://host, with ":port" unless it is the
// scheme's default (443 for https, 80 for http).
QString serviceOrigin(const ServiceUrlParts& parts);

} // namespace movra
