/* The sessions file: the whole log as one JSON object (schema 2) in the encrypted container,
 * written at once or in the background.
 * Files of older schemas counted the speeds of sent messages from 0 and are raised on reading. */
#include "session_log.h"

#include "json_value_read.h"
#include "secure_config.h"
#include "session_json.h"
#include "stored_file_aside.h"

#include <QJsonArray>

#include <cmath>
#include <limits>

namespace {

const int kSchema = 2;
const QLatin1String kSessions("sessions");
const QLatin1String kHistory("history");

/* A list of another type is not an empty list: reading it as one would lose it. */
bool holdsUsableLists(const QJsonObject &root)
{
    for (const QLatin1String &key : {kSessions, kHistory}) {
        if (root.contains(key) && !root.value(key).isArray())
            return false;
    }
    return true;
}

bool needsMigration(const QJsonObject &root)
{
    const std::optional<double> schema = finiteJsonNumber(root.value(QLatin1String("schema")));
    if (!schema || std::trunc(*schema) != *schema)
        return true;
    return *schema < kSchema;
}

void migrateSpeeds(Session &session)
{
    for (SessionMessage &message : session.messages) {
        if (message.direction == QLatin1String("outgoing")
            && message.speed < std::numeric_limits<qint32>::max())
            message.speed += 1;
    }
    if (session.qso.speed < 1)
        session.qso.speed = 1;
}

} // namespace

bool SessionLog::load()
{
    // A save of this file still waiting would otherwise land after the read.
    waitUntilSaved();
    const secure_config::DataFileContent file = secure_config::readDataFile(m_path);
    const QJsonObject &root = file.object;
    const bool unusable = file.state == secure_config::DataFileState::Unreadable
                          || !holdsUsableLists(root);
    m_keepFileAside = unusable;
    m_loadNotes.clear();
    if (unusable)
        m_loadNotes.append(secure_config::setAsideAtLoad(m_path, m_keepFileAside));
    if (root.isEmpty() || unusable)
        return false;

    Lists loaded;
    const bool migrate = needsMigration(root);
    for (const QJsonValue &value : root.value(kSessions).toArray()) {
        Session session = sessionFromJson(value.toObject());
        if (migrate)
            migrateSpeeds(session);
        loaded.sessions.append(session);
    }
    for (const QJsonValue &value : root.value(kHistory).toArray())
        loaded.history.append(historyEntryFromJson(value.toObject()));
    *m_lists.change() = loaded;
    return true;
}

QJsonObject SessionLog::fileContent(const Lists &lists)
{
    QJsonArray history;
    for (const HistoryEntry &entry : lists.history)
        history.append(historyEntryToJson(entry));
    QJsonArray sessions;
    for (const Session &session : lists.sessions)
        sessions.append(sessionToJson(session));
    return QJsonObject{{QStringLiteral("schema"), kSchema},
                       {kSessions, sessions},
                       {kHistory, history}};
}

bool SessionLog::moveAsideIfNeeded() const
{
    return secure_config::moveAsideBeforeWriting(m_path, m_keepFileAside);
}

bool SessionLog::save() const
{
    // Background saves asked for before this one must not land after it.
    waitUntilSaved();
    if (!moveAsideIfNeeded())
        return false;
    return secure_config::writeJson(m_path, m_lists.content());
}

void SessionLog::saveSoon()
{
    if (moveAsideIfNeeded())
        m_lists.scheduleSave(m_path, m_saveDelay);
}

void SessionLog::waitUntilSaved() const
{
    m_lists.waitUntilSaved();
}
