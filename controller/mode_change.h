// Transmit modes asked for by a correspondent's mode-change command, and the mode this station
// recommends to a correspondent with its mode-change command text.
#pragma once

#include "tx_mode_bytes.h"

#include <QString>
#include <QtGlobal>

namespace movra {

// The mode a 'B' command text asks for: every "S=", "B=" and "F=" word (value in any case)
// replaces that part of current; unknown keys and values that name nothing leave it as it was.
// S takes a symbol time in ms (200, 150, 100, 50, 40), B a band as the band list shows it,
// F a FEC name.
TxModeBytes modeFromChangeCommand(const QString& text, TxModeBytes current);

// The mode recommended for a correspondent who reported reportedSnrDb about our signal, given
// the weak and data tones of the last frame decoded here; commandText gets the 'B' command
// ("B S=.. B=.. F=.. E=.."). False, with commandText emptied, when no command text results.
bool recommendModeCommand(double reportedSnrDb, int weakTones, int dataTones, TxModeBytes* mode,
                          QString* commandText);

} // namespace movra
