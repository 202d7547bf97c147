// Answers to queries sent to everybody: the key of a query, the window narrowed by its own
// wait, the slots of the first try, and the bounded set of queries already taken up.
#include "broadcast_answers.h"

#include <QRandomGenerator>
#include <QSet>
#include <QtTest>

using namespace movra;

class TestBroadcastAnswers : public QObject {
    Q_OBJECT
private slots:
    void keyIsSenderAndLowerCaseId()
    {
        const MessageId id = {0x00, 0x01, 0xAB, 0xCD, 0xEF, 0x10, 0x9A, 0xFF};
        QCOMPARE(broadcastKey("DL1AB", id), QStringLiteral("DL1AB|0001abcdef109aff"));
    }

    void windowAndSlots_data()
    {
        QTest::addColumn<int>("timeoutSec");
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("window");
        QTest::addColumn<int>("slotCount");
        QTest::newRow("own wait narrows") << 120 << "? SNR SER W=30 N=3" << qint64(30000) << 6;
        QTest::newRow("own wait longer") << 120 << "? SNR W=300" << qint64(120000) << 24;
        QTest::newRow("no own wait") << 60 << "? SNR" << qint64(60000) << 12;
        QTest::newRow("short wait, one slot") << 120 << "? SNR W=3" << qint64(3000) << 1;
        QTest::newRow("unreadable query") << 120 << "? SNR W=-5" << qint64(120000) << 24;
    }

    void windowAndSlots()
    {
        QFETCH(int, timeoutSec);
        QFETCH(QString, text);
        QFETCH(qint64, window);
        QFETCH(int, slotCount);
        QCOMPARE(broadcastWindowMs(timeoutSec, text.toStdString()), window);
        QCOMPARE(broadcastSlotCount(window), slotCount);
    }

    void delaysAreWholeSlotsInsideTheWindow()
    {
        QRandomGenerator random(42);
        QSet<qint64> seen;
        for (int i = 0; i < 600; ++i) {
            const qint64 delay = broadcastDelayMs(6, kBroadcastSlotMs, random);
            QCOMPARE(delay % kBroadcastSlotMs, qint64(0));
            QVERIFY(delay >= 0 && delay <= 25000);
            seen.insert(delay);
        }
        QCOMPARE(seen.size(), 6);
        QCOMPARE(broadcastDelayMs(1, kBroadcastSlotMs, random), qint64(0));
        // The same seed draws the same slots.
        QRandomGenerator a(7), b(7);
        for (int i = 0; i < 10; ++i)
            QCOMPARE(broadcastDelayMs(6, 50, a), broadcastDelayMs(6, 50, b));
    }

    void eachQueryIsTakenUpOnceAndTheSetStaysBounded()
    {
        AnsweredBroadcasts answered;
        QVERIFY(answered.admit("A|1"));
        QVERIFY(!answered.admit("A|1"));
        for (int i = 2; i <= AnsweredBroadcasts::kMaxKeys + 1; ++i)
            QVERIFY(answered.admit(QStringLiteral("A|%1").arg(i)));
        QCOMPARE(answered.size(), AnsweredBroadcasts::kMaxKeys + 1);
        QVERIFY(!answered.admit("A|1"));
        // The next new key empties the set first; the oldest query may then come again.
        QVERIFY(answered.admit("B|1"));
        QCOMPARE(answered.size(), 1);
        QVERIFY(answered.admit("A|1"));
    }
};

QTEST_GUILESS_MAIN(TestBroadcastAnswers)
#include "test_broadcast_answers.moc"
