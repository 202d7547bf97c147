// The incremental reply index.
#include "reply_index.h"

#include "air_log_rules.h"

namespace air_log {

namespace {

bool isReply(const movra::LogEntry &entry)
{
    // Only dlg 2 and 3 entries are replies; every other entry leaves the index untouched.
    return entry.dlg == 2 || entry.dlg == 3;
}

} // namespace

size_t qHash(const MessageIdKey &key, size_t seed) noexcept
{
    // Hashes the raw id bytes with the seed, matching operator==, which compares those same bytes.
    return ::qHashBits(key.id.data(), key.id.size(), seed);
}

void ReplyIndex::addNewest(const movra::LogEntry &entry)
{
    if (!isReply(entry))
        return;
    if (const std::optional<movra::MessageId> ref = referencedId(entry))
        m_replies[MessageIdKey{*ref}].push_back(qint8(entry.dlg));
}

void ReplyIndex::removeOldest(const movra::LogEntry &entry)
{
    if (!isReply(entry))
        return;
    const std::optional<movra::MessageId> ref = referencedId(entry);
    if (!ref)
        return;
    const auto it = m_replies.find(MessageIdKey{*ref});
    if (it == m_replies.end() || it->empty())
        return;
    // The front flag belongs to the oldest reply taken in. An emptied list is erased so the hash
    // keeps no dead ids.
    it->pop_front();
    if (it->empty())
        m_replies.erase(it);
}

int ReplyIndex::replyTo(const movra::MessageId &id) const
{
    const auto it = m_replies.constFind(MessageIdKey{id});
    // The back flag is the newest reply: after replies 2 then 3 the list is [2, 3] and the status
    // is 3.
    return it == m_replies.cend() || it->empty() ? -1 : int(it->back());
}

int ReplyIndex::statusOf(const movra::LogEntry &entry) const
{
    if (!entry.awaits_reply || !entry.has_message_id)
        return -1;
    return replyTo(entry.message_id);
}

} // namespace air_log
