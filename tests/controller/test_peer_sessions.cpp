// Correspondents' sessions: pairing, reports, ends and completion, waits, pending requests,
// bounds of the maps, correspondent saving, coordinates and distance.
#include "peer_sessions.h"
#include "support_controller_fixture.h"

#include "movra_modem.h"

#include <QtTest>

using namespace movra;
using namespace movra::test;

namespace {

// Every byte of the message id is set to idByte, so the tests tell frames apart by id[0]; every
// frame is addressed to R1ME.
ModemEvent frame(const char* from, quint8 msgClass, quint8 dlg, const char* text, quint8 idByte = 1)
{
    ModemEvent e;
    e.kind = 1;
    e.from = from;
    e.to = "R1ME";
    e.msgClass = msgClass;
    e.dlg = dlg;
    e.text = text;
    e.messageId.fill(idByte);
    return e;
}

// An acknowledgement carrying the id it answers.
ModemEvent ackOf(const char* from, const MessageId& ref, const char* text = "")
{
    // The ack's own id bytes are 0x77, so they do not clash with the small id bytes the tests give
    // their frames.
    ModemEvent e = frame(from, 2, 2, text, 0x77);
    // The reference id goes into a 16-byte TLV block; used reports how many bytes were written,
    // and only those are copied into the event.
    uint8_t block[16] = {};
    size_t used = 0;
    movra_modem_tlv_put_ref_id(block, &used, sizeof block, ref.data());
    e.binary.assign(block, block + used);
    return e;
}

// The clock starts at 1000 ms and moves only by hand, while the epoch is fixed. Completed QSOs,
// session events and pair-status changes (as ints) are collected for comparison.
struct Recorder {
    qint64 now = 1000;
    QList<QsoInfo> qsos;
    QStringList events;
    QList<QPair<QString, int>> states;

    PeerSessionHooks hooks()
    {
        PeerSessionHooks h;
        h.nowMs = [this] { return now; };
        h.epochSecs = [] { return qint64(1700000000); };
        h.qsoCompleted = [this](const QsoInfo& info) { qsos.append(info); };
        h.sessionEvent = [this](const QString& call, const QString& kind, const QString& detail) {
            // Trimming drops the trailing blank when the detail is empty, which gives entries such
            // as "R2AB establishing".
            events << QStringLiteral("%1 %2 %3").arg(call, kind, detail).trimmed();
        };
        h.pairStatusChanged = [this](const QString& call, PairStatus st) { states.append({call, int(st)}); };
        return h;
    }
};

} // namespace

class TestPeerSessions : public QObject {
    Q_OBJECT
private:
    TestDataFolder data_;

private slots:
    // Their query puts the session in status 1 with answering armed and them as the opener. Their
    // report moves it to 2, our sent report and their "Q 73" do not complete it, and only our
    // confirmed end records the QSO and moves the status to 3.
    void pairingReportsAndEndsCompleteOneQso()
    {
        AppSettings settings;
        settings.setProfileFieldValue(QStringLiteral("COORD"), QStringLiteral("55.75N 37.61E"));
        Recorder rec;
        PeerSessions peers(settings, rec.hooks());
        const QString call = QStringLiteral("R2AB");

        // The quality we measure on their frames becomes snrSentDb in the finished QSO.
        peers.noteQuality(call, 7.5, 0.02);
        peers.notePeerFrame(frame("R2AB", 2, 1, "? SNR SER P=T", 1));
        peers.processPeerProtocol(frame("R2AB", 2, 1, "? SNR SER P=T", 1));
        QCOMPARE(int(peers.findPeer(call)->status), 1);
        QVERIFY(peers.findPeer(call)->autoAnswer);
        QVERIFY(!peers.findPeer(call)->initiator);
        QVERIFY(peers.hasPendingRequest(call));
        QCOMPARE(peers.lastPendingRequest(call)->letter, '?');

        rec.now += 1000;
        peers.noteQuality(call, 7.5, 0.02);
        // SNR=-12 becomes the received report; the COORD equal to our own profile COORD gives the
        // distance of 0.
        ModemEvent report = frame("R2AB", 2, 0, "R SNR=-12;QTHLOC=KO85;COORD=55.75N 37.61E", 2);
        peers.processPeerProtocol(report);
        QCOMPARE(int(peers.findPeer(call)->status), 2);
        peers.noteReportSent(call);
        peers.processPeerProtocol(frame("R2AB", 2, 0, "Q 73", 3));
        QVERIFY(rec.qsos.isEmpty());
        peers.noteEndConfirmed(call);

        QCOMPARE(rec.qsos.size(), 1);
        const QsoInfo info = rec.qsos.first();
        QCOMPARE(info.callsign, call);
        QCOMPARE(info.snrSentDb, 7.5);
        QCOMPARE(info.snrRcvdDb, -12.0);
        QCOMPARE(info.ser, 0.02);
        QCOMPARE(info.qthLoc, QStringLiteral("KO85"));
        QCOMPARE(info.distanceKm, 0.0);
        // The start is clock 2000, when the report came, and not 1000, when the first query came.
        QCOMPARE(info.startedMs, qint64(2000));
        QCOMPARE(rec.events, QStringList({"R2AB establishing", "R2AB report received", "R2AB report",
                                          "R2AB report sent", "R2AB q received", "R2AB end QSO"}));
        QCOMPARE(rec.states.last(), qMakePair(call, 3));
        QCOMPARE(int(peers.findPeer(call)->status), 3);

        // Nothing completes twice, and a new pairing request starts afresh.
        peers.noteEndConfirmed(call);
        // A fresh pairing request after completion returns the session to status 1 and clears
        // completed, while the count of QSOs stays at one.
        peers.processPeerProtocol(frame("R2AB", 2, 1, "? P=T", 9));
        QCOMPARE(rec.qsos.size(), 1);
        QCOMPARE(int(peers.findPeer(call)->status), 1);
        QVERIFY(!peers.findPeer(call)->completed);
    }

    // A pairing request needs the exact upper-case word P=T standing alone after "?"; extra blanks
    // are fine, but P=T inside a longer word or item, P=TRUE or p=t gives no session. With
    // answering off, a stranger's valid request still opens status 1 but arms nothing, unless we
    // opened the contact ourselves.
    void pairingRequestIsOneWordAndArmsAnswersOnlyWhenAllowed_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("armed");
        // setup words: "off" auto_answer off, "ours" we opened the session (establishing).
        QTest::newRow("pairing") << "" << "? SNR SER P=T" << 1 << true;
        QTest::newRow("blanks around the words") << "" << "?  QTH   P=T " << 1 << true;
        QTest::newRow("letters inside a word") << "" << "? TEMP=TODAY" << 0 << false;
        QTest::newRow("letters inside a report item") << "" << "? SNR=-3;OP=TOM" << 0 << false;
        QTest::newRow("longer value") << "" << "? P=TRUE" << 0 << false;
        QTest::newRow("small letters") << "" << "? p=t" << 0 << false;
        QTest::newRow("stranger, answering off") << "off" << "? P=T" << 1 << false;
        QTest::newRow("stranger's word, answering off") << "off" << "? TEMP=TODAY" << 0 << false;
        QTest::newRow("our own contact, answering off") << "off ours" << "? P=T" << 1 << true;
    }

    void pairingRequestIsOneWordAndArmsAnswersOnlyWhenAllowed()
    {
        QFETCH(QString, setup);
        QFETCH(QString, text);
        QFETCH(int, status);
        QFETCH(bool, armed);
        AppSettings settings;
        settings.setAutoAnswer(!setup.contains(QLatin1String("off")));
        Recorder rec;
        PeerSessions peers(settings, rec.hooks());
        const QString call = QStringLiteral("R2AB");
        // We count as the opener only when initiator is set and the status is Establishing before
        // the frame arrives.
        if (setup.contains(QLatin1String("ours"))) {
            peers.peer(call).initiator = true;
            peers.setPairStatus(call, PairStatus::Establishing);
        }
        const QByteArray bytes = text.toLatin1();
        peers.processPeerProtocol(frame("R2AB", 2, 1, bytes.constData()));
        const PeerState* p = peers.findPeer(call);
        // A peer that was never created reads as status 0 and unarmed.
        QCOMPARE(p ? int(p->status) : 0, status);
        QCOMPARE(p && p->autoAnswer, armed);
    }

    // The answer to our query carries that query's id as its reference; it marks their report as
    // received and leaves the status at 0. An ack that refers to our end id completes the QSO
    // without their end.
    void ourEndAcknowledgedCompletesWithoutTheirs()
    {
        AppSettings settings;
        Recorder rec;
        PeerSessions peers(settings, rec.hooks());
        const QString call = QStringLiteral("R3CD");
        PeerState& p = peers.peer(call);
        p.queryId = {MessageId{1, 2, 3, 4, 5, 6, 7, 8}, true};
        p.endId = {MessageId{9, 9, 9, 9, 9, 9, 9, 9}, true};
        // The answer to our query counts as their report but does not move the state.
        peers.processPeerProtocol(ackOf("R3CD", p.queryId.id, "? QTHLOC=LO01"));
        QVERIFY(peers.findPeer(call)->reportReceived);
        QCOMPARE(int(peers.findPeer(call)->status), 0);
        peers.noteReportSent(call);
        // A negative acknowledgement of our end counts for nothing.
        ModemEvent nak = ackOf("R3CD", peers.findPeer(call)->endId.id);
        // Dialogue 3 makes the same reference into a negative acknowledgement.
        nak.dlg = 3;
        peers.processPeerProtocol(nak);
        QVERIFY(rec.qsos.isEmpty());
        peers.processPeerProtocol(ackOf("R3CD", peers.findPeer(call)->endId.id));
        QCOMPARE(rec.qsos.size(), 1);
        // No frame of this correspondent carried quality figures: SNR and SER stay unknown,
        // even though another station was heard meanwhile.
        peers.noteQuality(QStringLiteral("R9ZZ"), 3.0, 0.5);
        // With no quality noted for this call, SNR is -999 and SER is -1; with no COORD reported,
        // the distance is -1.
        QCOMPARE(rec.qsos.first().snrSentDb, -999.0);
        QCOMPARE(rec.qsos.first().ser, -1.0);
        QCOMPARE(rec.qsos.first().qthLoc, QStringLiteral("LO01"));
        QCOMPARE(rec.qsos.first().distanceKm, -1.0);
    }

    // SNR is clamped to 99 dB, and an SER of -1 (unmeasured) is kept as it is.
    void noiselessSnrAndUnmeasuredSerAreBounded()
    {
        AppSettings settings;
        Recorder rec;
        PeerSessions peers(settings, rec.hooks());
        peers.noteQuality(QStringLiteral("R4EF"), 163.2, -1.0);
        QCOMPARE(peers.findPeer(QStringLiteral("R4EF"))->snrDb, 99.0);
        QCOMPARE(peers.findPeer(QStringLiteral("R4EF"))->ser, -1.0);
    }

    // T=7200 is reported as asked, but the deadline moves only 3600 s ahead. Non-numeric or
    // missing values move nothing and note no event, and a later T=30 sets the deadline 30000 ms
    // after the new clock.
    void waitMovesTheDeadline()
    {
        AppSettings settings;
        Recorder rec;
        PeerSessions peers(settings, rec.hooks());
        peers.processPeerProtocol(frame("R5GH", 2, 0, "W T=7200"));
        QCOMPARE(peers.findPeer(QStringLiteral("R5GH"))->deadlineMs, rec.now + 3600 * 1000);
        QCOMPARE(rec.events, QStringList({"R5GH wait 7200"}));
        peers.processPeerProtocol(frame("R5GH", 2, 0, "W T=abc"));
        peers.processPeerProtocol(frame("R5GH", 2, 0, "W later"));
        QCOMPARE(rec.events.size(), 1);
        rec.now += 10;
        peers.processPeerProtocol(frame("R5GH", 2, 0, "W T=30"));
        QCOMPARE(peers.findPeer(QStringLiteral("R5GH"))->deadlineMs, rec.now + 30000);
    }

    // The wait is taken only from a word that starts with upper-case T= and whose value is all
    // digits; it may come after other words.
    void waitValueIsAWordOfItsOwn_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("event"); // empty: no wait noted
        QTest::newRow("plain") << "W T=30" << "R5GH wait 30";
        QTest::newRow("blanks and a later word") << "W  T=45  X" << "R5GH wait 45";
        QTest::newRow("after another parameter") << "W A=1 T=20" << "R5GH wait 20";
        QTest::newRow("inside a word") << "W XT=5" << "";
        QTest::newRow("inside a later word") << "W AT=5 B=1" << "";
        QTest::newRow("small letter") << "W t=5" << "";
        QTest::newRow("not a number") << "W T=12x" << "";
        QTest::newRow("no value") << "W" << "";
    }

    void waitValueIsAWordOfItsOwn()
    {
        QFETCH(QString, text);
        QFETCH(QString, event);
        AppSettings settings;
        Recorder rec;
        PeerSessions peers(settings, rec.hooks());
        const QByteArray bytes = text.toLatin1();
        peers.processPeerProtocol(frame("R5GH", 2, 0, bytes.constData()));
        QCOMPARE(rec.events, event.isEmpty() ? QStringList() : QStringList{event});
    }

    // At most 8 requests are kept per call: ids 1 to 9 push out id 1. A repeated id is not added,
    // and class 2, dialogue 0 is not a query. The "V" query at id 11 pushes out id 2 and is found
    // by its letter. Removing ids that are absent is harmless, and a call left with no requests
    // drops out of the count.
    void ninthRequestPushesOutTheOldest()
    {
        AppSettings settings;
        Recorder rec;
        PeerSessions peers(settings, rec.hooks());
        const QString call = QStringLiteral("R6IJ");
        for (int i = 1; i <= 9; ++i)
            peers.notePeerFrame(frame("R6IJ", 0, 1, "hello?", quint8(i)));
        peers.notePeerFrame(frame("R6IJ", 0, 1, "again", 9)); // same id: kept once
        peers.notePeerFrame(frame("R6IJ", 2, 0, "R SNR=1", 10)); // no query: not recorded
        const QList<PendingRequest> list = peers.pendingRequests(call);
        QCOMPARE(list.size(), 8);
        QCOMPARE(list.first().id[0], quint8(2));
        QCOMPARE(list.last().id[0], quint8(9));
        QVERIFY(list.last().isText);
        QCOMPARE(list.last().letter, char(0));
        peers.notePeerFrame(frame("R6IJ", 2, 1, "V", 11));
        QCOMPARE(peers.lastPendingRequestOf(call, 'V')->id[0], quint8(11));
        QCOMPARE(peers.lastPendingRequestOf(call, 'B'), nullptr);
        for (int i = 2; i <= 11; ++i)
            peers.removePendingRequest(call, MessageId{quint8(i), quint8(i), quint8(i), quint8(i),
                                                       quint8(i), quint8(i), quint8(i), quint8(i)});
        QVERIFY(!peers.hasPendingRequest(call));
        QCOMPARE(peers.requestCallCount(), 0);
    }

    void mapsOfHeardCallsignsAreBounded()
    {
        AppSettings settings;
        Recorder rec;
        // Each map is bounded at 4 calls. The clock moves 100 ms per call so that ages differ, the
        // oldest idle N0 is evicted, and BUSY1, which is establishing, survives.
        PeerSessions peers(settings, rec.hooks(), 4);
        peers.setPairStatus(QStringLiteral("BUSY1"), PairStatus::Establishing);
        for (int i = 0; i < 10; ++i) {
            rec.now += 100;
            const QByteArray call = "N" + QByteArray::number(i);
            peers.noteQuality(QString::fromLatin1(call), 1.0, 0.1);
            peers.notePeerFrame(frame(call.constData(), 0, 1, "hi", quint8(i)));
            peers.processPeerProtocol(frame(call.constData(), 0, 0, "hi", quint8(i)));
        }
        QCOMPARE(peers.peerCount(), 4);
        QCOMPARE(peers.requestCallCount(), 4);
        QCOMPARE(peers.heardCount(), 4);
        // The session in progress outlived the idle records.
        QVERIFY(peers.hasPeer(QStringLiteral("BUSY1")));
        QVERIFY(peers.hasPeer(QStringLiteral("N9")));
        QVERIFY(!peers.hasPeer(QStringLiteral("N0")));
    }

    // With policy 0, the first new call is saved at once, and later ones wait until the save gap
    // has passed and supervision runs. The repeated A1 and the "CQ*" pattern are not stored, and
    // each call reaches the hook once, in order.
    void correspondentsAreSavedInBatches()
    {
        AppSettings settings;
        settings.setCorrPolicy(0);
        Recorder rec;
        QStringList heard;
        PeerSessionHooks hooks = rec.hooks();
        hooks.correspondentHeard = [&heard](const QString& call) { heard << call; };
        {
            PeerSessions peers(settings, hooks);
            peers.noteCorrespondent(QStringLiteral("A1"));
            peers.noteCorrespondent(QStringLiteral("A2"));
            peers.noteCorrespondent(QStringLiteral("A1"));
            peers.noteCorrespondent(QStringLiteral("CQ*"));
            QCOMPARE(settings.correspondents(), QStringList({"A1"}));
            rec.now += PeerSessions::kCorrespondentSaveGapMs;
            peers.superviseSessions();
            QCOMPARE(settings.correspondents(), QStringList({"A1", "A2"}));
            peers.noteCorrespondent(QStringLiteral("A3"));
        }
        // The last one is saved when the sessions go away.
        QCOMPARE(settings.correspondents(), QStringList({"A1", "A2", "A3"}));
        QCOMPARE(heard, QStringList({"A1", "A2", "A3"}));
        // A fresh settings object reads the same list back, so the saves reach storage and not
        // only memory.
        AppSettings reread;
        reread.load();
        QCOMPARE(reread.correspondents(), QStringList({"A1", "A2", "A3"}));
    }

    // The 10 s session timeout is set first; after kEstablishMs plus 1 ms, both the establishing
    // E1 and the reported E2 with its refreshed deadline fall back to status 0.
    void supervisionDropsStaleSessions()
    {
        AppSettings settings;
        settings.setSessionTimeoutSec(10);
        Recorder rec;
        PeerSessions peers(settings, rec.hooks());
        peers.processPeerProtocol(frame("E1", 2, 1, "? P=T"));
        peers.processPeerProtocol(frame("E2", 2, 1, "? P=T"));
        peers.processPeerProtocol(frame("E2", 2, 0, "R SNR=1"));
        peers.refreshDeadline(QStringLiteral("E2"));
        rec.now += PeerSessions::kEstablishMs + 1;
        peers.superviseSessions();
        QCOMPARE(int(peers.findPeer(QStringLiteral("E1"))->status), 0);
        QCOMPARE(int(peers.findPeer(QStringLiteral("E2"))->status), 0);
        QCOMPARE(rec.states.last(), qMakePair(QStringLiteral("E2"), 0));
    }

    // Items are split at ';' with keys upper-cased and blanks trimmed. The leading "R " does not
    // hide SNR, empty items and "X" without '=' are skipped, and snr changes only when the SNR
    // value is numeric.
    void reportFieldsParsing()
    {
        QMap<QString, QString> fields;
        double snr = -999.0;
        parseReportFields(QStringLiteral("R SNR=-12; qthloc = KO85 ;;X"), &fields, &snr);
        QCOMPARE(fields.value(QStringLiteral("SNR")), QStringLiteral("-12"));
        QCOMPARE(fields.value(QStringLiteral("QTHLOC")), QStringLiteral("KO85"));
        QCOMPARE(fields.size(), 2);
        QCOMPARE(snr, -12.0);
        parseReportFields(QStringLiteral("SNR=abc"), &fields, &snr);
        QCOMPARE(snr, -12.0);
    }

    // N and E are positive and S and W negative, in either case; unlettered numbers are read as
    // they are, and an unreadable word yields 0 while the pair still parses.
    void coordinates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("lat");
        QTest::addColumn<double>("lon");
        QTest::newRow("lettered") << "55.75N 37.61E" << 55.75 << 37.61;
        QTest::newRow("unlettered keeps the last digit") << "55.75 37.61" << 55.75 << 37.61;
        QTest::newRow("south and west, lower case") << " 33.9s   18.4w " << -33.9 << -18.4;
        QTest::newRow("unreadable word") << "abc 10E" << 0.0 << 10.0;
    }
    void coordinates()
    {
        QFETCH(QString, text);
        QFETCH(double, lat);
        QFETCH(double, lon);
        // Starting at 1 shows that both outputs are overwritten, including with 0.
        double a = 1, b = 1;
        QVERIFY(parseCoordPair(text, &a, &b));
        QCOMPARE(a, lat);
        QCOMPARE(b, lon);
    }

    // A single word does not parse, and the distance uses a 6371 km radius, so the points 0,0 and
    // 0,180 lie π × 6371 ≈ 20015 km apart.
    void distances()
    {
        double a = 0, b = 0;
        QVERIFY(!parseCoordPair(QStringLiteral("55.75N"), &a, &b));
        QCOMPARE(greatCircleDistanceKm(55.75, 37.61, 55.75, 37.61), 0.0);
        // Moscow to St Petersburg, about 634 km.
        QVERIFY(qAbs(greatCircleDistanceKm(55.75, 37.61, 59.94, 30.31) - 634.0) < 3.0);
        QVERIFY(qAbs(greatCircleDistanceKm(0, 0, 0, 180) - M_PI * 6371.0) < 0.01);
    }
};

// Unlike the other two tests, this one runs under a full GUI application.
QTEST_MAIN(TestPeerSessions)
#include "test_peer_sessions.moc"
