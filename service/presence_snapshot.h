// The station's state as reported to the web service by the presence request.
#pragma once

#include <QJsonObject>
#include <QString>
#include <QtGlobal>

namespace movra {

// One presence report; a plain copyable value that the client keeps for repetitions.
struct PresenceSnapshot {
    QString callsign;             // own callsign; left out of the JSON when empty
    QString qthloc;               // own locator; left out when empty
    qint64 freqHz = 0;            // transceiver frequency in Hz; always written
    QString modulation;           // transceiver mode; always written, also when empty
    QString submode;              // transceiver submode; always written, also when empty
    qint32 powerMw = 0;           // transmit power in mW; written only when above 0
    qint32 powerMaxW = 0;         // maximum transmit power in W; written only when above 0
    bool isControlReady = false;  // the transceiver can be controlled
    bool isPowerManaged = false;  // the program sets the transmit power
    QString pttType;              // push-to-talk kind; left out when empty
    QString appVersion;           // program version; left out when empty
    QJsonObject profile;          // the station profile shown to others; always written
    qint64 startedAt = 0;         // program start in epoch seconds; written only when above 0
    qint32 rxCount = 0;           // frames received
    qint32 txCount = 0;           // transmissions
    qint32 errCount = 0;          // failed frames
    bool isOnline = true;         // false only in the last report before quitting

    // The JSON body of the presence request.
    QJsonObject toJson() const;
};

} // namespace movra
