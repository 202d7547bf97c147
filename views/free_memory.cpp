// Available memory: the kernel's own estimate (MemAvailable) when it gives one, since free
// memory alone leaves out the caches it would give back.
#include "free_memory.h"

#include <QFile>
#include <QList>

#ifdef Q_OS_LINUX
#include <sys/sysinfo.h>
#endif

namespace free_memory {

namespace {

// /proc/meminfo is a few kilobytes; anything beyond this is not read.
constexpr qint64 kMaxMeminfoBytes = 64 * 1024;
constexpr quint64 kMaxKilobytes = quint64(1) << 52; // keeps the byte count inside 64 bits

std::optional<quint64> fromProcMeminfo()
{
    QFile file(QStringLiteral("/proc/meminfo"));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return memAvailableBytes(file.read(kMaxMeminfoBytes));
}

std::optional<quint64> fromSysinfo()
{
#ifdef Q_OS_LINUX
    struct sysinfo info {};
    if (sysinfo(&info) != 0)
        return std::nullopt;
    return quint64(info.freeram) * quint64(info.mem_unit ? info.mem_unit : 1);
#else
    return std::nullopt;
#endif
}

} // namespace

std::optional<quint64> memAvailableBytes(const QByteArray &meminfo)
{
    for (const QByteArray &line : meminfo.split('\n')) {
        if (!line.startsWith("MemAvailable:"))
            continue;
        const QList<QByteArray> parts = line.mid(13).simplified().split(' ');
        bool ok = false;
        const quint64 kilobytes = parts.value(0).toULongLong(&ok);
        if (!ok || parts.value(1) != "kB" || kilobytes >= kMaxKilobytes)
            return std::nullopt;
        return kilobytes * 1024;
    }
    return std::nullopt;
}

QString memoryText(std::optional<quint64> bytes)
{
    if (!bytes)
        return QString(QChar(0x2014));
    return QStringLiteral("%1 GB").arg(QString::number(double(*bytes) / 1073741824.0, 'f', 1));
}

std::optional<quint64> availableBytes()
{
    if (auto bytes = fromProcMeminfo())
        return bytes;
    return fromSysinfo();
}

} // namespace free_memory

QString freeMemoryText()
{
    return free_memory::memoryText(free_memory::availableBytes());
}
