// Transceiver mode codes back to the program's mode names, and the rigctld mode words.
#pragma once

#include <QString>

namespace movra::cat {

// Fills mode and submode (each when given) for a mode code read from the transceiver in its
// protocol's own numbering; false for an unknown code or protocol none, leaving them alone.
bool rigModeToApp(int protocol, int code, QString* mode = nullptr, QString* submode = nullptr,
                  int dialect = 0);

// The rigctld mode word for a program mode and submode ("USB", "LSB", "FM", ...).
QString appModeToRigctld(const QString& mode, const QString& submode);

} // namespace movra::cat
