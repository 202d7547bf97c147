/* Who and where the data files are opened: the computer's identity and the user's
 * name, which together key the data-file container. */
#ifndef MOVRA_STORAGE_MACHINE_IDENTITY_H
#define MOVRA_STORAGE_MACHINE_IDENTITY_H

#include <QByteArray>
#include <QString>

namespace secure_config {

/* The computer's stable identity (Windows: registry MachineGuid; elsewhere the
 * system's machine id), the host name when none is available. */
QString machineId();

/* USERNAME, else USER, else the name of the home directory. */
QString userName();

/* Key material of the file key: machine identity, ":", user name, in UTF-8. */
QByteArray identityKeyMaterial();

} // namespace secure_config

#endif
