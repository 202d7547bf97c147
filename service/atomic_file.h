// Writing a whole file so that readers see either nothing or the complete content.
#pragma once

#include <QByteArray>
#include <QString>

namespace movra {

// Writes the bytes to a temporary file beside the path and renames it into place, replacing an
// existing file. False (with the system's reason in *error when given) when it did not happen;
// then nothing is left behind.
bool writeFileAtomically(const QString &path, const QByteArray &bytes, QString *error = nullptr);

} // namespace movra
