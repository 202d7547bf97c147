// Plain helpers of the receive path: kind words of received and sent entries, command
// letters, modem band figures, message ids and the log entry of a decoded frame.
#pragma once

#include "log_entry.h"
#include "modem_event.h"

#include <QJsonObject>
#include <QString>

#include <string>

namespace movra {

// A text field of a modem event (UTF-8 bytes) as a string.
QString text8(const std::string& s);

// One of the ten command letters * + ? B H Q R V W X.
bool isCommandLetter(QChar c);
// Not empty, a command letter first, and that letter alone or followed by a space.
bool isCommandText(const QString& text);

// Kind word of a received frame: class, reply flag and first character of the trimmed text.
QString messageKindName(quint8 msgClass, quint8 flag, const QString& text);
// Kind word of an entry this station sends (a text frame is always "text").
QString commandKindOfText(quint8 msgClass, quint8 flag, const QString& text);

// Bandwidth in Hz and bits per symbol of a modem band code (band 0's for an unknown code).
int bandwidthForBand(int code);
int bitsForBand(int code);
// First band code 0..4 of that bandwidth; 0 when none.
int bandIndexForBandwidth(int hz);

// A 64-bit counter as the 8-byte message id, most significant byte first.
MessageId packMessageId(quint64 counter);
// 16 lower-case hexadecimal digits of an id.
QString messageIdHex(const MessageId& id);

// Symbol time in ms of a speed code (800 for 0; 0 unknown).
int symbolMsForSpeed(int speed);
// Expected length in ms of a frame whose header was just heard (at most 20000).
qint64 expectedFrameMs(const std::array<uint8_t, 4>& mode);

// The log entry of a decoded frame at epochSecs, with the station snapshot; its SNR bounded
// to what reports accept and an unmeasured SER kept as -1.
LogEntry logEntryFromEvent(const ModemEvent& event, qint64 epochSecs, const QJsonObject& station);

} // namespace movra
