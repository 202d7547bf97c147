// Session line kind from the pair status and the newest session's status text.
#include "session_state.h"

#include <QtTest>

class TestSessionState : public QObject {
    Q_OBJECT
private slots:
    void kinds_data();
    void kinds();
};

void TestSessionState::kinds_data()
{
    // Pair statuses 0 to 2 give kinds 0 to 2 whatever the text. Pair status 3 gives kind 3 only
    // for exactly completed, matched case-sensitively, and 4 otherwise. Any other pair status,
    // negative ones included, gives 0.
    QTest::addColumn<int>("pairStatus");
    QTest::addColumn<QString>("status");
    QTest::addColumn<int>("kind");
    QTest::newRow("none") << 0 << "completed" << 0;
    QTest::newRow("establishing") << 1 << "" << 1;
    QTest::newRow("established") << 2 << "completed" << 2;
    QTest::newRow("completed") << 3 << "completed" << 3;
    QTest::newRow("case differs") << 3 << "Completed" << 4;
    QTest::newRow("ended otherwise") << 3 << "timeout" << 4;
    QTest::newRow("unknown status") << 7 << "completed" << 0;
    QTest::newRow("negative") << -1 << "" << 0;
}

void TestSessionState::kinds()
{
    QFETCH(int, pairStatus);
    QFETCH(QString, status);
    QFETCH(int, kind);
    // mapOutboxState is held to the same table as sessionStateKind.
    QCOMPARE(sessionStateKind(pairStatus, status), kind);
    QCOMPARE(mapOutboxState(pairStatus, status), kind);
}

QTEST_GUILESS_MAIN(TestSessionState)
#include "test_session_state.moc"
