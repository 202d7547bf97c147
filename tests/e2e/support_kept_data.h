// Keeps the program's data folder after an end-to-end run when asked to, so what the run left
// (settings, messages, sessions) can be opened again, e.g. by the screenshot tool.
#pragma once

#include <QString>

namespace movra::test {

// The environment variable that names the folder to keep the data in; unset means keep nothing.
inline constexpr char kKeepDataVariable[] = "MOVRA_E2E_KEEP_DATA";

// Copies every file under from, in its sub-folders too, into to (made when missing), replacing
// files of the same name; symbolic links are left out. False when something was not copied.
bool copyFolder(const QString& from, const QString& to);

} // namespace movra::test
