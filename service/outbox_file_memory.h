// What the outbox remembers about files it could not finish with, so one such file neither
// floods the status line nor blocks or repeats a transmission.
#pragma once

#include "outbox_listing.h"

#include <QHash>

namespace movra {

class OutboxFileMemory
{
public:
    // True the first time this version of the file has a problem; later calls give false until
    // the file changes.
    bool firstReport(const OutboxFile &file);

    // Keeps this version of the file from being taken again; a changed file is taken as new.
    void holdBack(const OutboxFile &file);
    // True when this very version was held back.
    bool isHeldBack(const OutboxFile &file) const;

    // Forgets every file that is no longer listed.
    void keepOnly(const QList<OutboxFile> &listed);

private:
    QHash<QString, OutboxFile> m_reported;
    QHash<QString, OutboxFile> m_heldBack;
};

} // namespace movra
