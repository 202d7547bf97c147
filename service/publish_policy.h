// The operator's filter on which messages are published to the web service.
#pragma once

#include <QString>
#include <QStringList>

namespace movra {

// Filter record; the controller fills it from the settings and asks allows() per message.
struct PublishPolicy {
    bool incoming = true;             // received messages may be published
    bool outgoing = true;             // sent messages may be published
    QStringList types;                // type names that may be published; empty = every type
    QString addressMode = QStringLiteral("all"); // "all", "broadcast", "group" or "mine"
    QStringList allow;                // senders that may be published; empty = every sender
    QStringList deny;                 // senders never published
    QString ownCallsign;              // own callsign, for the "mine" address mode
    double minSnrDb = -99.0;          // received messages below this SNR are not published

    // True when a message with these properties may be published.
    bool allows(bool isIncoming, const QString& type, const QString& to, const QString& from,
                double snrDb) const;
};

} // namespace movra
