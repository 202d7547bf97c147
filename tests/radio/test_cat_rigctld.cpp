// The CAT client against a real rigctld (dummy rig) on loopback, and against a scripted
// line server for the replies rigctld itself never gives (late, overlong).
#include "cat/cat_client.h"
#include "cat/rigctld_line_buffer.h"
#include "peer_process.h"
#include "support_cat_bench.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QtTest>

#include <functional>
#include <memory>

using namespace movra::cat;
using movra::test::PeerProcess;

namespace {

// How long the client gives a real rigctld to answer a line: a loaded machine under the
// sanitizers can take seconds where the program allows 300 ms.
constexpr int kBusyMachineAnswerMs = 10000;

// rigctld with the dummy rig on 127.0.0.1 and a free port, and one connection of the test's
// own held open. rigctld now and then drops a new connection at its first line, more often
// when its last other connection has just ended (the test's short asks end theirs at once);
// a connection held open all along makes such drops rarer.
struct Rigctld {
    PeerProcess process;
    quint16 port = 0;
    std::unique_ptr<QTcpSocket> held;

    static QString program() { return movra::test::findProgram(QStringLiteral("rigctld")); }

    bool start(quint16 usePort = 0)
    {
        port = usePort ? usePort : movra::test::freeLoopbackPort();
        const QStringList arguments = {"-m", "1", "-P", "RIG", "-T", "127.0.0.1", "-t",
                                       QString::number(port)};
        return port != 0 && process.start(program(), arguments)
            && movra::test::waitForLoopbackPort(port) && holdConnection();
    }

    // Opens the held connection and waits until rigctld has answered a line on it; a
    // connection it drops meanwhile is made again.
    bool holdConnection()
    {
        const QDeadlineTimer deadline(60000);
        while (!deadline.hasExpired()) {
            held = std::make_unique<QTcpSocket>();
            held->connectToHost(QHostAddress::LocalHost, port);
            if (!held->waitForConnected(int(deadline.remainingTime())))
                continue;
            held->write("t\n");
            while (!held->canReadLine() && held->state() == QAbstractSocket::ConnectedState
                   && !deadline.hasExpired())
                held->waitForReadyRead(int(deadline.remainingTime()));
            if (held->canReadLine()) {
                held->readAll();
                return true;
            }
            QThread::msleep(20);
        }
        return false;
    }

    // Asks the rig over a connection of its own; returns the first answer line. Generous
    // bound: under a loaded sanitizer run rigctld can take seconds to answer.
    QString ask(const QByteArray& command) const
    {
        return movra::test::askRigctld(port, command, 15000);
    }

    // Ends rigctld as a crash would, with the held connection.
    void kill()
    {
        process.kill();
        held.reset();
    }
};

// The client with everything it says collected.
struct RigctldBench {
    CatClient client;
    QList<QPair<bool, QString>> log;
    QStringList status;
    QList<int> states;

    // answerTimeoutMs: how long the client gives rigctld to answer a line.
    explicit RigctldBench(int answerTimeoutMs = 300)
    {
        client.setRigctldAnswerTimeoutMs(answerTimeoutMs);
        QObject::connect(&client, &CatClient::commandLogged, &client,
                         [this](bool sent, const QString& line) { log.append({sent, line}); });
        QObject::connect(&client, &CatClient::statusMessage, &client,
                         [this](const QString& text) { status.append(text); });
        QObject::connect(&client, &CatClient::stateChanged, &client,
                         [this](CatClient::State st) { states.append(int(st)); });
        client.setLinkMethod(RigControlRigctld);
        client.setPttMethod(PttByRigctld);
    }

    QStringList logged(bool sent) const
    {
        QStringList lines;
        for (const auto& entry : log) {
            if (entry.first == sent)
                lines.append(entry.second);
        }
        return lines;
    }

    // Lines sent and not yet answered.
    int answersOwed() const
    {
        int owed = 0;
        for (const auto& entry : log) {
            if (entry.first && entry.second.startsWith(QLatin1Char('\\')))
                ++owed;
            else if (!entry.first && entry.second.startsWith(QLatin1String("RPRT")))
                --owed;
        }
        return owed;
    }

    // Connects and waits until rigctld has answered every line the client sent on the
    // connection and the connection has stayed up a moment. rigctld now and then drops a new
    // connection, and the program's supervision would simply reconnect; so does this. What a
    // dropped attempt said, sent and went through is not under test, nor the lines the client
    // sends by itself on a new connection (the push-to-talk state after a drop). The give-up
    // is a fail-safe for a rigctld that never takes the connection.
    bool connectTo(quint16 port)
    {
        const QDeadlineTimer giveUp(60000);
        for (bool retry = false; !giveUp.hasExpired(); retry = true) {
            if (retry) {
                log.clear();
                states.clear();
                status.clear();
            }
            client.connectRigctld(QStringLiteral("127.0.0.1"), port);
            if (settled(giveUp)) {
                log.clear();
                return true;
            }
            if (!QTest::qWaitFor([this] { return client.isRigctldDisconnected(); }, 10000))
                client.closeRigctld();
        }
        return false;
    }

    // The connection came up, its lines were answered, and it held a moment longer.
    bool settled(const QDeadlineTimer& giveUp)
    {
        const auto up = [this] { return client.isRigctldConnected(); };
        const auto remaining = [&giveUp] { return int(giveUp.remainingTime()); };
        if (!QTest::qWaitFor([this] { return !client.isRigctldConnecting(); }, remaining())
            || !up())
            return false;
        if (!QTest::qWaitFor([&] { return answersOwed() == 0 || !up(); }, remaining()) || !up())
            return false;
        QTest::qWait(100);
        return up() && answersOwed() == 0;
    }
};

// A scripted rigctld on loopback: takes any number of connections, records every line with
// the number of the connection it came on, and answers as the test says ("RPRT 0" unless
// onLine is set). send() writes to the newest connection.
struct LineServer {
    QTcpServer server;
    QList<QTcpSocket*> peers;
    QStringList lines;
    QList<int> connectionOf;
    // Called for every line as it arrives, so answers go out without polling delays.
    std::function<void(const QString&)> onLine;

    bool listen(quint16 port = 0)
    {
        QObject::connect(&server, &QTcpServer::newConnection, &server, [this] {
            while (QTcpSocket* peer = server.nextPendingConnection())
                take(peer);
        });
        return server.listen(QHostAddress::LocalHost, port);
    }

    void take(QTcpSocket* peer)
    {
        const int number = int(peers.size());
        peers.append(peer);
        auto partial = std::make_shared<QByteArray>();
        QObject::connect(peer, &QTcpSocket::readyRead, peer, [this, peer, partial, number] {
            *partial += peer->readAll();
            for (qsizetype nl; (nl = partial->indexOf('\n')) >= 0;) {
                lines.append(QString::fromUtf8(partial->left(nl)));
                connectionOf.append(number);
                partial->remove(0, nl + 1);
                if (onLine)
                    onLine(lines.last());
                else
                    send("RPRT 0\n");
            }
        });
    }

    // Connects the bench's client here and waits until both ends hold the connection.
    bool connectClient(RigctldBench& bench)
    {
        bench.client.connectRigctld(QStringLiteral("127.0.0.1"), server.serverPort());
        return QTest::qWaitFor([this] { return !peers.isEmpty(); }, 5000)
               && QTest::qWaitFor([&bench] { return bench.client.isRigctldConnected(); }, 5000);
    }

    // Lines that came on one connection.
    QStringList linesOn(int connection) const
    {
        QStringList on;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (connectionOf.at(i) == connection)
                on.append(lines.at(i));
        }
        return on;
    }

    void send(const QByteArray& bytes)
    {
        QTcpSocket* peer = peers.last();
        peer->write(bytes);
        peer->flush();
    }
};

} // namespace

class TestCatRigctld : public QObject {
    Q_OBJECT

private slots:
    void setFrequencyAndModeReadBack();
    void keyAndUnkey();
    void closingWhileKeyedUnkeysFirst_data();
    void closingWhileKeyedUnkeysFirst();
    void killWhileKeyedThenRestart();
    void lateReplyIsDiscarded();
    void unansweredLineDoesNotBlockLaterLines();
    void keyIsSentAfterTheLineInFlight();
    void serverThatNeverAnswersIsGivenUp();
    void answerTimeoutIsTheOneGiven();
    void releaseIsSentWhenTheLinkIsBack();
    void overlongLineIsDroppedAndStreamResyncs();
    void lineBufferCases_data();
    void lineBufferCases();
    void portOutsideRangeIsRefused_data();
    void portOutsideRangeIsRefused();
    void notConnectedLinesAreNotSent();
};

void TestCatRigctld::setFrequencyAndModeReadBack()
{
    MOVRA_REQUIRE_PEER(!Rigctld::program().isEmpty(), QStringLiteral("rigctld"));
    Rigctld rig;
    QVERIFY(rig.start());
    RigctldBench bench(kBusyMachineAnswerMs);
    QVERIFY(bench.connectTo(rig.port));
    QCOMPARE(bench.states, QList<int>({1, 2}));
    QVERIFY(bench.client.canControlRig());
    // Mode first: a mode line without its passband would swallow the frequency line.
    bench.client.setMode("SSB", "LSB");
    bench.client.setFrequency(7074000);
    QTRY_COMPARE_WITH_TIMEOUT(bench.logged(false).count("RPRT 0"), 2, 5000);
    QVERIFY(bench.logged(true).contains("\\set_mode LSB 0"));
    QCOMPARE(rig.ask("f"), QStringLiteral("7074000"));
    QCOMPARE(rig.ask("m"), QStringLiteral("LSB"));
    bench.client.setMode("SSB", "USB");
    bench.client.setFrequency(14074000);
    QTRY_COMPARE_WITH_TIMEOUT(bench.logged(false).count("RPRT 0"), 4, 5000);
    QCOMPARE(rig.ask("f"), QStringLiteral("14074000"));
    QCOMPARE(rig.ask("m"), QStringLiteral("USB"));
    QVERIFY2(bench.status.isEmpty(), qPrintable(bench.status.join(" | ")));
}

void TestCatRigctld::keyAndUnkey()
{
    MOVRA_REQUIRE_PEER(!Rigctld::program().isEmpty(), QStringLiteral("rigctld"));
    Rigctld rig;
    QVERIFY(rig.start());
    RigctldBench bench(kBusyMachineAnswerMs);
    QVERIFY(bench.connectTo(rig.port));
    QVERIFY(bench.client.canPtt());
    bench.client.setPtt(true);
    QVERIFY(bench.logged(true).contains("PTT ON (rigctld)"));
    QTRY_COMPARE_WITH_TIMEOUT(bench.logged(false).count("RPRT 0"), 1, 5000);
    QCOMPARE(rig.ask("t"), QStringLiteral("1"));
    bench.client.setPtt(false);
    QTRY_COMPARE_WITH_TIMEOUT(bench.logged(false).count("RPRT 0"), 2, 5000);
    QCOMPARE(rig.ask("t"), QStringLiteral("0"));
    QVERIFY2(bench.status.isEmpty(), qPrintable(bench.status.join(" | ")));
}

void TestCatRigctld::closingWhileKeyedUnkeysFirst_data()
{
    QTest::addColumn<int>("closeBy"); // 0 closeRigctld, 1 closeAll, 2 reconnect
    QTest::newRow("closeRigctld") << 0;
    QTest::newRow("closeAll") << 1;
    QTest::newRow("reconnect") << 2;
}

void TestCatRigctld::closingWhileKeyedUnkeysFirst()
{
    QFETCH(int, closeBy);
    MOVRA_REQUIRE_PEER(!Rigctld::program().isEmpty(), QStringLiteral("rigctld"));
    Rigctld rig;
    QVERIFY(rig.start());
    RigctldBench bench(kBusyMachineAnswerMs);
    QVERIFY(bench.connectTo(rig.port));
    bench.client.setPtt(true);
    QTRY_COMPARE_WITH_TIMEOUT(bench.logged(false).count("RPRT 0"), 1, 5000);
    QCOMPARE(rig.ask("t"), QStringLiteral("1"));
    // A line still in flight when the close comes is answered before the unkey.
    bench.client.setFrequency(3573000);
    if (closeBy == 0)
        bench.client.closeRigctld();
    else if (closeBy == 1)
        bench.client.closeAll();
    else
        bench.client.connectRigctld(QStringLiteral("127.0.0.1"), rig.port);
    QCOMPARE(rig.ask("t"), QStringLiteral("0"));
    QCOMPARE(bench.logged(false).count("RPRT 0"), 3);
    QVERIFY2(bench.status.isEmpty(), qPrintable(bench.status.join(" | ")));
}

void TestCatRigctld::killWhileKeyedThenRestart()
{
    MOVRA_REQUIRE_PEER(!Rigctld::program().isEmpty(), QStringLiteral("rigctld"));
    Rigctld rig;
    QVERIFY(rig.start());
    RigctldBench bench(kBusyMachineAnswerMs);
    QVERIFY(bench.connectTo(rig.port));
    bench.client.setPtt(true);
    QTRY_COMPARE_WITH_TIMEOUT(bench.logged(false).count("RPRT 0"), 1, 5000);
    bench.states.clear();
    // The program's own time-out for the line in flight: when the link drops, no time-out of
    // that line may follow. Nothing runs the event loop until the drop is there to be seen.
    bench.client.setRigctldAnswerTimeoutMs(300);
    bench.client.setFrequency(1840000);
    rig.kill();
    QTRY_COMPARE_WITH_TIMEOUT(bench.states, QList<int>({0}), 10000);
    QTest::qWait(500); // longer than the line's time-out: nothing more may follow
    QCOMPARE(bench.states, QList<int>({0}));
    bench.client.setRigctldAnswerTimeoutMs(kBusyMachineAnswerMs);
    QCOMPARE(bench.status.size(), 1);
    QVERIFY(bench.status.first().startsWith("CAT rigctld: "));

    // The transceiver stayed keyed through the crash; a new rigctld knows nothing of it.
    Rigctld again;
    QVERIFY(again.start(rig.port));
    QCOMPARE(again.ask("T 1"), QStringLiteral("RPRT 0"));
    bench.states.clear();
    bench.log.clear();
    QVERIFY(bench.connectTo(again.port));
    QCOMPARE(bench.states, QList<int>({1, 2}));
    QTRY_COMPARE_WITH_TIMEOUT(again.ask("t"), QStringLiteral("0"), 10000);
    bench.client.setFrequency(21074000);
    QTRY_COMPARE_WITH_TIMEOUT(again.ask("f"), QStringLiteral("21074000"), 10000);
}

void TestCatRigctld::lateReplyIsDiscarded()
{
    LineServer server;
    QVERIFY(server.listen());
    RigctldBench bench;
    QVERIFY(server.connectClient(bench));
    // The first line times out and its answer comes late, on the connection the client gives
    // up for a new one; the second line's own answer there (a refusal) is the one it gets.
    server.onLine = [&server](const QString& line) {
        if (line.startsWith(QLatin1String("\\set_mode")))
            server.send("RPRT -1\n");
    };
    connect(&bench.client, &CatClient::commandLogged, this, [&server](bool sent, const QString& line) {
        if (!sent && line.startsWith(QLatin1String("TIMEOUT rigctld"))) {
            server.peers.first()->write("RPRT 0\n");
            server.peers.first()->flush();
        }
    });
    bench.client.setFrequency(14074000);
    bench.client.setMode("SSB", "USB");
    QTRY_VERIFY_WITH_TIMEOUT(bench.logged(false).contains("NG rigctld: \\set_mode USB 0"), 5000);
    QVERIFY(bench.logged(false).contains("TIMEOUT rigctld: \\set_freq 14074000"));
    QCOMPARE(server.linesOn(1), QStringList({"\\set_mode USB 0"}));
    QCOMPARE(bench.status, QStringList({"CAT: no response from transceiver",
                                        "CAT: command rejected by transceiver"}));
}

// A line rigctld never answers must not cost the lines after it their answers, push-to-talk
// above all: every later line, however many, is answered and taken as its own.
void TestCatRigctld::unansweredLineDoesNotBlockLaterLines()
{
    LineServer server;
    QVERIFY(server.listen());
    RigctldBench bench;
    QVERIFY(server.connectClient(bench));
    bool withheld = false;
    server.onLine = [&](const QString& line) {
        if (!withheld && line.startsWith(QLatin1String("\\set_freq"))) {
            withheld = true;
            return;
        }
        server.send("RPRT 0\n");
    };
    QSignalSpy keyed(&bench.client, &CatClient::pttKeyed);
    bench.client.setFrequency(14074000);
    bench.client.setPtt(true);
    bench.client.setMode("SSB", "USB");
    QTRY_COMPARE_WITH_TIMEOUT(keyed.count(), 1, 10000);
    bench.client.setPtt(false);
    bench.client.setFrequency(7074000);
    QTRY_VERIFY_WITH_TIMEOUT(server.lines.contains("\\set_freq 7074000"), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(bench.logged(false).count("RPRT 0"), int(server.lines.size()) - 1, 10000);
    QTest::qWait(500); // longer than a line's time-out
    const QStringList after = server.lines.mid(server.lines.indexOf("\\set_freq 14074000") + 1);
    QVERIFY(after.contains("\\set_ptt 1"));
    QVERIFY(after.contains("\\set_ptt 0"));
    QVERIFY(after.contains("\\set_mode USB 0"));
    QCOMPARE(bench.logged(false).filter("TIMEOUT"), QStringList({"TIMEOUT rigctld: \\set_freq 14074000"}));
    QCOMPARE(bench.status, QStringList({"CAT: no response from transceiver"}));
}

// The key line waits behind the line in flight; the client tells when it is written and,
// apart from that, when rigctld has answered it. The release is no key.
void TestCatRigctld::keyIsSentAfterTheLineInFlight()
{
    LineServer server;
    QVERIFY(server.listen());
    RigctldBench bench;
    QVERIFY(server.connectClient(bench));
    QStringList events;
    server.onLine = [&](const QString& line) {
        events << "rig " + line;
        server.send("RPRT 0\n");
    };
    recordKeyEvents(bench.client, &events);
    bench.client.setFrequency(14074000);
    bench.client.setPtt(true);
    QVERIFY(!events.contains("key sent"));
    QTRY_VERIFY_WITH_TIMEOUT(events.contains("keyed"), 60000);
    bench.client.setPtt(false);
    QTRY_VERIFY_WITH_TIMEOUT(events.contains("rig \\set_ptt 0"), 60000);
    QCOMPARE(events, QStringList({"rig \\set_freq 14074000", "key sent", "rig \\set_ptt 1",
                                  "keyed", "rig \\set_ptt 0"}));
}

// A server that takes lines and never answers is not reconnected to without end.
void TestCatRigctld::serverThatNeverAnswersIsGivenUp()
{
    LineServer server;
    QVERIFY(server.listen());
    RigctldBench bench;
    QVERIFY(server.connectClient(bench));
    server.onLine = [](const QString&) {};
    bench.client.setFrequency(14074000);
    bench.client.setMode("SSB", "USB");
    // Each unanswered line costs one new connection, until two went by without an answer.
    QTRY_VERIFY_WITH_TIMEOUT(server.peers.size() == 3 && bench.client.isRigctldConnected(), 10000);
    bench.client.setFrequency(7074000);
    QTRY_VERIFY_WITH_TIMEOUT(bench.logged(true).contains("rigctld CLOSE (no answers)"), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(bench.client.isRigctldDisconnected(), 5000);
    QTest::qWait(1000);
    QCOMPARE(server.peers.size(), 3);
    QVERIFY(bench.client.isRigctldDisconnected());
}

// A slow answer within the time-out given is taken as the line's own, past the program's
// 300 ms too; no time-out and no reconnection follow.
void TestCatRigctld::answerTimeoutIsTheOneGiven()
{
    LineServer server;
    QVERIFY(server.listen());
    RigctldBench bench(60000);
    QVERIFY(server.connectClient(bench));
    server.onLine = [](const QString&) {};
    QSignalSpy keyed(&bench.client, &CatClient::pttKeyed);
    bench.client.setPtt(true);
    QTRY_COMPARE_WITH_TIMEOUT(server.lines, QStringList({"\\set_ptt 1"}), 5000);
    QTest::qWait(500);
    server.onLine = nullptr;
    server.send("RPRT 0\n");
    QTRY_COMPARE_WITH_TIMEOUT(keyed.count(), 1, 10000);
    // Released here: a close while keyed would wait the whole time-out for this very server.
    bench.client.setPtt(false);
    QTRY_COMPARE_WITH_TIMEOUT(bench.logged(false).count("RPRT 0"), 2, 10000);
    QCOMPARE(bench.logged(false).filter("TIMEOUT"), QStringList());
    QCOMPARE(server.peers.size(), 1);
    QVERIFY2(bench.status.isEmpty(), qPrintable(bench.status.join(" | ")));
}

// The peer drops while the transmitter is keyed; the release asked for meanwhile cannot be
// sent, and goes out first on the next connection.
void TestCatRigctld::releaseIsSentWhenTheLinkIsBack()
{
    LineServer server;
    QVERIFY(server.listen());
    RigctldBench bench;
    QVERIFY(server.connectClient(bench));
    bench.client.setPtt(true);
    QTRY_COMPARE_WITH_TIMEOUT(bench.logged(false).count("RPRT 0"), 1, 5000);
    server.peers.first()->abort();
    QTRY_VERIFY_WITH_TIMEOUT(bench.client.isRigctldDisconnected(), 5000);
    bench.client.setPtt(false);
    QVERIFY(bench.logged(true).contains("PTT OFF (no channel)"));
    bench.client.connectRigctld(QStringLiteral("127.0.0.1"), server.server.serverPort());
    QTRY_COMPARE_WITH_TIMEOUT(server.linesOn(1), QStringList({"\\set_ptt 0"}), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(bench.logged(false).count("RPRT 0"), 2, 5000);
}

void TestCatRigctld::overlongLineIsDroppedAndStreamResyncs()
{
    LineServer server;
    QVERIFY(server.listen());
    RigctldBench bench;
    QVERIFY(server.connectClient(bench));
    // 64 KiB without a newline, then the real answer, which must still be recognised.
    server.onLine = [&server](const QString&) { server.send(QByteArray(65536, 'R') + "PRT -9\nRPRT 0\n"); };
    bench.client.setPtt(true);
    QTRY_VERIFY_WITH_TIMEOUT(bench.logged(false).contains("RPRT 0"), 5000);
    QVERIFY(bench.logged(false).contains("rigctld: overlong line dropped"));
    QVERIFY(!bench.logged(false).contains("RPRT -9"));
    QVERIFY2(bench.status.isEmpty(), qPrintable(bench.status.join(" | ")));
}

void TestCatRigctld::lineBufferCases_data()
{
    QTest::addColumn<QList<QByteArray>>("chunks");
    QTest::addColumn<QList<QByteArray>>("lines");
    using L = QList<QByteArray>;
    const QByteArray atLimit(RigctldLineBuffer::kMaxLineBytes, 'a');
    const QByteArray overLimit(RigctldLineBuffer::kMaxLineBytes + 1, 'b');
    QTest::newRow("split line") << L{"RPR", "T 0\nRP", "RPT"} << L{"RPRT 0"};
    QTest::newRow("two in one") << L{"a\nb\n"} << L{"a", "b"};
    QTest::newRow("empty line kept for caller") << L{"\n"} << L{""};
    QTest::newRow("exactly at limit") << L{atLimit + "\n"} << L{atLimit};
    QTest::newRow("over limit in one chunk") << L{overLimit + "\nok\n"} << L{"ok"};
    QTest::newRow("over limit across chunks") << L{atLimit, "cc", "dd\nok\n"} << L{"ok"};
    QTest::newRow("resync waits for newline") << L{overLimit, "junk", "\nnext\n"} << L{"next"};
}

void TestCatRigctld::lineBufferCases()
{
    QFETCH(QList<QByteArray>, chunks);
    QFETCH(QList<QByteArray>, lines);
    RigctldLineBuffer buffer;
    QList<QByteArray> got;
    for (const QByteArray& chunk : chunks)
        got += buffer.append(chunk);
    QCOMPARE(got, lines);
}

void TestCatRigctld::portOutsideRangeIsRefused_data()
{
    QTest::addColumn<int>("port");
    QTest::newRow("0") << 0;
    QTest::newRow("-1") << -1;
    QTest::newRow("65536 would wrap to 0") << 65536;
    QTest::newRow("69999 would wrap to 4463") << 69999;
}

void TestCatRigctld::portOutsideRangeIsRefused()
{
    QFETCH(int, port);
    RigctldBench bench;
    bench.client.connectRigctld(QStringLiteral("127.0.0.1"), port);
    QVERIFY(bench.client.isRigctldDisconnected());
    QVERIFY(bench.states.isEmpty());
    QCOMPARE(bench.status, QStringList({QStringLiteral("CAT rigctld: invalid port %1").arg(port)}));
}

void TestCatRigctld::notConnectedLinesAreNotSent()
{
    RigctldBench bench;
    bench.client.setFrequency(14074000);
    bench.client.setPtt(true);
    QCOMPARE(bench.logged(true), QStringList({"\\set_freq 14074000 [not sent]", "PTT ON (no channel)"}));
    QVERIFY(!bench.client.canPtt());
    QVERIFY(!bench.client.canControlRig());
    bench.client.poll();
    QCOMPARE(bench.log.size(), 2);
}

QTEST_MAIN(TestCatRigctld)
#include "test_cat_rigctld.moc"
