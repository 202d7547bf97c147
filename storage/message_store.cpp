/* The message store and its messages file. Files written before "speed_version" existed
 * counted the speeds of sent messages from 0; they are raised by one when loaded. */
#include "message_store.h"

#include "log_entry_json.h"
#include "message_id_text.h"
#include "secure_config.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <limits>

namespace {

const int kSpeedVersion = 2;
const QLatin1String kMessages("messages");

/* A message list of another type is not an empty list: reading it as one would lose it. */
bool holdsUsableMessages(const QJsonObject &root)
{
    return !root.contains(kMessages) || root.value(kMessages).isArray();
}

} // namespace

MessageStore::MessageStore(const QString &path)
    : m_path(path)
{
}

void MessageStore::trimToLimit()
{
    if (m_limit > 0 && m_entries.size() > m_limit)
        m_entries.remove(0, m_entries.size() - m_limit);
}

void MessageStore::setLimit(int limit)
{
    m_limit = limit;
    trimToLimit();
}

void MessageStore::append(const movra::LogEntry &entry)
{
    m_entries.append(entry);
    trimToLimit();
    save();
}

void MessageStore::clear()
{
    m_entries.clear();
    save();
}

void MessageStore::removeDirection(bool outgoing)
{
    m_entries.removeIf([outgoing](const movra::LogEntry &e) { return e.outgoing == outgoing; });
    save();
}

void MessageStore::markAborted(const QByteArray &id)
{
    if (id.size() != qsizetype(sizeof(movra::MessageId)))
        return;
    movra::MessageId wanted{};
    std::copy(id.cbegin(), id.cend(), wanted.begin());
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it) {
        if (!it->outgoing || !it->has_message_id || it->message_id != wanted)
            continue;
        if (it->aborted)
            return;
        it->aborted = true;
        save();
        return;
    }
}

void MessageStore::markPublished(const QString &idHex)
{
    const std::optional<movra::MessageId> wanted = movra::messageIdFromHex(idHex);
    if (!wanted)
        return;
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it) {
        if (it->has_message_id && !it->srv_sent && it->message_id == *wanted) {
            it->srv_sent = true;
            save();
            return;
        }
    }
}

int MessageStore::countUnpublishedSince(qint64 since) const
{
    if (since <= 0)
        return 0;
    const auto waiting = [since](const movra::LogEntry &e) {
        return e.has_message_id && !e.srv_sent && !e.aborted && e.ts >= since;
    };
    return int(std::count_if(m_entries.cbegin(), m_entries.cend(), waiting));
}

bool MessageStore::load()
{
    m_entries.clear();
    const secure_config::DataFileContent file = secure_config::readDataFile(m_path);
    const QJsonObject &root = file.object;
    m_keepFileAside = file.state == secure_config::DataFileState::Unreadable
                      || !holdsUsableMessages(root);
    if (root.isEmpty() || m_keepFileAside)
        return false;
    const bool raiseSentSpeeds = !root.contains(QLatin1String("speed_version"));
    const QJsonArray messages = root.value(kMessages).toArray();
    // Entries the limit would trim at once are not read at all.
    const qsizetype first = m_limit > 0 ? std::max<qsizetype>(0, messages.size() - m_limit) : 0;
    for (qsizetype i = first; i < messages.size(); ++i) {
        movra::LogEntry entry;
        movra::logEntryFromJson(messages.at(i).toObject(), entry);
        if (raiseSentSpeeds && entry.outgoing && entry.speed < std::numeric_limits<qint32>::max())
            entry.speed += 1;
        m_entries.append(entry);
    }
    return true;
}

bool MessageStore::save() const
{
    QJsonArray messages;
    for (const movra::LogEntry &entry : m_entries)
        messages.append(movra::logEntryToJson(entry));
    const QJsonObject root{{QStringLiteral("speed_version"), kSpeedVersion},
                           {kMessages, messages}};
    if (m_keepFileAside) {
        if (!secure_config::moveAsideIfPresent(m_path))
            return false;
        m_keepFileAside = false;
    }
    return secure_config::writeJson(m_path, root);
}
