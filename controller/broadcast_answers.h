// Answers to a query sent to everybody: which queries were already taken up, how long the
// answer may wait, and the random slot it first tries, so answering stations spread out.
#pragma once

#include "log_entry.h"

#include <QSet>
#include <QString>
#include <QtGlobal>

#include <string>

class QRandomGenerator;

namespace movra {

// Slot of the answers in ms; a station answers at a whole number of slots after the query.
constexpr qint64 kBroadcastSlotMs = 5000;

// The key of one query: its sender, '|' and its message id in lower-case hexadecimal.
QString broadcastKey(const QString& sender, const MessageId& id);

// Window of the answer in ms: replyTimeoutSec, narrowed to the query's own "W=" wait when it
// has a readable, non-zero one.
qint64 broadcastWindowMs(int replyTimeoutSec, const std::string& queryText);

// Slots in a window: at least one.
int broadcastSlotCount(qint64 windowMs);

// The delay before the first try: slot k of slotCount drawn from random, times slotMs.
qint64 broadcastDelayMs(int slotCount, qint64 slotMs, QRandomGenerator& random);

// The keys of the queries already scheduled for an answer. Bounded: when it holds more than
// kMaxKeys, it is emptied before the next key goes in (an old query may then be answered
// again, which is harmless).
class AnsweredBroadcasts {
public:
    static constexpr int kMaxKeys = 512;
    // True, and the key remembered, when the key was not taken up yet.
    bool admit(const QString& key);
    int size() const { return int(keys_.size()); }

private:
    QSet<QString> keys_;
};

} // namespace movra
