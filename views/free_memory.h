// The system's available memory as the status tab shows it.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace free_memory {

/* Bytes of "MemAvailable:" in the text of /proc/meminfo; nothing when absent or malformed. */
std::optional<quint64> memAvailableBytes(const QByteArray &meminfo);

/* "%1 GB" with one decimal, or "—" when unknown. */
QString memoryText(std::optional<quint64> availableBytes);

/* Available bytes now: /proc/meminfo's MemAvailable, else sysinfo's free memory. */
std::optional<quint64> availableBytes();

} // namespace free_memory

/* The status row text of the available memory now. */
QString freeMemoryText();
