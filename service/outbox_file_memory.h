// What the outbox remembers about files it could not finish with, so one such file neither
// floods the status line nor blocks or repeats a transmission.
#pragma once

#include "outbox_listing.h"

#include <QByteArray>
#include <QHash>
#include <QSet>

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

    // Starts a new pass over these listed files: forgets every file that is no longer listed,
    // and keeps what the previous pass saw for the two questions below.
    void startPass(const QList<OutboxFile> &listed);
    // True when the previous pass saw the file with another size or time: still being written.
    bool changedSincePreviousPass(const OutboxFile &file) const;
    // True when the previous pass saw this very version: the writer has left it as it is.
    bool unchangedSincePreviousPass(const OutboxFile &file) const;

    // Of the listed names that cannot be decoded, the ones not reported yet; a name is
    // reported again only after it has gone from the folder and come back.
    QList<QByteArray> unreportedUndecodable(const QList<QByteArray> &listed);

private:
    QSet<QByteArray> m_undecodableReported;
    QHash<QString, OutboxFile> m_reported;
    QHash<QString, OutboxFile> m_heldBack;
    QHash<QString, OutboxFile> m_seenAtPreviousPass;
    QHash<QString, OutboxFile> m_seenAtThisPass;
};

} // namespace movra
