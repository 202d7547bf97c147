// The coalescing key of a TCI command: a hash of its name, so a newer command of the same
// name replaces a waiting one.
#pragma once

#include <QString>

namespace movra::tci {

// The command name of a record text: up to the first ':', else up to the first ';', else
// the whole text.
QString commandName(const QString& command);

// 32-bit FNV-1a hash of the name's UTF-8 bytes: equal names give equal keys.
qint32 commandKey(const QString& name);

} // namespace movra::tci
