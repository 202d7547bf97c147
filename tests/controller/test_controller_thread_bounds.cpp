// Waits on other threads are bounded: a stuck thread neither freezes a blocking call nor hangs
// a shutdown; and only the newest capture start ends the receive warm-up.
#include "receive_warmup.h"
#include "thread_bridge.h"

#include <QElapsedTimer>
#include <QSemaphore>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <memory>

using namespace movra;

namespace {

// A thread whose event loop is held by a call that waits for release().
class StuckThread {
public:
    StuckThread()
    {
        thread_.setObjectName(QStringLiteral("stuck"));
        target_.moveToThread(&thread_);
        thread_.start();
        QMetaObject::invokeMethod(&target_, [gate = gate_, entered = entered_] {
            entered->release();
            gate->acquire();
        }, Qt::QueuedConnection);
        entered_->acquire();
    }
    ~StuckThread()
    {
        release();
        thread_.quit();
        thread_.wait();
    }
    QObject* target() { return &target_; }
    QThread* thread() { return &thread_; }
    void release() { gate_->release(); }
private:
    std::shared_ptr<QSemaphore> gate_ = std::make_shared<QSemaphore>();
    std::shared_ptr<QSemaphore> entered_ = std::make_shared<QSemaphore>();
    QThread thread_;
    QObject target_;
};

} // namespace

class TestControllerThreadBounds : public QObject {
    Q_OBJECT
private slots:
    void blockingCallGivesUpOnAStuckThread()
    {
        StuckThread stuck;
        auto ran = std::make_shared<std::atomic<bool>>(false);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("startCapture: no answer .* within 200 ms"));
        // The thread stays stuck until released below: returning at all means the call gave up.
        QVERIFY(!invokeOnObjectThread(stuck.target(), [ran] { ran->store(true); }, 200, "startCapture"));
        QVERIFY(!ran->load());
        // The late call still runs once the thread moves on, on data it holds itself.
        stuck.release();
        QTRY_VERIFY(ran->load());
    }

    void blockingCallRunsOnTheOtherThread()
    {
        QThread thread;
        QObject target;
        target.moveToThread(&thread);
        thread.start();
        std::atomic<QThread*> ranOn{nullptr};
        QVERIFY(invokeOnObjectThread(&target, [&] { ranOn = QThread::currentThread(); }, 5000, "call"));
        QCOMPARE(ranOn.load(), &thread);
        // On the caller's own thread the call runs directly.
        QObject local;
        QVERIFY(invokeOnObjectThread(&local, [&] { ranOn = QThread::currentThread(); }, 5000, "call"));
        QCOMPARE(ranOn.load(), QThread::currentThread());
        thread.quit();
        thread.wait();
    }

    void stuckThreadDoesNotHangTheStop()
    {
        auto* owner = new QObject;
        auto* thread = new QThread(owner);
        thread->setObjectName(QStringLiteral("movra-capture"));
        auto gate = std::make_shared<QSemaphore>();
        auto* target = new QObject;
        target->moveToThread(thread);
        QObject::connect(thread, &QThread::finished, target, &QObject::deleteLater);
        thread->start();
        auto entered = std::make_shared<QSemaphore>();
        QMetaObject::invokeMethod(target, [gate, entered] {
            entered->release();
            gate->acquire();
        }, Qt::QueuedConnection);
        entered->acquire();
        QPointer<QThread> watched(thread);

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("movra-capture did not finish within 200 ms"));
        // The thread stays stuck until the gate opens below: returning at all means the stop gave up.
        QVERIFY(!stopThreadBounded(thread, 200));
        QVERIFY(thread->isRunning());
        // The owner goes at once; the thread is no longer its child.
        delete owner;
        QVERIFY(watched);
        // Once unstuck, the thread finishes and deletes itself.
        gate->release();
        QTRY_VERIFY(!watched);
    }

    void stopOfAnIdleThreadIsImmediate()
    {
        QThread thread;
        thread.start();
        QVERIFY(stopThreadBounded(&thread, 5000));
        QVERIFY(thread.isFinished());
        QVERIFY(stopThreadBounded(nullptr, 5000));
    }

    void onlyTheNewestStartEndsTheWarmup()
    {
        constexpr int kDurationMs = 300;
        QList<bool> calls;
        QElapsedTimer sinceLastBegin;
        qint64 endedAfterMs = -1;
        ReceiveWarmup warmup(kDurationMs, [&](bool on) {
            calls.append(on);
            if (!on)
                endedAfterMs = sinceLastBegin.elapsed();
        });
        warmup.begin();
        QTest::qWait(kDurationMs / 2);
        sinceLastBegin.start();
        warmup.begin();
        QTRY_VERIFY_WITH_TIMEOUT(!warmup.active(), 5000);
        QTest::qWait(kDurationMs);
        // The first start's timer ended nothing: one end, a full period after the second start.
        QCOMPARE(calls, (QList<bool>{true, true, false}));
        QVERIFY2(endedAfterMs >= kDurationMs - 5, qPrintable(QString::number(endedAfterMs)));
    }
};

QTEST_MAIN(TestControllerThreadBounds)
#include "test_controller_thread_bounds.moc"
