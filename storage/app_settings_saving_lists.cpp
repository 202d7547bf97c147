// The correspondent and command-template operations, which save the file at once.
#include "app_settings.h"

#include <utility>

namespace {

// True when the text holds '*', '#' or '$'; addCorrespondent refuses such names, so "DL1*" is
// never stored.
bool holdsWildcard(const QString &text)
{
    return text.contains(QLatin1Char('*')) || text.contains(QLatin1Char('#'))
           || text.contains(QLatin1Char('$'));
}

} // namespace

void AppSettings::addCorrespondent(const QString &callsign)
{
    const QString trimmed = callsign.trimmed();
    // An empty, wildcard-holding or already present name changes nothing and saves nothing.
    if (trimmed.isEmpty() || holdsWildcard(trimmed) || hasCorrespondent(trimmed))
        return;
    m_correspondents.append(trimmed);
    // Counts per case-folded key, so "dl1abc" and "DL1ABC" share one entry.
    ++m_correspondentKeys[trimmed.toCaseFolded()];
    save();
}

void AppSettings::removeCorrespondent(const QString &callsign)
{
    for (int i = 0; i < m_correspondents.size(); ++i) {
        // Only the first case-insensitive match is removed, then the method returns.
        if (m_correspondents.at(i).compare(callsign, Qt::CaseInsensitive) == 0) {
            const QString key = m_correspondents.at(i).toCaseFolded();
            // The key goes once its count reaches zero.
            if (--m_correspondentKeys[key] <= 0)
                m_correspondentKeys.remove(key);
            m_correspondents.removeAt(i);
            save();
            return;
        }
    }
}

void AppSettings::setCorrespondents(const QStringList &list)
{
    // The old list, returned by the exchange, goes to indexCorrespondents after the new one is in
    // place.
    const QStringList previous = std::exchange(m_correspondents, list);
    indexCorrespondents(previous);
    save();
}

void AppSettings::setCorrespondentsInBackground(const QStringList &list)
{
    const QStringList previous = std::exchange(m_correspondents, list);
    indexCorrespondents(previous);
    saveInBackground();
}

bool AppSettings::setCommands(const QList<UserCommand> &list)
{
    m_commands = list;
    // Set even for an empty list; the result is save's.
    m_commandsStored = true;
    return save();
}
