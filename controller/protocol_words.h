// The words in which automation and service requests name what to send, turned into protocol
// codes and texts, and small stateless helpers beside the controller.
#pragma once

#include <QString>
#include <QVersionNumber>

#include <cstdint>

namespace movra {

// The text, reply flag and frame class a request kind is transmitted with.
struct KindText {
    QString text;           // the text to transmit, with its command prefix where the kind has one
    uint8_t dlg = 0;        // 0 none, 1 query, 2 acknowledgement, 3 negative acknowledgement
    bool isCommand = false; // true: a command frame (class 2); false: a text message (class 0)
};

// Action code of a request word: "poll" 1, "autoqso" 2, "connect" 3, "query" 4, "report" 5,
// "ver" 6, "qsy" 7, "qrx" 8, "end" 9; anything else 0. Trimmed, any letter case.
int automationActionCode(const QString& word);

// True for the actions that open a session with one station (autoqso and connect).
bool isSessionAction(int code);

// The text, reply flag and class for a message kind (compared case-sensitively); a negative
// dlg counts as 0, except for "ack", where it becomes 2.
KindText commandTextForKind(const QString& kind, const QString& text, int dlg);

// Reads exactly 16 hexadecimal digits into 8 bytes (first pair first); false, with out
// untouched, for any other text.
bool parseMessageIdHex(const QString& text, uint8_t out[8]);

// A version text as numbers: trimmed, one leading 'v' or 'V' dropped, trailing suffix ignored;
// null when it starts with no number.
QVersionNumber parseVersionText(const QString& text);

// True when a names a later version than b; false when either has no number.
bool isNewerVersion(const QString& a, const QString& b);

// "movra-app " followed by the application version.
QString appIdentityText();

// path relative to the program's own folder, for showing file locations.
QString appDirRelativeFilePath(const QString& path);

// 1-based position of a submode name (trimmed, upper-cased) in the submodes of a rig mode
// index; 0 for an empty name, -1 when the mode has no such submode.
int rigSubmodePosition(int modeIndex, const QString& name);

// The main transceiver of a TCI server (0).
bool isMainTrx(int trx);

// The main VFO (channel 0) of the main transceiver.
bool isMainVfo(int trx, int channel);

} // namespace movra
