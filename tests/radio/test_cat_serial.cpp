// The CAT client over a real pty pair (socat) against a test rig: commands and read-back for
// each protocol family, reply framing, late replies, unkey on close, push-to-talk lines and
// the loss of the port.
#include "support_cat_bench.h"

#include <QtTest>

using namespace movra::cat;

// Tests a CAT client by driving it over a socat pty pair against a simulated transceiver. Each
// test builds a CatBench, which holds the client, the rig model and the pty, and records the
// client's states, frequencies, modes, powers, status messages and logged lines. The test then
// issues set commands or a poll and waits with QTRY on the rig model or on those records. Tests
// that need late, split or odd replies turn the rig's automatic answers off and reply from
// commandReceived handlers instead. The macro skips the test when socat is not available, and
// fails it when the bench cannot open the pair or the port.
#define OPEN_BENCH(bench, ...)                                                   \
    MOVRA_REQUIRE_PEER(PtyPair::available(), QStringLiteral("socat"));          \
    QVERIFY2((bench).open(__VA_ARGS__), "pty pair or port could not be opened")

namespace {

// Turns hex text into bytes so that frames can be written the way the log shows them; adjacent
// string literals join, so a reply made of several frames can be written in pieces.
QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

} // namespace

// Each private slot is one QtTest case, and QTEST_MAIN runs them in declaration order.
class TestCatSerial : public QObject {
    Q_OBJECT

private slots:
    void kenwoodCommandsAndReadBack();
    void yaesuLearnsDigitCountFromReplies();
    void replySplitOverTwoReads();
    void twoRepliesInOneRead();
    void garbageIsFlushed();
    void repliesOutOfRangeAreDropped();
    void lateReplyDoesNotCompleteNextQuery();
    void rejectionOfSetCommandIsReported();
    void waitingFrequencyChangesCoalesce();
    void civEchoDroppedAndBroadcastIgnored();
    void civCommandsAcknowledgedAndPolled();
    void civKeyIsSentAfterTheCommandInFlight();
    void civFrequencyWithNonDecimalDigitsIsRejected();
    void icomPollFollowsProfile_data();
    void icomPollFollowsProfile();
    void oldYaesuStatusDecoded();
    void oldYaesuOpensAtMostAt38400();
    void unkeyIsSentBeforeClosing_data();
    void unkeyIsSentBeforeClosing();
    void destroyingKeyedClientUnkeys();
    void linePttThroughSeam();
    void linePttFailsOnPty();
    void catMethodNeverTouchesLines();
    void openFailureReported();
    void killingSocatGivesOneErrorAndState0();
};

void TestCatSerial::kenwoodCommandsAndReadBack()
{
    CatBench bench(CatRig::Text);
    OPEN_BENCH(bench, ProtocolKenwood);
    // A successful open reports state 2 exactly once.
    QCOMPARE(bench.states, QList<int>({2}));
    // The first line logged as sent records the port path, the baud rate and the PTT line.
    QCOMPARE(bench.logged(true).first(),
             QStringLiteral("OPEN %1 @9600 none").arg(bench.pty.clientEnd()));
    QVERIFY(bench.client.canControlRig());
    QVERIFY(bench.client.canPtt());

    bench.client.setTxAudioUsb(true);
    bench.client.setFrequency(7074000);
    bench.client.setMode("SSB", "USB");
    bench.client.setPower(25);
    bench.client.setPtt(true);
    // PTT is the last command queued, so waiting for the rig to transmit is the point by which the
    // earlier settings are expected to have arrived.
    QTRY_VERIFY_WITH_TIMEOUT(bench.rig.transmitting, 5000);
    QCOMPARE(bench.rig.frequencyHz, quint64(7074000));
    QCOMPARE(bench.rig.modeCode, 2);
    QCOMPARE(bench.rig.dataMode, QByteArray("1"));
    QCOMPARE(bench.rig.power, 25);
    QVERIFY(bench.logged(true).contains("PTT ON (cat kenwood)"));
    bench.client.setPtt(false);
    QTRY_VERIFY_WITH_TIMEOUT(!bench.rig.transmitting, 5000);

    // The rig model's mode is changed behind the client's back, so the read-back must come from
    // the rig's reply and not from the last value the client set.
    bench.rig.modeCode = 1;
    bench.client.poll();
    // Power is the last query of a poll (FA;, MD;, PC;), so once its value arrives the frequency
    // and mode answers are already recorded.
    QTRY_COMPARE_WITH_TIMEOUT(bench.powers, QList<int>({25}), 5000);
    QCOMPARE(bench.freqs, QList<quint64>({7074000}));
    QCOMPARE(bench.modes, QList<int>({1}));

    // A blank name only closes the port; nothing is reported but the state change.
    bench.client.openCat(QStringLiteral("  "), 9600, PttLineNone);
    QVERIFY(!bench.client.isCatOpen());
    QCOMPARE(bench.states, QList<int>({2, 0}));
    QCOMPARE(bench.countLogged(false, "CAT DISCONNECTED"), 1);
    QVERIFY(bench.status.isEmpty());
}

void TestCatSerial::yaesuLearnsDigitCountFromReplies()
{
    CatBench bench(CatRig::Text);
    OPEN_BENCH(bench, ProtocolYaesu);
    // With 8-digit FA replies, the client then writes 7074000 as "FA07074000;", padded to 8
    // digits.
    bench.rig.setFaDigits(8);
    bench.client.poll();
    QTRY_COMPARE_WITH_TIMEOUT(bench.powers.size(), 1, 5000);
    // Yaesu polls query the mode as "MD0;" rather than the Kenwood "MD;".
    QVERIFY(bench.rig.received.contains("MD0;"));
    bench.client.setFrequency(7074000);
    QTRY_VERIFY_WITH_TIMEOUT(bench.rig.received.contains("FA07074000;"), 5000);

    // After the rig switches to 9-digit replies, the next set command follows it: 14074000 becomes
    // "FA014074000;".
    bench.rig.setFaDigits(9);
    bench.client.poll();
    QTRY_COMPARE_WITH_TIMEOUT(bench.powers.size(), 2, 5000);
    bench.client.setFrequency(14074000);
    QTRY_VERIFY_WITH_TIMEOUT(bench.rig.received.contains("FA014074000;"), 5000);
}

void TestCatSerial::replySplitOverTwoReads()
{
    CatBench bench(CatRig::Text);
    OPEN_BENCH(bench, ProtocolKenwood);
    bench.rig.setAnswering(false);
    // Replies follow at once, driven by events, well within the query's time-out.
    bool freqBeforeSecondHalf = false;
    // The rig sends only the first half of the FA answer, with no terminating ';'.
    connect(&bench.rig, &CatRig::commandReceived, this, [&bench](const QByteArray& command) {
        if (command == "FA;")
            bench.rig.send("FA000140");
    });
    // The second half is sent only after the client has logged the partial line, so the two halves
    // reach the client in separate reads.
    connect(&bench.client, &CatClient::commandLogged, this,
            [&](bool sent, const QString& line) {
                if (!sent && line == QLatin1String("FA000140")) {
                    freqBeforeSecondHalf = !bench.freqs.isEmpty();
                    bench.rig.send("74000;");
                }
            });
    bench.client.poll();
    QTRY_COMPARE_WITH_TIMEOUT(bench.freqs, QList<quint64>({14074000}), 5000);
    // No frequency may be parsed from the partial line. It is parsed only once the ';' arrives:
    // "FA00014074000" gives 14074000.
    QVERIFY(!freqBeforeSecondHalf);
    // The query was completed by its answer: the next one goes out before any time-out.
    QTRY_VERIFY_WITH_TIMEOUT(bench.rig.received.contains("MD;"), 5000);
    QCOMPARE(bench.countLogged(false, "TIMEOUT: no reply (FA;)"), 0);
}

void TestCatSerial::twoRepliesInOneRead()
{
    CatBench bench(CatRig::Text);
    OPEN_BENCH(bench, ProtocolKenwood);
    bench.rig.setAnswering(false);
    QList<QString> order;
    // The handlers record the order in which the signals fire, to show that replies are parsed in
    // the order they were received.
    connect(&bench.client, &CatClient::rigFreqRead, this, [&order] { order << "freq"; });
    connect(&bench.client, &CatClient::rigModeRead, this, [&order] { order << "mode"; });
    connect(&bench.rig, &CatRig::commandReceived, this, [&bench](const QByteArray& command) {
        if (command == "FA;")
            bench.rig.send("FA00014074000;MD2;");
    });
    bench.client.poll();
    QTRY_COMPARE_WITH_TIMEOUT(order, QList<QString>({"freq", "mode"}), 5000);
    QCOMPARE(bench.freqs, QList<quint64>({14074000}));
    QCOMPARE(bench.modes, QList<int>({2}));
}

void TestCatSerial::garbageIsFlushed()
{
    CatBench bench(CatRig::Text);
    OPEN_BENCH(bench, ProtocolKenwood);
    bench.rig.setAnswering(false);
    // 300 bytes with no terminator. The client must log them and then discard them, so that they
    // do not become a prefix of the next reply.
    const QByteArray garbage(300, 'x');
    bench.rig.send(garbage);
    QTRY_VERIFY_WITH_TIMEOUT(bench.logged(false).join(QString()).count('x') >= 300, 5000);
    bench.client.poll();
    QTRY_VERIFY_WITH_TIMEOUT(bench.rig.received.contains("FA;"), 5000);
    bench.rig.send("FA00014074000;");
    QTRY_COMPARE_WITH_TIMEOUT(bench.freqs, QList<quint64>({14074000}), 5000);
}

void TestCatSerial::repliesOutOfRangeAreDropped()
{
    CatBench bench(CatRig::Text);
    OPEN_BENCH(bench, ProtocolKenwood);
    bench.rig.setAnswering(false);
    // Only the final reply, 1 Hz, gets through: the all-zero frequency, the two overlong or
    // too-large values and the negative power are all dropped without being reported.
    bench.rig.send("FA400000000000;FA00000000000;FA99999999999999999999999;PC-5;FA00000000001;");
    QTRY_COMPARE_WITH_TIMEOUT(bench.freqs, QList<quint64>({1}), 5000);
    QVERIFY(bench.powers.isEmpty());

    // The zero and the too-large target produce no write at all; the single received command
    // proves that only 144174000 went out.
    bench.client.setFrequency(0);
    bench.client.setFrequency(300000000001ULL);
    bench.client.setFrequency(144174000);
    QTRY_VERIFY_WITH_TIMEOUT(bench.rig.received.contains("FA00144174000;"), 5000);
    QCOMPARE(bench.rig.received.size(), 1);
}

void TestCatSerial::lateReplyDoesNotCompleteNextQuery()
{
    CatBench bench(CatRig::Text);
    OPEN_BENCH(bench, ProtocolKenwood);
    bench.rig.setAnswering(false);
    // "FA;" gets no answer and times out; "MD;" is in flight when the late answer comes.
    connect(&bench.rig, &CatRig::commandReceived, this, [&bench](const QByteArray& command) {
        if (command == "MD;")
            bench.rig.send("FA00014074000;");
    });
    bool nextSentEarly = true;
    // The late frequency is still reported, but it must not complete MD;. If it did, PC; would
    // already have been sent when this handler runs. The handler then gives the real MD answer.
    connect(&bench.client, &CatClient::rigFreqRead, this, [&] {
        nextSentEarly = bench.logged(true).contains("PC;");
        bench.rig.send("MD2;");
    });
    bench.client.poll();
    QTRY_VERIFY_WITH_TIMEOUT(bench.logged(true).contains("PC;"), 5000);
    QCOMPARE(bench.countLogged(false, "TIMEOUT: no reply (FA;)"), 1);
    QVERIFY(!nextSentEarly);
    QCOMPARE(bench.modes, QList<int>({2}));
    // MD; was completed by its own reply, so it has no time-out of its own.
    QCOMPARE(bench.countLogged(false, "TIMEOUT: no reply (MD;)"), 0);
    QVERIFY(bench.status.isEmpty());
}

void TestCatSerial::rejectionOfSetCommandIsReported()
{
    CatBench bench(CatRig::Text);
    OPEN_BENCH(bench, ProtocolKenwood);
    bench.rig.setAnswering(false);
    bench.client.setPower(5);
    QTRY_VERIFY_WITH_TIMEOUT(bench.rig.received.contains("PC005;"), 5000);
    bench.rig.send("?;");
    QTRY_COMPARE_WITH_TIMEOUT(bench.status, QStringList({"CAT: command rejected by transceiver"}), 5000);
    // The rejection log line may or may not name the command that was refused.
    QVERIFY(bench.logged(false).contains("NG: command rejected (PC005;)")
            || bench.logged(false).contains("NG: command rejected"));
    // Unasked, once the refused command's 20 ms gap has passed and nothing is in flight.
    QTest::qWait(100);
    bench.status.clear();
    // A "?;" sent when no command is in flight is still reported, and its log line names no
    // command.
    bench.rig.send("?;");
    QTRY_COMPARE_WITH_TIMEOUT(bench.status, QStringList({"CAT: command rejected by transceiver"}), 5000);
    QCOMPARE(bench.logged(false).last(), QStringLiteral("NG: command rejected"));
}

void TestCatSerial::waitingFrequencyChangesCoalesce()
{
    CatBench bench(CatRig::Text);
    OPEN_BENCH(bench, ProtocolKenwood);
    bench.rig.setAnswering(false);
    // The poll puts FA; in flight first, so the two frequency changes wait behind it.
    bench.client.poll();
    bench.client.setFrequency(7074000);
    // A waiting frequency change is replaced by a newer one: 10136000 is written and 7074000 never
    // is.
    bench.client.setFrequency(10136000);
    QTRY_VERIFY_WITH_TIMEOUT(bench.rig.received.contains("FA00010136000;"), 5000);
    QVERIFY(!bench.rig.received.contains("FA00007074000;"));
    QCOMPARE(bench.rig.received.first(), QByteArray("FA;"));
}

void TestCatSerial::civEchoDroppedAndBroadcastIgnored()
{
    CatBench bench(CatRig::Civ);
    OPEN_BENCH(bench, ProtocolIcom);
    bench.rig.setAnswering(false);
    bench.rig.setCivEcho(true);
    // The echo goes back first; then a broadcast from the rig's knob and a frame from another
    // transceiver addressed to us: none of them answers the query.
    connect(&bench.rig, &CatRig::commandReceived, this, [&bench](const QByteArray& command) {
        if (command == hex("FEFE94E003FD"))
            bench.rig.send(hex("FEFE00940000400714" "00FD" "FEFEE076030000000700FD"));
    });
    bool nextSentEarly = true;
    // Only the rig's broadcast carries 14074000. The broadcast is reported as a frequency but does
    // not end the query, which the check on the next query (FE FE 94 E0 04 FD) shows.
    connect(&bench.client, &CatClient::rigFreqRead, this, [&](quint64 hz) {
        if (hz != 14074000)
            return;
        nextSentEarly = bench.logged(true).contains("FE FE 94 E0 04 FD");
        // Garbage before a frame goes with it; then the real answer completes the query.
        bench.rig.send(hex("1234FEFEE094030000100700FD"));
    });
    bench.client.poll();
    QTRY_VERIFY_WITH_TIMEOUT(bench.logged(true).contains("FE FE 94 E0 04 FD"), 5000);
    QVERIFY(!nextSentEarly);
    // The broadcast's frequency is reported first; 7100000 comes from the real answer sent after
    // the leading garbage.
    QCOMPARE(bench.freqs, QList<quint64>({14074000, 7100000}));
    QCOMPARE(bench.countLogged(false, "TIMEOUT: no reply (FE FE 94 E0 03 FD)"), 0);
    // An unasked mode frame that arrives after the poll has moved on is still decoded and
    // reported.
    bench.rig.send(hex("FEFEE094040102FD"));
    QTRY_COMPARE_WITH_TIMEOUT(bench.modes, QList<int>({1}), 5000);
    QVERIFY(bench.status.isEmpty());
}

void TestCatSerial::civCommandsAcknowledgedAndPolled()
{
    CatBench bench(CatRig::Civ);
    OPEN_BENCH(bench, ProtocolIcom);
    bench.rig.setCivEcho(true);
    bench.client.setTxAudioUsb(true);
    bench.client.setFrequency(14074000);
    bench.client.setMode("SSB", "USB");
    bench.client.setPower(50);
    bench.client.setPtt(true);
    QTRY_VERIFY_WITH_TIMEOUT(bench.rig.transmitting, 5000);
    // The rig receives the four set commands in the order they were called. The key frame, which
    // the rig needs in order to transmit, comes after them.
    QCOMPARE(bench.rig.received.at(0), hex("FEFE94E0050040071400FD"));
    QCOMPARE(bench.rig.received.at(1), hex("FEFE94E0060101FD"));
    QCOMPARE(bench.rig.received.at(2), hex("FEFE94E01A060101FD"));
    QCOMPARE(bench.rig.received.at(3), hex("FEFE94E0140A0128FD"));
    // The mode is changed in the rig model so that the polled value is known to be the rig's own.
    bench.rig.modeCode = 1;
    bench.client.poll();
    QTRY_COMPARE_WITH_TIMEOUT(bench.powers, QList<int>({50}), 5000);
    QCOMPARE(bench.freqs, QList<quint64>({14074000}));
    QCOMPARE(bench.modes, QList<int>({1}));
    // The rig's mode answer carries filter 1; a new mode command uses what was learned.
    bench.client.setMode("FM", "FM");
    QTRY_VERIFY_WITH_TIMEOUT(bench.rig.received.contains(hex("FEFE94E0060501FD")), 5000);
    QVERIFY(bench.status.isEmpty());
}

// The key command waits behind the command in flight; the client tells when it is written
// and, apart from that, when the rig has taken it.
void TestCatSerial::civKeyIsSentAfterTheCommandInFlight()
{
    CatBench bench(CatRig::Civ);
    OPEN_BENCH(bench, ProtocolIcom);
    QStringList events;
    // Rig and client events go into one list, so the check can show the order in which they were
    // interleaved.
    QObject::connect(&bench.rig, &CatRig::commandReceived, &bench.client,
                     [&events](const QByteArray& command) { events << "rig " + command.toHex(); });
    recordKeyEvents(bench.client, &events);
    bench.client.setFrequency(14074000);
    bench.client.setPtt(true);
    // setPtt does not write the key while the frequency command is in flight.
    QVERIFY(!events.contains("key sent"));
    QTRY_VERIFY_WITH_TIMEOUT(events.contains("keyed"), 60000);
    QCOMPARE(events, QStringList({"rig fefe94e0050040071400fd", "key sent",
                                  "rig fefe94e01c0001fd", "keyed"}));
    bench.client.setPtt(false);
    QTRY_VERIFY_WITH_TIMEOUT(!bench.rig.transmitting, 60000);
    // Unkeying does not raise "key sent" a second time.
    QCOMPARE(events.count("key sent"), 1);
}

void TestCatSerial::civFrequencyWithNonDecimalDigitsIsRejected()
{
    CatBench bench(CatRig::Civ);
    OPEN_BENCH(bench, ProtocolIcom);
    bench.rig.setAnswering(false);
    connect(&bench.rig, &CatRig::commandReceived, this, [&bench](const QByteArray& command) {
        if (command == hex("FEFE94E003FD"))
            bench.rig.send(hex("FEFEE09403FFFFFFFFFFFD"));
    });
    bench.client.poll();
    // The bad frequency is logged as a rejection of the query, and no frequency is reported.
    QTRY_VERIFY_WITH_TIMEOUT(bench.logged(false).contains("NG: command rejected (FE FE 94 E0 03 FD)"),
                             5000);
    QVERIFY(bench.freqs.isEmpty());
    // The garbled answer ended its query at once: the next one went out without a time-out.
    QTRY_VERIFY_WITH_TIMEOUT(bench.logged(true).contains("FE FE 94 E0 04 FD"), 5000);
    QCOMPARE(bench.countLogged(false, "TIMEOUT: no reply (FE FE 94 E0 03 FD)"), 0);
    QVERIFY(bench.status.isEmpty());
}

void TestCatSerial::icomPollFollowsProfile_data()
{
    // Each row gives an Icom profile and the number of queries one poll sends for it.
    QTest::addColumn<int>("profile");
    QTest::addColumn<int>("queries");
    QTest::newRow("modern") << 0 << 3;
    QTest::newRow("ic78") << 1 << 2;
    QTest::newRow("ic718") << 2 << 3;
}

void TestCatSerial::icomPollFollowsProfile()
{
    QFETCH(int, profile);
    QFETCH(int, queries);
    CatBench bench(CatRig::Civ);
    bench.client.setIcomProfile(profile);
    bench.client.setMaxPowerW(0); // stored as 1 W: full level reads back as 1 W
    OPEN_BENCH(bench, ProtocolIcom);
    bench.rig.power = 100;
    bench.client.poll();
    QTRY_COMPARE_WITH_TIMEOUT(bench.modes.size(), 1, 5000);
    // Power is polled only in the profiles with three queries; the value read back is 1 W because
    // of the stored maximum.
    if (queries == 3)
        QTRY_COMPARE_WITH_TIMEOUT(bench.powers, QList<int>({1}), 5000);
    // Gives any extra query time to appear before the count is checked.
    QTest::qWait(50);
    QCOMPARE(bench.rig.received.size(), queries);
    // Only profile 0 allows PTT.
    QCOMPARE(bench.client.canPtt(), profile == 0);
}

void TestCatSerial::oldYaesuStatusDecoded()
{
    CatBench bench(CatRig::OldYaesu);
    // The extra argument opens the Yaesu protocol in its old dialect.
    OPEN_BENCH(bench, ProtocolYaesu, YaesuOld);
    bench.client.setFrequency(7074000);
    bench.client.setMode("SSB", "LSB");
    // The frequency and mode are each sent as one command, and the rig applies both.
    QTRY_COMPARE_WITH_TIMEOUT(bench.rig.received.size(), 2, 5000);
    QCOMPARE(bench.rig.frequencyHz, quint64(7074000));
    QCOMPARE(bench.rig.modeCode, 0);
    bench.rig.frequencyHz = 14074000;
    // The mode code is set directly in the rig model; the poll must report the raw value 0x88.
    bench.rig.modeCode = 0x88;
    bench.client.poll();
    QTRY_COMPARE_WITH_TIMEOUT(bench.modes, QList<int>({0x88}), 5000);
    QCOMPARE(bench.freqs, QList<quint64>({14074000}));
    // The old dialect's poll is a single status command, and the check requires it to be the last
    // thing the rig received.
    QCOMPARE(bench.rig.received.last(), hex("0000000003"));
    // The status reply is logged as spaced hex bytes.
    QVERIFY(bench.logged(false).contains("01 40 74 00 88"));
}

void TestCatSerial::oldYaesuOpensAtMostAt38400()
{
    CatBench bench(CatRig::OldYaesu);
    // 115200 baud is requested, but the log shows the port opened at 4800.
    OPEN_BENCH(bench, ProtocolYaesu, YaesuOld, PttByCat, PttLineNone, 115200);
    QCOMPARE(bench.logged(true).first(),
             QStringLiteral("OPEN %1 @4800 none").arg(bench.pty.clientEnd()));
}

void TestCatSerial::unkeyIsSentBeforeClosing_data()
{
    QTest::addColumn<int>("family");
    QTest::addColumn<int>("protocol");
    QTest::addColumn<int>("dialect");
    QTest::addColumn<QByteArray>("unkey");
    // Each row keys a rig family, then closes by closeCat, closeAll or reopening, and names the
    // exact unkey bytes that must reach the rig.
    QTest::addColumn<int>("closeBy"); // 0 closeCat, 1 closeAll, 2 reopen
    QTest::newRow("kenwood closeCat") << int(CatRig::Text) << int(ProtocolKenwood) << 0 << QByteArray("RX;") << 0;
    QTest::newRow("yaesu closeAll") << int(CatRig::Text) << int(ProtocolYaesu) << 0 << QByteArray("TX0;") << 1;
    QTest::newRow("old yaesu reopen") << int(CatRig::OldYaesu) << int(ProtocolYaesu) << 1 << hex("0000000088") << 2;
    QTest::newRow("icom closeCat") << int(CatRig::Civ) << int(ProtocolIcom) << 0 << hex("FEFE94E01C0000FD") << 0;
}

void TestCatSerial::unkeyIsSentBeforeClosing()
{
    QFETCH(int, family);
    QFETCH(int, protocol);
    QFETCH(int, dialect);
    QFETCH(QByteArray, unkey);
    QFETCH(int, closeBy);
    // Braces build the bench from the family stored as an int in the table.
    CatBench bench{CatRig::Family(family)};
    OPEN_BENCH(bench, protocol, dialect);
    bench.client.setPtt(true);
    QTRY_VERIFY_WITH_TIMEOUT(bench.rig.transmitting, 5000);
    // A poll waiting behind the keying must not hold the unkey back.
    bench.client.poll();
    if (closeBy == 0)
        bench.client.closeCat();
    else if (closeBy == 1)
        bench.client.closeAll();
    else
        bench.client.openCat(bench.pty.clientEnd(), 9600, PttLineNone);
    QTRY_VERIFY_WITH_TIMEOUT(bench.rig.received.contains(unkey), 5000);
    QVERIFY(!bench.rig.transmitting);
}

void TestCatSerial::destroyingKeyedClientUnkeys()
{
    MOVRA_REQUIRE_PEER(PtyPair::available(), QStringLiteral("socat"));
    PtyPair pty;
    QVERIFY(pty.start());
    CatRig rig(CatRig::Text);
    QVERIFY(rig.open(pty.rigEnd()));
    // The client lives on the heap so that the test can destroy it while it is keyed.
    auto* client = new CatClient;
    client->setProtocol(ProtocolKenwood, 0x94);
    client->setPttMethod(PttByCat);
    client->openCat(pty.clientEnd(), 9600, PttLineNone);
    QVERIFY(client->isCatOpen());
    client->setPtt(true);
    QTRY_VERIFY_WITH_TIMEOUT(rig.transmitting, 5000);
    delete client;
    QTRY_VERIFY_WITH_TIMEOUT(!rig.transmitting, 5000);
    // Destroying the client must leave "RX;" as the last bytes the rig received.
    QCOMPARE(rig.received.last(), QByteArray("RX;"));
}

// Records modem-control line changes instead of driving a real port's lines.
struct LineRecorder {
    QStringList changes;
    bool succeed = true;
    CatClient::ModemLineSetter setter()
    {
        // The lambda captures the recorder by pointer and logs each line change as name=level. It
        // returns succeed, so a test can make a line change fail.
        return [this](QSerialPort&, int line, bool level) {
            changes << QStringLiteral("%1=%2").arg(pttLineName(line)).arg(level ? 1 : 0);
            return succeed;
        };
    }
};

void TestCatSerial::linePttThroughSeam()
{
    CatBench bench(CatRig::Text);
    LineRecorder lines;
    bench.client.setModemLineSetter(lines.setter());
    OPEN_BENCH(bench, ProtocolKenwood, YaesuNew, PttByLine, PttLineDtr);
    // Opening with line PTT first lowers the chosen line.
    QCOMPARE(lines.changes, QStringList({"dtr=0"}));
    QVERIFY(bench.client.canPtt());
    bench.client.setPtt(true);
    QCOMPARE(lines.changes.last(), QStringLiteral("dtr=1"));
    QVERIFY(bench.logged(true).contains("PTT ON (dtr=1)"));
    // Reopening while keyed raises the line again right after the port opens.
    lines.changes.clear();
    bench.client.openCat(bench.pty.clientEnd(), 9600, PttLineDtr);
    // Reopening while keyed drops the line as the port opens and then raises it again.
    QCOMPARE(lines.changes, QStringList({"dtr=0", "dtr=1"}));
    bench.client.closeCat();
    QCOMPARE(lines.changes.last(), QStringLiteral("dtr=0"));
    // Line PTT writes nothing to the CAT port.
    QVERIFY(bench.rig.received.isEmpty());

    // Separate port, both lines.
    PtyPair pttPair;
    QVERIFY(pttPair.start());
    bench.client.setPttMethod(PttBySeparatePort);
    bench.client.openPttPort(pttPair.clientEnd(), 9600, PttLineBoth);
    QVERIFY(bench.client.isPttPortOpen());
    lines.changes.clear();
    bench.client.setPtt(true);
    // With both lines chosen, DTR is raised before RTS.
    QCOMPARE(lines.changes, QStringList({"dtr=1", "rts=1"}));
    QVERIFY(bench.logged(true).contains("PTT ON (both=1 (ptt))"));
    lines.succeed = false;
    bench.client.setPtt(true);
    // A failing setter is logged with FAILED, and the second setPtt(true) still drives the lines.
    QVERIFY(bench.logged(true).contains("PTT ON (both=1 (ptt) FAILED)"));
    lines.succeed = true;
    lines.changes.clear();
    bench.client.closeAll();
    // closeAll lowers both lines on the separate port and ends in state 0.
    QCOMPARE(lines.changes, QStringList({"dtr=0", "rts=0"}));
    QCOMPARE(bench.states.last(), 0);
}

void TestCatSerial::catMethodNeverTouchesLines()
{
    CatBench bench(CatRig::Text);
    LineRecorder lines;
    bench.client.setModemLineSetter(lines.setter());
    OPEN_BENCH(bench, ProtocolKenwood, YaesuNew, PttByCat, PttLineDtr);
    bench.client.setPtt(true);
    bench.client.setPtt(false);
    bench.client.closeCat();
    // With CAT PTT, the line setter is never called even though a line was configured.
    QVERIFY(lines.changes.isEmpty());

    // Link none: no rig control even with the port open; rigctld push-to-talk ignores it.
    bench.client.openCat(bench.pty.clientEnd(), 9600, PttLineDtr);
    bench.client.setLinkMethod(RigControlNone);
    QVERIFY(bench.client.isCatOpen());
    QVERIFY(!bench.client.canControlRig());
    bench.client.setPttMethod(PttByRigctld);
    // Rigctld PTT does not depend on the link method, yet canPtt is false here.
    QVERIFY(!bench.client.canPtt());
}

void TestCatSerial::linePttFailsOnPty()
{
    // A pty has no modem-control lines: the real setter fails and says so.
    CatBench bench(CatRig::Text);
    OPEN_BENCH(bench, ProtocolKenwood, YaesuNew, PttByLine, PttLineRts);
    bench.status.clear();
    bench.client.setPtt(true);
    QVERIFY(bench.logged(true).contains("PTT ON (rts=1 FAILED)"));
    // The failure also produces a status message, but the port stays open.
    QVERIFY(!bench.status.isEmpty());
    QVERIFY(bench.status.first().startsWith("CAT serial: "));
    QVERIFY(bench.client.isCatOpen());
}

void TestCatSerial::openFailureReported()
{
    CatClient client;
    QStringList status;
    QList<int> states;
    connect(&client, &CatClient::statusMessage, this, [&status](const QString& t) { status << t; });
    connect(&client, &CatClient::stateChanged, this, [&states](CatClient::State s) { states << s; });
    client.setProtocol(ProtocolKenwood, 0x94);
    // A path in the temp directory that is not expected to exist, so opening it fails.
    const QString missing = QDir::temp().filePath("movra-no-such-port-here");
    client.openCat(missing, 9600, PttLineNone);
    QCOMPARE(status.size(), 1);
    QVERIFY(status.first().startsWith(QStringLiteral("CAT: cannot open %1: ").arg(missing)));
    // A failed open reports the error once and changes no state.
    QVERIFY(states.isEmpty());
    client.openPttPort(missing, 9600, PttLineRts);
    QCOMPARE(status.size(), 2);
    QVERIFY(status.last().startsWith(QStringLiteral("PTT: cannot open %1: ").arg(missing)));
    // With no port open, PTT changes no state.
    client.setPtt(true);
    QVERIFY(states.isEmpty());
}

void TestCatSerial::killingSocatGivesOneErrorAndState0()
{
    CatBench bench(CatRig::Text);
    OPEN_BENCH(bench, ProtocolKenwood);
    bench.client.setPtt(true);
    QTRY_VERIFY_WITH_TIMEOUT(bench.rig.transmitting, 5000);
    bench.pty.kill();
    // Losing the pty closes the client once; the longer time-out leaves room for the error to be
    // noticed.
    QTRY_COMPARE_WITH_TIMEOUT(bench.states, QList<int>({2, 0}), 10000);
    QVERIFY(!bench.client.isCatOpen());
    // Let any further notifications arrive: still one error.
    bench.client.poll();
    QTest::qWait(200);
    QCOMPARE(bench.status.size(), 1);
    QVERIFY(bench.status.first().startsWith("CAT serial: "));
    QCOMPARE(bench.states, QList<int>({2, 0}));

    // After a successful reopening the next loss is reported again.
    PtyPair second;
    QVERIFY(second.start());
    bench.client.openCat(second.clientEnd(), 9600, PttLineNone);
    QVERIFY(bench.client.isCatOpen());
    second.kill();
    // A successful reopen resets the guard, so the second loss is reported again.
    QTRY_COMPARE_WITH_TIMEOUT(bench.states, QList<int>({2, 0, 2, 0}), 10000);
    QCOMPARE(bench.status.size(), 2);
}

// QTEST_MAIN supplies main. The moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(TestCatSerial)
#include "test_cat_serial.moc"
