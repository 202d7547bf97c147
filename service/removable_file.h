// Telling beforehand whether the program may delete a file, so a request is never sent when
// its file would stay behind to be sent again.
#pragma once

#include <QString>

namespace movra {

// True when the running program may delete the file: its folder is writable and enterable,
// and a sticky folder's rule (only the file's or folder's owner) lets it.
bool canRemoveFile(const QString &path);

} // namespace movra
