// Transceiver mode and submode names accepted by the outbox and shared with the controller's
// transmit metadata.
#pragma once

#include <QString>
#include <QStringList>

namespace movra {

// The transceiver modes in code order: "SSB", "AM", "FM".
QStringList rigModeNames();

// The submodes of the mode at that index in rigModeNames(); empty for any other index.
QStringList rigSubmodeNames(int modeIndex);

// Every submode of every mode, in mode order ("USB" ... "WFM").
QStringList allRigSubmodeNames();

// Position of the trimmed, upper-cased text in rigModeNames(); -1 when absent.
int rigModeIndex(const QString &mode);

} // namespace movra
