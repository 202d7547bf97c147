// Which messages have been answered: for every referenced message id the reply flag of the
// newest positive or negative reply that refers to it. Kept up to date one entry at a time as
// entries arrive at the end and leave at the front, so it never has to be rebuilt.
#pragma once

#include "log_entry.h"

#include <QHash>
#include <QList>

namespace air_log {

/* A hash of the 8 id bytes, for QHash. */
struct MessageIdKey
{
    movra::MessageId id{};
    bool operator==(const MessageIdKey &other) const { return id == other.id; }
};
size_t qHash(const MessageIdKey &key, size_t seed = 0) noexcept;

class ReplyIndex
{
public:
    /* Takes in an entry appended at the end of the list. */
    void addNewest(const movra::LogEntry &entry);
    /* Lets go of the oldest entry of the list, which must be the oldest one taken in. */
    void removeOldest(const movra::LogEntry &entry);
    void clear() { m_replies.clear(); }

    /* 2 or 3 for an answered message, else -1. */
    int replyTo(const movra::MessageId &id) const;
    /* The reply status shown for an entry: only a message that awaits a reply and has an id
     * has one. */
    int statusOf(const movra::LogEntry &entry) const;

private:
    // The reply flags of the entries referring to an id, oldest first (a list: a deque would
    // take a 512-byte block for each).
    QHash<MessageIdKey, QList<qint8>> m_replies;
};

} // namespace air_log
