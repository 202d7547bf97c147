/* MessageStore: every sent and received message across runs, oldest first, trimmed to the
 * journal limit and written whole to the messages file after every change. A change is
 * written in the background a moment later, so a burst of changes costs one write and the
 * caller never waits on the disk or the encryption. */
#ifndef MOVRA_STORAGE_MESSAGE_STORE_H
#define MOVRA_STORAGE_MESSAGE_STORE_H

#include "background_save_source.h"
#include "log_entry.h"
#include "secure_config.h"
#include "stored_file_note.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <chrono>
#include <functional>

class MessageStore
{
public:
    /* How long a background save waits for more messages before it writes. */
    static constexpr std::chrono::milliseconds kSaveDelay{300};

    /* Saves go through the process's background saver unless a test gives its own. */
    explicit MessageStore(const QString &path, BackgroundSaver *saver = nullptr);
    /* Stops telling the trim listener; saves still waiting are carried out. */
    ~MessageStore();

    /* The most entries kept; 0 or less keeps all. The entries a lower limit cuts leave the list
     * at once and go, with a background save, to a surplus file beside the messages file
     * ("<path>.surplus-<time>", as a load keeps its surplus); the messages file keeps them
     * until that file is written, and loses them in the same save. */
    void setLimit(int limit);
    int limit() const { return m_limit; }

    /* Another wait before a background save (tests make bursts certain with a long one). */
    void setSaveDelay(std::chrono::milliseconds delay) { m_saveDelay = delay; }

    /* Told, on the thread that writes (the saver's, or save()'s caller), where the entries cut
     * by a lowered limit went: SurplusKept once they lie in a surplus file, SurplusLeftInFile
     * the first time that file could not be written (later saves try again, and tell when they
     * do). Called with the list locked: post the news on, do no more. Not called once the
     * store is gone. */
    void setTrimListener(std::function<void(const StoredFileNote &)> listener);

    /* Adds the entry and queues a background save of the file. */
    void append(const movra::LogEntry &entry);
    /* Removes every entry, those a lowered limit cut that still wait for their surplus file
     * too, and queues a background save. */
    void clear();
    /* Removes the entries of one direction, those still waiting for their surplus file too,
     * and queues a background save, also when none matched. */
    void removeDirection(bool outgoing);

    /* Marks the newest sent message with this 8-byte id as aborted; a change is saved in the
     * background. */
    void markAborted(const QByteArray &id);
    /* Marks the newest unpublished message with this id (16 hex digits) as published; a change
     * is saved in the background. */
    void markPublished(const QString &idHex);

    /* Entries with an id, neither published nor aborted, with ts at or after `since`;
     * 0 when since is 0 or less. */
    int countUnpublishedSince(qint64 since) const;

    /* Replaces the list with the file's entries; false when the file gave nothing. A file
     * that cannot be read, or whose message list is not a list, is set aside (renamed) at
     * once, or by the next save when that rename fails, instead of being written over. The
     * entries beyond the limit are kept in a file of their own beside it (then the file is
     * saved without them), or, when that fails, the whole file is set aside before the
     * next write. */
    bool load();
    /* What the last load set aside or could not, for the operator. */
    const QList<StoredFileNote> &loadNotes() const { return m_loadNotes; }
    /* Writes the file now, after any background save still waiting. */
    bool save() const;
    /* Returns once the background saves asked for so far are on disk. */
    void waitUntilSaved() const;

    const QList<movra::LogEntry> &entries() const { return m_entries.data().entries; }
    const QString &path() const { return m_path; }

private:
    /* What the background save shares with the store. */
    struct Journal
    {
        /* The messages, oldest first. */
        QList<movra::LogEntry> entries;
        /* Older ones a lowered limit cut, oldest first, not yet in a surplus file: the
         * messages file keeps them, ahead of `entries`, until they are. */
        QList<movra::LogEntry> trimmed;
        /* The cut number of each of `trimmed`, rising: a save's copy tells by them which ones
         * it put apart, as the operator may have removed some since. */
        QList<quint64> trimmedNumbers;
        /* The number the next cut entry gets. */
        quint64 nextTrimNumber = 0;
        /* In a save's copy: what became of its `trimmed`. */
        StoredFileNote trimNote;
        /* The listener was told that the trimmed ones could not be written apart. */
        bool leftInFileTold = false;
        std::function<void(const StoredFileNote &)> trimListener;
    };
    /* The messages file's text; the trimmed entries go to a surplus file first (saver's thread). */
    static QByteArray journalText(const QString &path, Journal &made);
    /* Drops from the live list the trimmed entries the save kept apart and tells of it. */
    static void settleTrimmed(Journal &live, const Journal &made);
    /* Moves the `count` oldest entries to the ones waiting for a surplus file. */
    static void cutOldest(Journal &journal, qsizetype count);
    /* Removes the matching entries, the ones waiting for a surplus file too: removed, they
     * must not come back from the messages file at the next start. */
    static void removeMatching(Journal &journal,
                               const std::function<bool(const movra::LogEntry &)> &matches);

    void trimToLimit();
    void scheduleSave();
    void checkFileOnce() const;
    /* The body of load(): reads the file into the list; true when it held usable messages. */
    bool readFile();
    /* Takes the list from the file read as one document; true when it held usable messages. */
    bool readDocument(const secure_config::DataFileContent &file);
    /* Puts a load's entries in place of the list, with nothing waiting to be cut apart. */
    void replaceEntries(QList<movra::LogEntry> &&loaded);
    /* The entries of the file's object (the newest `limit` when limit > 0); `surplus` is the
     * count of older entries left out. */
    QList<movra::LogEntry> entriesOf(const QJsonObject &root, qsizetype *surplus) const;
    bool moveAsideIfNeeded() const;
    /* Puts the `count` oldest messages of the file's object apart (load only). */
    void keepSurplusApart(const QJsonObject &root, qsizetype count);

    QString m_path;
    std::chrono::milliseconds m_saveDelay = kSaveDelay;
    /* The list, shared with the background save. */
    BackgroundSaveSource<Journal, QByteArray> m_entries;
    int m_limit = 0;
    /* What is stored at the path is known: loaded, or checked before the first save. */
    mutable bool m_fileChecked = false;
    /* The last load found something stored that it could not take in. */
    mutable bool m_keepFileAside = false;
    QList<StoredFileNote> m_loadNotes;
};

#endif
