// Builders of single CAT commands for every protocol and dialect: push-to-talk, frequency,
// mode, data mode and power. An empty result means the link has no such command.
#pragma once

#include <QByteArray>
#include <QString>

namespace movra::cat {

// True for 1 Hz to 300 GHz: the only frequencies sent to or taken from a transceiver.
bool isFrequencyInRange(quint64 hz);

// Key (on) or unkey (off): "TX1;"/"TX0;", old-Yaesu 08/88, "TX;"/"RX;", CI-V 1C 00 01/00.
QByteArray buildPttCommand(int protocol, quint8 civAddress, bool on, int dialect, int icomProfile);

// Tune to hz; digits is the new-Yaesu width (limited to 8..9, longer numbers are written whole).
QByteArray buildFreqCommand(int protocol, quint8 civAddress, quint64 hz, int dialect, int digits);

// Set the operating mode; dataMode selects the data variant where the mode code carries it,
// filter (1..3) is appended for CI-V profiles whose mode command takes a filter byte.
QByteArray buildModeCommand(int protocol, quint8 civAddress, const QString& mode,
                            const QString& submode, bool dataMode, int dialect, int filter,
                            int icomProfile);

// Switch the separate data mode: Kenwood "DA1;"/"DA0;", CI-V 1A 06; empty elsewhere.
QByteArray buildDataModeCommand(int protocol, quint8 civAddress, bool on, int filter,
                                int icomProfile);

// Set the output power in watts (negative counts as 0); CI-V scales it to 0..255 of maxWatts.
QByteArray buildPowerCommand(int protocol, quint8 civAddress, int watts, int maxWatts, int dialect,
                             int icomProfile);

} // namespace movra::cat
