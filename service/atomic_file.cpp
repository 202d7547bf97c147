// Atomic whole-file writes through a temporary file and a rename.
#include "atomic_file.h"

#include <QSaveFile>

namespace movra {

bool writeFileAtomically(const QString &path, const QByteArray &bytes, QString *error)
{
    QSaveFile file(path);
    const bool ok = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size()
        && file.commit();
    if (!ok && error)
        *error = file.errorString();
    return ok;
}

} // namespace movra
