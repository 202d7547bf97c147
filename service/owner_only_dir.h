// Creating folders that only their owner may enter.
#pragma once

#include <QString>

namespace movra {

// Creates the folder and any missing parents, each new one readable, writable and enterable by
// the owner alone; folders that already exist are left as they are. True when the folder exists
// afterwards.
bool makeOwnerOnlyPath(const QString &path);

} // namespace movra
