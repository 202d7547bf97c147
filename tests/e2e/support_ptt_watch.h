// Watches a rigctld's push-to-talk from the outside: asks "t" over a connection of its own as
// fast as the answers come, and keeps each answer with how far a recording of the transmit
// audio had got when the question went out and when the answer came, so the key can be put in
// order with the audio.
#pragma once

#include <QList>
#include <QObject>
#include <QTcpSocket>
#include <QTimer>

#include <functional>

namespace movra::test {

// One answer of rigctld.
struct PttAnswer {
    bool keyed = false;  // what rigctld said
    qint64 askedAt = 0;    // the recording's sample count when the question was sent
    qint64 answeredAt = 0; // and when the answer was read
};

class PttWatch : public QObject {
    Q_OBJECT
public:
    // position gives the recording's sample count at the moment it is called.
    PttWatch(quint16 port, std::function<qint64()> position, QObject* parent = nullptr);

    // Connects and starts asking.
    void start();
    // Every answer so far, oldest first.
    const QList<PttAnswer>& answers() const { return answers_; }
    // The answers that differ from the one before them (the first answer included).
    QList<PttAnswer> changes() const;

private:
    void ask();
    void onReadyRead();

    quint16 port_;
    std::function<qint64()> position_;
    QTcpSocket socket_;
    QTimer pace_;
    bool waiting_ = false;
    int ticksWaiting_ = 0;
    qint64 askedAt_ = 0;
    QList<PttAnswer> answers_;
};

} // namespace movra::test
