// Machine and user identity for the file key. On Linux the machine id stands in for
// the Windows MachineGuid so that renaming the host does not lock the files.
#include "machine_identity.h"

#include <QDir>
#include <QSysInfo>
#include <QtGlobal>

#ifdef Q_OS_WIN
#include <QSettings>
#endif

namespace secure_config {

namespace {

QString platformMachineGuid()
{
#ifdef Q_OS_WIN
    QSettings registry(QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Cryptography"),
                       QSettings::NativeFormat);
    return registry.value(QStringLiteral("MachineGuid")).toString();
#else
    return QString::fromLatin1(QSysInfo::machineUniqueId());
#endif
}

} // namespace

QString machineId()
{
    // Used exactly as read: any change of case or spacing would change the key.
    const QString guid = platformMachineGuid();
    if (!guid.isEmpty())
        return guid;
    return QSysInfo::machineHostName();
}

QString userName()
{
    const QString fromUserName = qEnvironmentVariable("USERNAME");
    if (!fromUserName.isEmpty())
        return fromUserName;
    const QString fromUser = qEnvironmentVariable("USER");
    if (!fromUser.isEmpty())
        return fromUser;
    return QDir::home().dirName();
}

QByteArray identityKeyMaterial()
{
    return machineId().toUtf8() + ':' + userName().toUtf8();
}

} // namespace secure_config
