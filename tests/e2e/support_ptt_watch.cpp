// Polling a rigctld's push-to-talk state on a connection of the test's own.
#include "support_ptt_watch.h"

#include <QHostAddress>

namespace movra::test {

namespace {

// Between two questions; the answers themselves set the real pace under load.
constexpr int kAskEveryMs = 5;
// A question without an answer for this long is asked again on a new connection (rigctld now
// and then closes a fresh connection without reading it).
constexpr int kAnswerWaitMs = 2000;

} // namespace

PttWatch::PttWatch(quint16 port, std::function<qint64()> position, QObject* parent)
    : QObject(parent), port_(port), position_(std::move(position))
{
    pace_.setInterval(kAskEveryMs);
    connect(&pace_, &QTimer::timeout, this, &PttWatch::ask);
    connect(&socket_, &QTcpSocket::readyRead, this, &PttWatch::onReadyRead);
}

void PttWatch::start()
{
    socket_.connectToHost(QHostAddress::LocalHost, port_);
    pace_.start();
}

void PttWatch::ask()
{
    if (socket_.state() == QAbstractSocket::UnconnectedState) {
        waiting_ = false;
        socket_.connectToHost(QHostAddress::LocalHost, port_);
        return;
    }
    if (socket_.state() != QAbstractSocket::ConnectedState)
        return;
    if (waiting_) {
        if (++ticksWaiting_ * kAskEveryMs >= kAnswerWaitMs) {
            socket_.abort(); // no answer in time: a new connection on the next tick
            waiting_ = false;
        }
        return;
    }
    ticksWaiting_ = 0;
    waiting_ = true;
    askedAt_ = position_();
    socket_.write("t\n");
}

void PttWatch::onReadyRead()
{
    while (socket_.canReadLine()) {
        const QByteArray line = socket_.readLine().trimmed();
        if (line != "0" && line != "1")
            continue;
        waiting_ = false;
        answers_.append({line == "1", askedAt_, position_()});
    }
}

QList<PttAnswer> PttWatch::changes() const
{
    QList<PttAnswer> changes;
    for (const PttAnswer& answer : answers_) {
        if (changes.isEmpty() || changes.last().keyed != answer.keyed)
            changes.append(answer);
    }
    return changes;
}

} // namespace movra::test
