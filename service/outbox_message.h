// One transmit request read from the outbox, and the submit hook's answer to it.
#pragma once

#include <QString>
#include <QtGlobal>

namespace movra {

// A transmit request; every "-1"/empty field keeps the station's current value.
struct OutboxMessage {
    QString to;            // recipient, trimmed
    QString text;          // message text, as given
    int textFormat = -1;   // -1 automatic, 0 UTF-8, 1 Cyrillic 6-bit, 2 Latin 6-bit, 3 mixed 7-bit
    int speed = -1;        // speed code 1..5
    int band = -1;         // modem band 0..4
    int fec = -1;          // FEC code
    qint64 freqHz = -1;    // transceiver frequency; below 1 means none
    QString mode;          // "SSB", "AM" or "FM"; empty means none
    QString submode;       // upper case; empty means none
    int powerW = -1;       // transmit power; below 1 means none

    bool operator==(const OutboxMessage &other) const;
};

// What the submit hook did with a request.
enum class OutboxSendResult {
    Accepted = 0, // the transmission is queued; the file is now in flight
    TryLater = 1, // refused for now (busy channel, no callsign, push-to-talk not ready)
    Rejected = 2, // the text cannot be sent in the requested format; the file is set aside
};

} // namespace movra
