// Binary CAT framing: CI-V frames, old-Yaesu 5-byte frames, BCD power levels, the coalescing
// keys of serial commands and the hexadecimal form used in the protocol log.
#pragma once

#include <QByteArray>
#include <QString>

namespace movra::cat {

// Address of this station on the CI-V bus.
constexpr quint8 kCivControllerAddress = 0xE0;

// FE FE, the transceiver's address, E0, the payload (command, sub-command, data), FD.
QByteArray buildCivFrame(quint8 address, const QByteArray& payload);
// The first four parameter bytes (padded with 00) and the opcode: always 5 bytes.
QByteArray buildOldYaesuFrame(quint8 opcode, const QByteArray& parameters = QByteArray());
// The old-Yaesu status query (opcode 03, no parameters): 00 00 00 00 03.
QByteArray oldYaesuStatusQuery();

// True when the bytes are one CI-V frame (at least 6 bytes, FE FE .. FD); fills what is asked.
bool parseCivFrame(const QByteArray& frame, int* command = nullptr, QByteArray* data = nullptr,
                   int* destination = nullptr, int* source = nullptr);
// True for exactly 5 bytes whose first four are valid BCD; value = their eight digits.
bool parseOldYaesuReply(const QByteArray& reply, quint32* value = nullptr, int* fifth = nullptr);

// The frequency in Hz of five CI-V BCD bytes, least significant first; false when fewer than
// five bytes are given or a digit is not decimal.
bool parseCivFrequency(const QByteArray& bytes, quint64* hz);

// A power level 0..255 (limited first) as two BCD bytes: hundreds, then tens and units.
QByteArray civPowerLevelBcd(int level);
// The level of two BCD bytes, or -1 when they are short, not BCD or above 255.
int parseCivPowerLevel(const QByteArray& bytes);

// Coalescing key of a CI-V frame: command, sub-command and whether data follows.
int civCommandKey(const QByteArray& frame);
// Coalescing key of a text command: its two letters, odd for set commands, even for queries.
int textCommandKey(const QByteArray& text);

// Bytes as upper-case hexadecimal pairs separated by single blanks ("FE FE 94 E0 03 FD").
QString hexDump(const QByteArray& bytes);

} // namespace movra::cat
