// The queue of automatic steps: at once on a free channel, one per tick after the channel
// frees, dropped (with the owner told) when the wait runs out or the queue is emptied.
#include "deferred_actions.h"

#include <QStringList>
#include <QtTest>

using namespace movra;

namespace {

// A clock, a channel and a tick switch the test steers by hand.
struct Surroundings {
    qint64 now = 1000;
    bool busy = false;
    qint64 maxWait = 5000;
    bool ticking = false;
    int tickSwitches = 0;
    QStringList log;

    DeferredActions::Hooks hooks()
    {
        DeferredActions::Hooks h;
        h.nowMs = [this] { return now; };
        h.channelBusy = [this] { return busy; };
        h.maxWaitMs = [this] { return maxWait; };
        h.setTicking = [this](bool on) {
            ticking = on;
            ++tickSwitches;
        };
        return h;
    }
    std::function<void()> step(const QString& name)
    {
        return [this, name] { log << name; };
    }
    std::function<void()> drop(const QString& name)
    {
        return [this, name] { log << QStringLiteral("drop ") + name; };
    }
    // Ticks every 200 ms of the clock.
    void tick(DeferredActions& queue)
    {
        now += 200;
        queue.tick();
    }
};

} // namespace

class TestDeferredActions : public QObject {
    Q_OBJECT
private slots:
    void freeChannelRunsAtOnceAheadOfWaitingSteps()
    {
        Surroundings s;
        DeferredActions queue(s.hooks());
        s.busy = true;
        QVERIFY(!queue.schedule(s.step("old"), s.drop("old")));
        QVERIFY(s.ticking);
        s.busy = false;
        QVERIFY(queue.schedule(s.step("new"), s.drop("new")));
        QCOMPARE(s.log, QStringList({"new"}));
        QCOMPARE(queue.size(), 1);
        s.tick(queue);
        QCOMPARE(s.log, QStringList({"new", "old"}));
        QVERIFY(queue.isEmpty());
        QVERIFY(!s.ticking);
    }

    void waitingStepsRunOnePerTickEachAfterTheTransmissionBeforeIt()
    {
        Surroundings s;
        DeferredActions queue(s.hooks());
        s.busy = true;
        // Each step starts a "transmission": the channel is busy until the test frees it.
        for (const char* name : {"a", "b", "c"})
            queue.schedule([&s, name] {
                s.log << name;
                s.busy = true;
            });
        s.tick(queue);
        QVERIFY(s.log.isEmpty());
        for (const QStringList& expected : {QStringList{"a"}, QStringList{"a", "b"}, QStringList{"a", "b", "c"}}) {
            s.busy = false;
            s.tick(queue);
            QCOMPARE(s.log, expected);
            s.tick(queue); // busy again: nothing more this tick
            QCOMPARE(s.log, expected);
        }
        QVERIFY(queue.isEmpty());
        QVERIFY(!s.ticking);
    }

    void stepThatWaitedTooLongIsDroppedAndItsOwnerTold()
    {
        Surroundings s;
        DeferredActions queue(s.hooks());
        s.busy = true;
        s.maxWait = 1000;
        queue.schedule(s.step("first"), s.drop("first"));
        s.now += 600;
        queue.schedule(s.step("second"), s.drop("second"));
        s.now += 399;
        queue.tick();
        QVERIFY(s.log.isEmpty());
        s.now += 1; // the first step's deadline is now: not later than now drops it
        queue.tick();
        QCOMPARE(s.log, QStringList({"drop first"}));
        QVERIFY(s.ticking);
        s.now += 600;
        queue.tick();
        QCOMPARE(s.log, QStringList({"drop first", "drop second"}));
        QVERIFY(!s.ticking);
        s.busy = false;
        s.tick(queue);
        QCOMPARE(s.log.size(), 2); // neither step ever runs
    }

    void expiredStepsGoBeforeTheNextRuns()
    {
        Surroundings s;
        DeferredActions queue(s.hooks());
        s.busy = true;
        s.maxWait = 1000;
        queue.schedule(s.step("late"), s.drop("late"));
        s.maxWait = 5000;
        queue.schedule(s.step("fresh"), s.drop("fresh"));
        s.now += 2000;
        s.busy = false;
        queue.tick();
        QCOMPARE(s.log, QStringList({"drop late", "fresh"}));
    }

    void clearingDropsEveryStepInOrder()
    {
        Surroundings s;
        DeferredActions queue(s.hooks());
        s.busy = true;
        queue.schedule(s.step("a"), s.drop("a"));
        queue.schedule(s.step("b")); // no drop callback
        queue.schedule(s.step("c"), s.drop("c"));
        queue.clear();
        QCOMPARE(s.log, QStringList({"drop a", "drop c"}));
        QVERIFY(queue.isEmpty());
        QVERIFY(!s.ticking);
        s.busy = false;
        s.tick(queue);
        QCOMPARE(s.log.size(), 2);
    }

    void dropCallbackMayScheduleAgain()
    {
        Surroundings s;
        DeferredActions queue(s.hooks());
        s.busy = true;
        queue.schedule(s.step("a"), [&] {
            s.log << "drop a";
            queue.schedule(s.step("retry"));
        });
        queue.clear();
        QCOMPARE(queue.size(), 1);
        QVERIFY(s.ticking);
        s.busy = false;
        s.tick(queue);
        QCOMPARE(s.log, QStringList({"drop a", "retry"}));
    }

    void stepMayQueueTheNextAndClearTheQueue()
    {
        Surroundings s;
        DeferredActions queue(s.hooks());
        s.busy = true;
        queue.schedule([&] {
            s.log << "a";
            s.busy = true; // its transmission started
            queue.schedule(s.step("follow-up"));
        });
        queue.schedule(s.step("b"), s.drop("b"));
        s.busy = false;
        s.tick(queue);
        QCOMPARE(s.log, QStringList({"a"}));
        QCOMPARE(queue.size(), 2);
        QVERIFY(s.ticking);
        queue.clear();
        QCOMPARE(s.log, QStringList({"a", "drop b"}));

        // A step that empties the queue while it runs from a tick leaves no tick behind.
        s.busy = true;
        queue.schedule([&] { queue.clear(); });
        queue.schedule(s.step("never"), s.drop("x"));
        s.busy = false;
        s.tick(queue);
        QCOMPARE(s.log.last(), QStringLiteral("drop x"));
        QVERIFY(queue.isEmpty());
        QVERIFY(!s.ticking);
    }
};

QTEST_GUILESS_MAIN(TestDeferredActions)
#include "test_deferred_actions.moc"
