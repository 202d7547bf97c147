// Parts of the service base URL that the WebSocket channel needs, and path pieces made safe.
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

// True when id can stand as one path segment: not empty and not only dots (URLs keep "." and
// ".." as they are, and a server reads them as a climb to another path).
bool isUsableUrlId(const QString& id);

// An id from the service or the settings as one path segment or query value: everything but
// letters, digits, '-', '.', '_' and '~' is percent-encoded, so an id cannot add a segment or
// start a query or fragment. Check it with isUsableUrlId first.
QString urlSegment(const QString& id);

} // namespace movra
