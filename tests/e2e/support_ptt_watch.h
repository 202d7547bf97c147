// Watches a rigctld's push-to-talk from the outside: asks "t" over a connection of its own as
// fast as the answers come, and notes each change together with how far a recording had got
// when the answer arrived, so the key can be put in order with the recorded audio.
#pragma once

#include <QList>
#include <QObject>
#include <QTcpSocket>
#include <QTimer>

#include <functional>

namespace movra::test {

// One change of the key as the watcher saw it.
struct PttChange {
    bool keyed = false;  // the new state
    qint64 position = 0; // the recording's sample count when the answer arrived
};

class PttWatch : public QObject {
    Q_OBJECT
public:
    // position gives the recording's sample count at the moment of an answer.
    PttWatch(quint16 port, std::function<qint64()> position, QObject* parent = nullptr);

    // Connects and starts asking; the first answer is recorded as a change from "unknown".
    void start();
    // Every change so far, the first answer included.
    const QList<PttChange>& changes() const { return changes_; }
    // Answers received so far.
    int answers() const { return answers_; }

private:
    void ask();
    void onReadyRead();

    quint16 port_;
    std::function<qint64()> position_;
    QTcpSocket socket_;
    QTimer pace_;
    bool waiting_ = false;
    int ticksWaiting_ = 0;
    int answers_ = 0;
    QList<PttChange> changes_;
};

} // namespace movra::test
