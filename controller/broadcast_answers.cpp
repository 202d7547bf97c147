// Answers to a query sent to everybody: keys, window and slot.
#include "broadcast_answers.h"

#include "movra_modem.h"
#include "receive_words.h"

#include <QRandomGenerator>

namespace movra {

QString broadcastKey(const QString& sender, const MessageId& id)
{
    return sender + QLatin1Char('|') + messageIdHex(id);
}

qint64 broadcastWindowMs(int replyTimeoutSec, const std::string& queryText)
{
    // A negative time-out counts as 0. For example, 60 s with a query whose "W=" gives 20000 ms
    // yields 20000, and an unreadable query keeps 60000.
    const quint64 window = quint64(qMax(0, replyTimeoutSec)) * 1000;
    movra_modem_query_t query{};
    if (movra_modem_query_parse(queryText.c_str(), &query) != MOVRA_MODEM_OK || query.wait_ms == 0)
        return qint64(window);
    return qint64(qMin<quint64>(window, query.wait_ms));
}

int broadcastSlotCount(qint64 windowMs)
{
    // For example, 60000 ms gives 12 slots of 5 s. A window under 5 s still gets one slot, at
    // delay 0.
    return int(qMax<qint64>(1, windowMs / kBroadcastSlotMs));
}

qint64 broadcastDelayMs(int slotCount, qint64 slotMs, QRandomGenerator& random)
{
    const quint32 slotTotal = quint32(qMax(1, slotCount));
    return qint64(random.bounded(slotTotal)) * slotMs;
}

bool AnsweredBroadcasts::admit(const QString& key)
{
    if (keys_.contains(key))
        return false;
    // The test is "more than", so the set is emptied when it holds 513 keys, and then holds only
    // the new one.
    if (keys_.size() > kMaxKeys)
        keys_.clear();
    keys_.insert(key);
    return true;
}

} // namespace movra
