// The command queue against real single-shot timers: coalescing, priority placement, gap,
// time-out, rejections and late answers.
#include "command_queue.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

using movra::CommandQueue;

namespace {

// A queue with a real timer, recording what it sends and what it reports.
struct QueueRig {
    // The queue arms this timer itself through setTimer. The constructor routes its expiry back to
    // onTimeout.
    QTimer timer;
    CommandQueue queue;
    // Holds each payload in the order the send hook saw it, so tests can check order and
    // coalescing.
    QStringList sent;
    // Holds the payload and result of every item the result hook reported, in completion order.
    QList<QPair<QString, CommandQueue::Result>> results;

    QueueRig()
    {
        queue.setTimer(&timer);
        // Real expiry drives onTimeout, which serves both the reply time-out and the gap after an
        // item that expects no answer.
        QObject::connect(&timer, &QTimer::timeout, &timer, [this] { queue.onTimeout(); });
        queue.setSendHook([this](const QByteArray& data) { sent.append(QString::fromLatin1(data)); });
        queue.setResultHook([this](const CommandQueue::Item& item, CommandQueue::Result r) {
            results.append({QString::fromLatin1(item.data), r});
        });
    }

    // Confirms every item in turn until the queue rests idle.
    void drain()
    {
        // Each onReply(true) answers whatever is in flight. The guard of 100 stops a queue that
        // never goes idle from looping forever.
        for (int guard = 0; queue.isBusy() && guard < 100; ++guard)
            queue.onReply(true);
    }
};

// An item that waits for its answer; a long time-out keeps it in flight until answered.
CommandQueue::Item awaiting(const char* data, int key, bool reported = true, bool priority = false)
{
    CommandQueue::Item item;
    item.data = data;
    item.key = key;
    item.noReply = 0;
    // Sixty seconds is longer than any test waits, so only an explicit onReply completes such an
    // item.
    item.timeoutMs = 60000;
    item.reportFailure = reported;
    item.priority = priority;
    return item;
}

// Sets only data and key, leaving every other field at the Item defaults. The tests use this
// helper for items that expect no answer.
CommandQueue::Item noReply(const char* data, int key)
{
    CommandQueue::Item item;
    item.data = data;
    item.key = key;
    return item;
}

} // namespace

class TestCommandQueue : public QObject {
    Q_OBJECT

private slots:
    void sameKeyWaitingItemsCoalesceInPlace();
    void keyOfInFlightItemWaitsBehindIt();
    void priorityPlacement_data();
    void priorityPlacement();
    void priorityReplacementMovesButPlainReplacementStays();
    void negativeGapCompletesOnZeroLengthExpiry();
    void noReplyItemReportsOneRejectionAndNoOk();
    void replyExpectingItemTimesOutOnceAndNextGoesOut();
    void answersCompleteWithOkOrRejected();
    void clearDropsInFlightSilentlyAndIgnoresLateAnswer();
    void lateAnswerCompletesTheItemInFlightThen();
    void defaultTimeoutIsFixedAtEnqueue();
    void emptyItemIsDropped();
    void resultHookThatEnqueuesStartsAtOnce();
    void quietItemInFlightFollowsReportFlag();
};

// Because busy holds the line, freq1, mode and freq2 all wait. freq2 shares key 2 with freq1, so
// it takes freq1's slot ahead of mode rather than joining the end.
void TestCommandQueue::sameKeyWaitingItemsCoalesceInPlace()
{
    QueueRig rig;
    rig.queue.enqueue(awaiting("busy", 1));
    rig.queue.enqueue(awaiting("freq1", 2));
    rig.queue.enqueue(awaiting("mode", 3));
    rig.queue.enqueue(awaiting("freq2", 2));
    rig.drain();
    QCOMPARE(rig.sent, QStringList({"busy", "freq2", "mode"}));
}

void TestCommandQueue::keyOfInFlightItemWaitsBehindIt()
{
    QueueRig rig;
    // freq1 goes out at once. freq2 has the same key but is not merged into the item in flight; it
    // is sent after freq1 is answered.
    rig.queue.enqueue(awaiting("freq1", 2));
    rig.queue.enqueue(awaiting("freq2", 2));
    QCOMPARE(rig.sent, QStringList({"freq1"}));
    rig.drain();
    QCOMPARE(rig.sent, QStringList({"freq1", "freq2"}));
}

// Waiting items as letters, '+' for reported and '-' for quiet; priority items as P/Q.
void TestCommandQueue::priorityPlacement_data()
{
    QTest::addColumn<QString>("waiting");
    QTest::addColumn<QString>("priority");
    QTest::addColumn<QString>("expected");
    // A priority item goes right behind the last reported waiting item, so A+ B- C- puts P after
    // A. With no reported item it goes to the front, and with all of them reported it goes to the
    // end.
    QTest::newRow("behind last reported") << "A+ B- C-" << "P+" << "A P B C";
    QTest::newRow("all reported: appended") << "A+ B+ C+" << "P+" << "A B C P";
    QTest::newRow("none reported: front") << "A- B- C-" << "P+" << "P A B C";
    // Q lands behind P, because P itself is now the last reported waiting item.
    QTest::newRow("two keep their order") << "A+ B- C-" << "P+ Q+" << "A P Q B C";
    QTest::newRow("reported between quiet ones") << "A- B+ C-" << "P+" << "A B P C";
    QTest::newRow("empty queue") << "" << "P+" << "P";
}

void TestCommandQueue::priorityPlacement()
{
    QFETCH(QString, waiting);
    QFETCH(QString, priority);
    QFETCH(QString, expected);
    QueueRig rig;
    // busy on key 0 stays in flight, so every later item waits and its placement can be seen.
    // mid(1) drops busy again before the comparison.
    rig.queue.enqueue(awaiting("busy", 0));
    int key = 1;
    // Keys count up from 1 so that no two items coalesce. A trailing '+' sets reportFailure.
    for (const QString& word : waiting.split(' ', Qt::SkipEmptyParts))
        rig.queue.enqueue(awaiting(qPrintable(word.left(1)), key++, word.endsWith('+')));
    for (const QString& word : priority.split(' ', Qt::SkipEmptyParts))
        rig.queue.enqueue(awaiting(qPrintable(word.left(1)), key++, word.endsWith('+'), true));
    rig.drain();
    QCOMPARE(rig.sent.mid(1).join(' '), expected);
}

void TestCommandQueue::priorityReplacementMovesButPlainReplacementStays()
{
    QueueRig rig;
    rig.queue.enqueue(awaiting("busy", 0));
    rig.queue.enqueue(awaiting("poll1", 1, false));
    rig.queue.enqueue(awaiting("freq", 2, true));
    rig.queue.enqueue(awaiting("poll3", 3, false));
    // Matches poll1 at the front: taken out, then placed behind the reported "freq".
    rig.queue.enqueue(awaiting("ptt", 1, true, true));
    // A plain item matching the waiting priority item takes its place where it stands.
    rig.queue.enqueue(awaiting("plain", 1, true, false));
    rig.drain();
    // poll1 is gone because ptt took its key. plain then replaced ptt behind freq, which leaves
    // poll3 last.
    QCOMPARE(rig.sent, QStringList({"busy", "freq", "plain", "poll3"}));
}

void TestCommandQueue::negativeGapCompletesOnZeroLengthExpiry()
{
    QueueRig rig;
    // A negative gap still runs through the timer, at interval 0. So b goes out only once the
    // event loop lets that timer expire.
    rig.queue.setGapMs(-5);
    rig.queue.enqueue(noReply("a", 1));
    rig.queue.enqueue(noReply("b", 2));
    QCOMPARE(rig.sent, QStringList({"a"}));
    QCOMPARE(rig.timer.interval(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(rig.sent, QStringList({"a", "b"}), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(!rig.queue.isBusy(), 5000);
    // Items built by noReply that finish normally give no result at all.
    QVERIFY(rig.results.isEmpty());
}

void TestCommandQueue::noReplyItemReportsOneRejectionAndNoOk()
{
    QueueRig rig;
    // A 30 ms gap keeps set current after it is sent, so the three answers below all arrive while
    // it is still in place.
    rig.queue.setGapMs(30);
    rig.queue.enqueue(noReply("set", 1));
    // The Ok records nothing and the first false records one Rejected. The second false adds no
    // further result.
    rig.queue.onReply(true);
    rig.queue.onReply(false);
    rig.queue.onReply(false);
    QVERIFY(rig.queue.isBusy());
    QTRY_VERIFY_WITH_TIMEOUT(!rig.queue.isBusy(), 5000);
    QCOMPARE(rig.results.size(), 1);
    QCOMPARE(rig.results.at(0).second, CommandQueue::Rejected);
    QCOMPARE(rig.results.at(0).first, QStringLiteral("set"));
}

void TestCommandQueue::replyExpectingItemTimesOutOnceAndNextGoesOut()
{
    QueueRig rig;
    CommandQueue::Item query = awaiting("query", 1);
    // The short time-out makes the test wait about 30 ms. The check at 25 ms leaves a margin for
    // timer precision.
    query.timeoutMs = 30;
    rig.queue.enqueue(query);
    rig.queue.enqueue(awaiting("next", 2));
    QElapsedTimer clock;
    clock.start();
    QTRY_COMPARE_WITH_TIMEOUT(rig.sent.size(), 2, 5000);
    QVERIFY(clock.elapsed() >= 25);
    QCOMPARE(rig.results.size(), 1);
    QCOMPARE(rig.results.at(0).first, QStringLiteral("query"));
    QCOMPARE(rig.results.at(0).second, CommandQueue::Timeout);
}

void TestCommandQueue::answersCompleteWithOkOrRejected()
{
    QueueRig rig;
    rig.queue.enqueue(awaiting("a", 1));
    rig.queue.enqueue(awaiting("b", 2));
    // a takes true and finishes Ok, which sends b at once. b then takes false and finishes
    // Rejected, leaving nothing queued and the timer stopped.
    rig.queue.onReply(true);
    rig.queue.onReply(false);
    QVERIFY(!rig.queue.isBusy());
    QCOMPARE(rig.results.size(), 2);
    QCOMPARE(rig.results.at(0).second, CommandQueue::Ok);
    QCOMPARE(rig.results.at(1).second, CommandQueue::Rejected);
    QVERIFY(!rig.timer.isActive());
}

void TestCommandQueue::clearDropsInFlightSilentlyAndIgnoresLateAnswer()
{
    QueueRig rig;
    rig.queue.enqueue(awaiting("a", 1));
    rig.queue.enqueue(awaiting("b", 2));
    // clear drops both the waiting b and the in-flight a without reporting either, and it stops
    // the timer.
    rig.queue.clear();
    QVERIFY(!rig.queue.isBusy());
    QVERIFY(!rig.timer.isActive());
    // After clear, a late answer and a stray expiry find nothing in flight and change nothing.
    rig.queue.onReply(true);
    rig.queue.onTimeout();
    QVERIFY(rig.results.isEmpty());
    QCOMPARE(rig.sent, QStringList({"a"}));
}

void TestCommandQueue::lateAnswerCompletesTheItemInFlightThen()
{
    // The queue cannot tell a late answer from a fresh one; its owners filter them.
    QueueRig rig;
    CommandQueue::Item first = awaiting("first", 1);
    // first times out after 20 ms and second goes out, so the answer below lands on second.
    first.timeoutMs = 20;
    rig.queue.enqueue(first);
    rig.queue.enqueue(awaiting("second", 2));
    QTRY_COMPARE_WITH_TIMEOUT(rig.sent.size(), 2, 5000);
    rig.queue.onReply(true);
    QCOMPARE(rig.results.size(), 2);
    QCOMPARE(rig.results.at(1).first, QStringLiteral("second"));
    QCOMPARE(rig.results.at(1).second, CommandQueue::Ok);
}

void TestCommandQueue::defaultTimeoutIsFixedAtEnqueue()
{
    QueueRig rig;
    // An item with timeoutMs 0 takes the default in force at enqueue. query therefore keeps 40 ms,
    // even though the default is 60000 by the time query is sent.
    rig.queue.setDefaultTimeoutMs(40);
    rig.queue.enqueue(awaiting("busy", 0));
    CommandQueue::Item query = awaiting("query", 1);
    query.timeoutMs = 0;
    rig.queue.enqueue(query);
    rig.queue.setDefaultTimeoutMs(60000);
    rig.queue.onReply(true);
    QCOMPARE(rig.timer.interval(), 40);
    QTRY_COMPARE_WITH_TIMEOUT(rig.results.size(), 2, 5000);
    QCOMPARE(rig.results.at(1).second, CommandQueue::Timeout);
}

void TestCommandQueue::emptyItemIsDropped()
{
    QueueRig rig;
    // Empty data is dropped at enqueue: nothing is sent and the queue stays idle.
    rig.queue.enqueue(awaiting("", 1));
    QVERIFY(!rig.queue.isBusy());
    QVERIFY(rig.sent.isEmpty());
}

void TestCommandQueue::resultHookThatEnqueuesStartsAtOnce()
{
    QueueRig rig;
    // Replacing the hook removes the recorder, so results stay empty. The enqueue inside the hook
    // runs while a completes, sends follow at once and arms its 60000 ms time-out.
    rig.queue.setResultHook([&rig](const CommandQueue::Item& item, CommandQueue::Result) {
        if (item.data == "a")
            rig.queue.enqueue(awaiting("follow", 9));
    });
    rig.queue.enqueue(awaiting("a", 1));
    rig.queue.onReply(true);
    QCOMPARE(rig.sent, QStringList({"a", "follow"}));
    QVERIFY(rig.queue.isBusy());
    QVERIFY(rig.timer.isActive());
    QCOMPARE(rig.timer.interval(), 60000);
}

void TestCommandQueue::quietItemInFlightFollowsReportFlag()
{
    QueueRig rig;
    QVERIFY(!rig.queue.isQuietItemInFlight());
    // poll has reportFailure false, so it counts as quiet while in flight. Once poll is answered,
    // the reported set takes its place.
    rig.queue.enqueue(awaiting("poll", 1, false));
    QVERIFY(rig.queue.isQuietItemInFlight());
    rig.queue.enqueue(awaiting("set", 2, true));
    rig.queue.onReply(true);
    QVERIFY(rig.queue.isBusy());
    QVERIFY(!rig.queue.isQuietItemInFlight());
}

QTEST_MAIN(TestCommandQueue)
#include "test_command_queue.moc"
