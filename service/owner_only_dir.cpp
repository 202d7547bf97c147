// Owner-only folder creation: received traffic and requests are nobody else's business.
#include "owner_only_dir.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace movra {

bool makeOwnerOnlyPath(const QString &path)
{
    if (path.isEmpty())
        return false;
    QString existing = QDir::cleanPath(QDir(path).absolutePath());
    QStringList missing;
    while (!QFileInfo(existing).exists()) {
        const QString parent = QFileInfo(existing).path();
        if (parent == existing)
            return false;
        missing.prepend(QFileInfo(existing).fileName());
        existing = parent;
    }
    const QFileDevice::Permissions ownerOnly =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    QDir dir(existing);
    for (const QString &name : missing) {
        // Another writer may create the same folder at the same moment; that is fine.
        if (!dir.mkdir(name, ownerOnly) && !dir.exists(name))
            return false;
        if (!dir.cd(name))
            return false;
    }
    return QFileInfo(path).isDir();
}

} // namespace movra
