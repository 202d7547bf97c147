// The CAT setting words and the codes they map to, and the two rules that follow from them
// (the serial rate to open and whether push-to-talk uses the serial lines).
#pragma once

#include <QString>

namespace movra::cat {

// CAT protocol family.
enum Protocol { ProtocolNone = 0, ProtocolYaesu = 1, ProtocolKenwood = 2, ProtocolWolf = 3,
                ProtocolIcom = 4 };
// Yaesu command set: text commands ending in ";" (new) or 5-byte binary commands (old).
enum YaesuDialect { YaesuNew = 0, YaesuOld = 1 };
// How push-to-talk is keyed.
enum PttMethod { PttByLine = 0, PttByCat = 1, PttByRigctld = 2, PttBySeparatePort = 3 };
// Which modem-control line(s) carry push-to-talk.
enum PttLine { PttLineNone = 0, PttLineDtr = 1, PttLineRts = 2, PttLineBoth = 3 };
// Link that carries frequency, mode, power and polling.
enum RigControl { RigControlNone = 0, RigControlCat = 1, RigControlRigctld = 2 };

// Setting text to code: trimmed, lower-cased, whole words; unknown text gives the "other" code.
int parseProtocol(const QString& text);
int parseYaesuDialect(const QString& text);
int parsePttMethod(const QString& text);
int parsePttLine(const QString& text);
int parseRigControl(const QString& text);

// Code to setting word; a code without a word gives the "other" word.
QString protocolName(int protocol);
QString yaesuDialectName(int dialect);
QString pttMethodName(int method);
QString pttLineName(int line);
QString rigControlName(int control);

// Serial rate to open: the old Yaesu dialect never runs above 38400 (a higher rate gives 4800).
int effectiveBaud(int protocol, int dialect, int configuredBaud);
// True when push-to-talk keys a serial line: method line or separate with a line chosen.
bool pttUsesLines(int method, int line);

} // namespace movra::cat
