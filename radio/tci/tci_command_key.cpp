// Command names and their queue keys.
#include "tci/tci_command_key.h"

namespace movra::tci {

QString commandName(const QString& command)
{
    // A ':' takes precedence over ';', so "VFO:0,0,7000000;" gives "VFO", while a bare "START;"
    // falls back to ';' and gives "START".
    qsizetype end = command.indexOf(QLatin1Char(':'));
    if (end < 0)
        end = command.indexOf(QLatin1Char(';'));
    return end < 0 ? command : command.left(end);
}

qint32 commandKey(const QString& name)
{
    quint32 hash = 2166136261u;
    for (char byte : name.toUtf8()) {
        hash ^= static_cast<quint8>(byte);
        // The multiplication wraps modulo 2^32 because hash is unsigned.
        hash *= 16777619u;
    }
    return static_cast<qint32>(hash);
}

} // namespace movra::tci
