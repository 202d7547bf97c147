// Mapping between the station's mode and submode names and TCI modulation names.
#pragma once

#include <QString>

namespace movra::tci {

// The TCI modulation for a mode and submode (compared trimmed and upper-cased): SSB gives LSB
// or USB, AM gives DSB, SAM or AM, FM gives NFM, WFM or FM; any other mode is passed on
// trimmed and upper-cased.
QString toTciModulation(const QString& mode, const QString& submode);

// The mode and submode for a TCI modulation name; false, leaving both untouched, for a name
// outside the table. Either output pointer may be null.
bool fromTciModulation(const QString& modulation, QString* mode, QString* submode);

} // namespace movra::tci
