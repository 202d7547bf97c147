/* The message store and its messages file. Files written before "speed_version" existed
 * counted the speeds of sent messages from 0; they are raised by one when loaded. */
#include "message_store.h"

#include "container_format.h"
#include "journal_text_reader.h"
#include "json_object_sharer.h"
#include "log_entry_json.h"
#include "log_entry_json_text.h"
#include "message_id_text.h"
#include "message_surplus.h"
#include "secure_config.h"
#include "stored_file_aside.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <limits>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

/* About what one entry takes as text; the buffer grows past it when needed. */
const qsizetype kExpectedEntryText = 768;

/* A message list of another type is not an empty list: reading it as one would lose it. */
bool holdsUsableMessages(const QJsonObject &root)
{
    return !root.contains(kMessageListKey) || root.value(kMessageListKey).isArray();
}

/* The file's object as JSON text, entry by entry into the buffer that is then sealed in place:
 * {"messages":[...],"speed_version":2}, what QJsonDocument would write compact. The list is
 * `older` followed by `entries`. */
QByteArray fileText(const QList<movra::LogEntry> &older, const QList<movra::LogEntry> &entries)
{
    QByteArray text = secure_config::containerBuffer(
        64 + (older.size() + entries.size()) * kExpectedEntryText);
    text.append("{\"messages\":[");
    bool first = true;
    for (const QList<movra::LogEntry> *list : {&older, &entries}) {
        for (const movra::LogEntry &entry : *list) {
            if (!first)
                text.append(',');
            first = false;
            movra::appendLogEntryJsonText(entry, text);
        }
    }
    text.append("],\"speed_version\":")
        .append(QByteArray::number(kMessagesSpeedVersion))
        .append('}');
    return text;
}

/* Files written before "speed_version" counted the speeds of sent messages from 0. */
void raiseSentSpeedsOf(QList<movra::LogEntry> &entries)
{
    for (movra::LogEntry &entry : entries) {
        if (entry.outgoing && entry.speed < std::numeric_limits<qint32>::max())
            entry.speed += 1;
    }
}

} // namespace

MessageStore::MessageStore(const QString &path, BackgroundSaver *saver)
    : m_path(path)
    , m_entries(
          saver, [path](Journal &made) { return journalText(path, made); }, &settleTrimmed)
{
}

MessageStore::~MessageStore()
{
    m_entries.change()->trimListener = nullptr;
}

QByteArray MessageStore::journalText(const QString &path, Journal &made)
{
    if (made.trimmed.isEmpty())
        return fileText({}, made.entries);
    // In a file of their own before this file loses them, so a crash between loses nothing.
    made.trimNote = keepTrimmedMessages(path, made.trimmed);
    if (made.trimNote.kind == StoredFileNote::Kind::SurplusKept)
        return fileText({}, made.entries);
    return fileText(made.trimmed, made.entries);
}

void MessageStore::settleTrimmed(Journal &live, const Journal &made)
{
    if (made.trimmed.isEmpty())
        return;
    // Only the copy's ones: since it was taken the list may have cut more, and the operator
    // may have removed some of them.
    const quint64 lastMade = made.trimmedNumbers.last();
    qsizetype ofTheCopy = 0;
    while (ofTheCopy < live.trimmedNumbers.size()
           && live.trimmedNumbers.at(ofTheCopy) <= lastMade)
        ++ofTheCopy;
    const StoredFileNote &note = made.trimNote;
    const bool kept = note.kind == StoredFileNote::Kind::SurplusKept;
    if (kept) {
        live.trimmed.remove(0, ofTheCopy);
        live.trimmedNumbers.remove(0, ofTheCopy);
        live.leftInFileTold = false;
    } else if (live.leftInFileTold || ofTheCopy == 0) {
        // Told already, or all removed since: the next save writes the file without them.
        return;
    } else {
        live.leftInFileTold = true;
    }
    if (live.trimListener)
        live.trimListener(note);
}

void MessageStore::cutOldest(Journal &journal, qsizetype count)
{
    journal.trimmed.append(journal.entries.first(count));
    journal.entries.remove(0, count);
    for (qsizetype i = 0; i < count; ++i)
        journal.trimmedNumbers.append(journal.nextTrimNumber++);
}

void MessageStore::removeMatching(Journal &journal,
                                  const std::function<bool(const movra::LogEntry &)> &matches)
{
    journal.entries.removeIf(matches);
    qsizetype kept = 0;
    for (qsizetype i = 0; i < journal.trimmed.size(); ++i) {
        if (matches(journal.trimmed.at(i)))
            continue;
        journal.trimmed.swapItemsAt(kept, i);
        journal.trimmedNumbers.swapItemsAt(kept, i);
        ++kept;
    }
    journal.trimmed.resize(kept);
    journal.trimmedNumbers.resize(kept);
    // None left in the file: a later cut that cannot be written apart is news again.
    if (journal.trimmed.isEmpty())
        journal.leftInFileTold = false;
}

void MessageStore::setTrimListener(std::function<void(const StoredFileNote &)> listener)
{
    m_entries.change()->trimListener = std::move(listener);
}

void MessageStore::trimToLimit()
{
    if (m_limit > 0 && entries().size() > m_limit) {
        auto change = m_entries.change();
        change->entries.remove(0, change->entries.size() - m_limit);
    }
}

void MessageStore::setLimit(int limit)
{
    m_limit = limit;
    if (m_limit <= 0 || entries().size() <= m_limit)
        return;
    {
        auto change = m_entries.change();
        cutOldest(*change, change->entries.size() - m_limit);
    }
    scheduleSave();
}

void MessageStore::append(const movra::LogEntry &entry)
{
    m_entries.change()->entries.append(entry);
    trimToLimit();
    scheduleSave();
}

void MessageStore::scheduleSave()
{
    checkFileOnce();
    if (moveAsideIfNeeded())
        m_entries.scheduleSave(m_path, m_saveDelay);
}

void MessageStore::clear()
{
    removeMatching(*m_entries.change(), [](const movra::LogEntry &) { return true; });
    scheduleSave();
}

void MessageStore::removeDirection(bool outgoing)
{
    removeMatching(*m_entries.change(),
                   [outgoing](const movra::LogEntry &e) { return e.outgoing == outgoing; });
    scheduleSave();
}

void MessageStore::markAborted(const QByteArray &id)
{
    if (id.size() != qsizetype(sizeof(movra::MessageId)))
        return;
    movra::MessageId wanted{};
    std::copy(id.cbegin(), id.cend(), wanted.begin());
    const QList<movra::LogEntry> &list = entries();
    for (qsizetype i = list.size() - 1; i >= 0; --i) {
        const movra::LogEntry &e = list.at(i);
        if (!e.outgoing || !e.has_message_id || e.message_id != wanted)
            continue;
        if (e.aborted)
            return;
        m_entries.change()->entries[i].aborted = true;
        scheduleSave();
        return;
    }
}

void MessageStore::markPublished(const QString &idHex)
{
    const std::optional<movra::MessageId> wanted = movra::messageIdFromHex(idHex);
    if (!wanted)
        return;
    const QList<movra::LogEntry> &list = entries();
    for (qsizetype i = list.size() - 1; i >= 0; --i) {
        const movra::LogEntry &e = list.at(i);
        if (e.has_message_id && !e.srv_sent && e.message_id == *wanted) {
            m_entries.change()->entries[i].srv_sent = true;
            scheduleSave();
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
    const QList<movra::LogEntry> &list = entries();
    return int(std::count_if(list.cbegin(), list.cend(), waiting));
}

QList<movra::LogEntry> MessageStore::entriesOf(const QJsonObject &root, qsizetype *surplus) const
{
    QList<movra::LogEntry> loaded;
    const bool raiseSentSpeeds = !root.contains(QLatin1String("speed_version"));
    const QJsonArray messages = root.value(kMessageListKey).toArray();
    // Entries the limit would trim at once are not read at all.
    const qsizetype first = m_limit > 0 ? std::max<qsizetype>(0, messages.size() - m_limit) : 0;
    *surplus = first;
    loaded.reserve(messages.size() - first);
    movra::JsonObjectSharer stations;
    for (qsizetype i = first; i < messages.size(); ++i) {
        movra::LogEntry &entry = loaded.emplace_back();
        movra::logEntryFromJson(messages.at(i).toObject(), entry);
        entry.station = stations.share(entry.station);
    }
    if (raiseSentSpeeds)
        raiseSentSpeedsOf(loaded);
    return loaded;
}

bool MessageStore::load()
{
    // A save of this file still waiting would otherwise land after the read.
    waitUntilSaved();
    return readFile();
}

bool MessageStore::readFile()
{
    secure_config::DataFileText file = secure_config::readDataFileText(m_path);
    m_fileChecked = true;
    m_keepFileAside = false;
    m_loadNotes.clear();
    if (file.state == secure_config::DataFileState::Object) {
        // The usual file is read entry by entry; anything else as one whole document.
        std::optional<movra::JournalText> journal = movra::readJournalText(file.text, m_limit);
        if (journal) {
            file.text.clear();
            if (!journal->hasSpeedVersion)
                raiseSentSpeedsOf(journal->entries);
            replaceEntries(std::move(journal->entries));
            return journal->hasMembers;
        }
    }
    const bool found = readDocument(secure_config::parseDataFileText(m_path, file));
#ifdef __GLIBC__
    // The file's bytes and parsed document, several times the entries' size, lie freed between
    // the entries made from them; the allocator gives their pages back only when asked.
    malloc_trim(0);
#endif
    return found;
}

bool MessageStore::readDocument(const secure_config::DataFileContent &file)
{
    const QJsonObject &root = file.object;
    const bool usable = file.state != secure_config::DataFileState::Unreadable
                        && holdsUsableMessages(root);
    m_keepFileAside = !usable;
    if (!usable)
        m_loadNotes.append(secure_config::setAsideAtLoad(m_path, m_keepFileAside));
    qsizetype surplus = 0;
    replaceEntries(usable ? entriesOf(root, &surplus) : QList<movra::LogEntry>{});
    if (surplus > 0)
        keepSurplusApart(root, surplus);
    return !root.isEmpty() && usable;
}

void MessageStore::replaceEntries(QList<movra::LogEntry> &&loaded)
{
    auto change = m_entries.change();
    change->entries = std::move(loaded);
    // Any still waiting for a surplus file are in the file just read.
    change->trimmed.clear();
    change->trimmedNumbers.clear();
    change->leftInFileTold = false;
}

void MessageStore::checkFileOnce() const
{
    if (m_fileChecked)
        return;
    m_fileChecked = true;
    m_keepFileAside =
        secure_config::readDataFile(m_path).state == secure_config::DataFileState::Unreadable;
}

void MessageStore::keepSurplusApart(const QJsonObject &root, qsizetype count)
{
    const StoredFileNote note = keepMessageSurplus(m_path, root, count);
    m_loadNotes.append(note);
    if (note.kind == StoredFileNote::Kind::SurplusKept) {
        // The file loses them now, so the next start does not set them aside again.
        scheduleSave();
        return;
    }
    // Still only in the file: it is moved aside whole before anything writes over it.
    m_keepFileAside = true;
}

bool MessageStore::moveAsideIfNeeded() const
{
    return secure_config::moveAsideBeforeWriting(m_path, m_keepFileAside);
}

bool MessageStore::save() const
{
    // Background saves asked for before this one must not land after it.
    waitUntilSaved();
    checkFileOnce();
    if (!moveAsideIfNeeded())
        return false;
    return secure_config::writeJsonText(m_path, m_entries.content());
}

void MessageStore::waitUntilSaved() const
{
    m_entries.waitUntilSaved();
}
