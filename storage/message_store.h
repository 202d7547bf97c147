/* MessageStore: every sent and received message across runs, oldest first, trimmed to the
 * journal limit and written whole to the messages file after every change. */
#ifndef MOVRA_STORAGE_MESSAGE_STORE_H
#define MOVRA_STORAGE_MESSAGE_STORE_H

#include "log_entry.h"

#include <QByteArray>
#include <QList>
#include <QString>

class MessageStore
{
public:
    explicit MessageStore(const QString &path);

    /* The most entries kept; 0 or less keeps all. Trims at once but does not write. */
    void setLimit(int limit);
    int limit() const { return m_limit; }

    void append(const movra::LogEntry &entry);
    void clear();
    /* Removes the entries of one direction and writes the file, also when none matched. */
    void removeDirection(bool outgoing);

    /* Marks the newest sent message with this 8-byte id as aborted. */
    void markAborted(const QByteArray &id);
    /* Marks the newest unpublished message with this id (16 hex digits) as published. */
    void markPublished(const QString &idHex);

    /* Entries with an id, neither published nor aborted, with ts at or after `since`;
     * 0 when since is 0 or less. */
    int countUnpublishedSince(qint64 since) const;

    /* Replaces the list with the file's entries; false when the file gave nothing. A file
     * that cannot be read, or whose message list is not a list, is kept aside (renamed)
     * by the next save instead of being written over. */
    bool load();
    bool save() const;

    const QList<movra::LogEntry> &entries() const { return m_entries; }
    const QString &path() const { return m_path; }

private:
    void trimToLimit();

    QString m_path;
    QList<movra::LogEntry> m_entries;
    int m_limit = 0;
    /* The last load found something stored that it could not take in. */
    mutable bool m_keepFileAside = false;
};

#endif
