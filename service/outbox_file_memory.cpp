// Outbox problem memory keyed by path, valid for one version (time and size) of a file.
#include "outbox_file_memory.h"

#include <QSet>

namespace movra {

// A stored entry is replaced when the version differs, so a file that changes and fails again is
// reported once more; e.g. seen at 1000 ms with 50 bytes it gives true, again false, and after a
// rewrite to 60 bytes true again.
bool OutboxFileMemory::firstReport(const OutboxFile &file)
{
    const auto known = m_reported.constFind(file.path);
    if (known != m_reported.constEnd() && known->sameVersion(file))
        return false;
    m_reported.insert(file.path, file);
    return true;
}

void OutboxFileMemory::holdBack(const OutboxFile &file)
{
    m_heldBack.insert(file.path, file);
}

bool OutboxFileMemory::isHeldBack(const OutboxFile &file) const
{
    const auto held = m_heldBack.constFind(file.path);
    return held != m_heldBack.constEnd() && held->sameVersion(file);
}

// Entries whose path is not listed are erased from both memories, so a file that is removed and
// later returns is treated as new.
void OutboxFileMemory::startPass(const QList<OutboxFile> &listed)
{
    QSet<QString> paths;
    for (const OutboxFile &file : listed)
        paths.insert(file.path);
    for (QHash<QString, OutboxFile> *memory : {&m_reported, &m_heldBack}) {
        for (auto it = memory->begin(); it != memory->end();) {
            if (paths.contains(it.key()))
                ++it;
            else
                it = memory->erase(it);
        }
    }
    // The move hands this pass's snapshot to the previous one; clear() then puts the moved-from
    // hash into a known empty state before it is refilled.
    m_seenAtPreviousPass = std::move(m_seenAtThisPass);
    m_seenAtThisPass.clear();
    for (const OutboxFile &file : listed)
        m_seenAtThisPass.insert(file.path, file);
}

// The two checks below are not each other's negation: both are false for a path the previous pass
// did not list, so a file seen for the first time is neither "still changing" nor "settled".
bool OutboxFileMemory::changedSincePreviousPass(const OutboxFile &file) const
{
    const auto seen = m_seenAtPreviousPass.constFind(file.path);
    return seen != m_seenAtPreviousPass.constEnd() && !seen->sameVersion(file);
}

bool OutboxFileMemory::unchangedSincePreviousPass(const OutboxFile &file) const
{
    const auto seen = m_seenAtPreviousPass.constFind(file.path);
    return seen != m_seenAtPreviousPass.constEnd() && seen->sameVersion(file);
}

QList<QByteArray> OutboxFileMemory::unreportedUndecodable(const QList<QByteArray> &listed)
{
    QList<QByteArray> fresh;
    QSet<QByteArray> present;
    for (const QByteArray &name : listed) {
        present.insert(name);
        if (!m_undecodableReported.contains(name))
            fresh.append(name);
    }
    // Only names still present are kept, so a name that vanishes and returns is reported again.
    m_undecodableReported = std::move(present);
    return fresh;
}

} // namespace movra
