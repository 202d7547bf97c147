// Service tasks waiting for a free channel and tasks on the air: deadlines, capacity, arrival
// order, and that a task is found only by the message id of its own transmission.
#include "server_task.h"
#include "server_task_ledger.h"
#include "server_task_queue.h"

#include <QtTest>

using namespace movra;

namespace {

ServerTask taskNamed(const QString& id)
{
    ServerTask task;
    task.id = id;
    task.claimToken = id + QStringLiteral("-claim");
    return task;
}

QStringList idsOf(const QList<ServerTask>& tasks)
{
    QStringList ids;
    for (const ServerTask& t : tasks)
        ids.append(t.id);
    return ids;
}

MessageId messageIdOf(quint8 last)
{
    MessageId id{};
    id[7] = last;
    return id;
}

} // namespace

class ServerTaskQueueTest : public QObject {
    Q_OBJECT

private slots:
    void expiredTasksLeaveInArrivalOrderAndTheRestStay()
    {
        ServerTaskQueue queue;
        QVERIFY(queue.push(taskNamed("a"), 1000));
        QVERIFY(queue.push(taskNamed("b"), 3000));
        QVERIFY(queue.push(taskNamed("c"), 1000));
        QVERIFY(queue.takeExpired(999).isEmpty());
        // A deadline equal to now has passed.
        QCOMPARE(idsOf(queue.takeExpired(1000)), (QStringList{"a", "c"}));
        QCOMPARE(queue.size(), 1);
        QCOMPARE(queue.takeFirst().id, QStringLiteral("b"));
        QVERIFY(queue.isEmpty());
    }

    void aFullQueueRefusesTheNextTaskAndKeepsTheOthers()
    {
        ServerTaskQueue queue;
        for (int i = 0; i < ServerTaskQueue::kCapacity; ++i)
            QVERIFY(queue.push(taskNamed(QString::number(i)), 100));
        QVERIFY(!queue.push(taskNamed("late"), 100));
        const QList<ServerTask> all = queue.takeAll();
        QCOMPARE(all.size(), ServerTaskQueue::kCapacity);
        QCOMPARE(all.first().id, QStringLiteral("0"));
        QVERIFY(!idsOf(all).contains(QStringLiteral("late")));
        QVERIFY(queue.isEmpty());
        QVERIFY(queue.push(taskNamed("again"), 100));
    }

    void aTaskOnTheAirIsFoundOnlyByItsOwnMessageId()
    {
        ServerTaskLedger ledger;
        ledger.attach(messageIdOf(1), TaskOnAir{"t1", "c1", "KO85"});
        ledger.attach(messageIdOf(2), TaskOnAir{"t2", "c2", ""});
        QVERIFY(!ledger.find(messageIdOf(3)));
        QCOMPARE(ledger.find(messageIdOf(2))->claimToken, QStringLiteral("c2"));

        TaskOnAir taken;
        QVERIFY(!ledger.take(messageIdOf(3), &taken));
        QVERIFY(ledger.take(messageIdOf(1), &taken));
        QCOMPARE(taken.taskId, QStringLiteral("t1"));
        QCOMPARE(taken.qthloc, QStringLiteral("KO85"));
        // Reported once: a second end of the same id finds nothing.
        QVERIFY(!ledger.take(messageIdOf(1), &taken));
        QCOMPARE(ledger.size(), 1);
    }

    void qsyTextNamesTheWidthOfTheBandInUse()
    {
        // Band 0 is not offered for selection, but a station may work in it; its text must not
        // claim the next band's width.
        QCOMPARE(movra::qsyCommandText(2, 3, 0), QStringLiteral("B S=100 B=360 F=CONV_1_2"));
        QCOMPARE(movra::qsyCommandText(2, 3, 1), QStringLiteral("B S=100 B=720 F=CONV_1_2"));
    }
};

QTEST_GUILESS_MAIN(ServerTaskQueueTest)
#include "test_server_task_queue.moc"
