// Session-log records the window writes: which entries are tracked, their session messages, and
// the QSO record of a completed contact with its fallbacks.
#include "session_tracking.h"

#include <QtTest>

using movra::LogEntry;
using namespace session_tracking;

namespace {

// Fills only direction, sender, recipient, raw type and text; every other field keeps its default.
LogEntry entry(bool outgoing, const QString &from, const QString &to, quint8 cls, const QString &text)
{
    LogEntry e;
    e.outgoing = outgoing;
    e.from = from;
    e.to = to;
    e.raw_type = cls;
    e.text = text;
    return e;
}

} // namespace

// Checks which log entries are tracked, the session message built from one entry, and the QSO
// record with its fallbacks.
class TestSessionTracking : public QObject
{
    Q_OBJECT

private slots:
    // A tracked entry needs class 2 and a non-blank command text. The peer is the recipient of an
    // outgoing entry, empty for "*", and the sender of an incoming one. It is still reported for
    // untracked rows.
    void trackedEntries_data()
    {
        QTest::addColumn<bool>("outgoing");
        QTest::addColumn<QString>("to");
        QTest::addColumn<int>("cls");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("peer");
        QTest::addColumn<bool>("tracked");
        QTest::newRow("report to everyone") << true << "*" << 2 << "R SNR=5" << "" << true;
        QTest::newRow("report to a callsign") << true << "DL1ABC" << 2 << "R SNR=5" << "DL1ABC" << true;
        QTest::newRow("incoming query") << false << "R1ABC" << 2 << " ? QTHLOC" << "UA3XYZ" << true;
        QTest::newRow("lower-case r is no command") << false << "R1ABC" << 2 << "r snr=5" << "UA3XYZ" << false;
        QTest::newRow("a text is no command") << false << "R1ABC" << 0 << "R SNR=5" << "UA3XYZ" << false;
        QTest::newRow("blank command") << false << "R1ABC" << 2 << "   " << "UA3XYZ" << false;
    }

    void trackedEntries()
    {
        QFETCH(bool, outgoing);
        QFETCH(QString, to);
        QFETCH(int, cls);
        QFETCH(QString, text);
        QFETCH(QString, peer);
        QFETCH(bool, tracked);
        // Own call stays R1ABC: outgoing rows go from it to the row's recipient, and incoming rows
        // come from UA3XYZ to it.
        const LogEntry e = entry(outgoing, outgoing ? "R1ABC" : "UA3XYZ", outgoing ? to : "R1ABC",
                                 quint8(cls), text);
        QCOMPARE(trackedPeer(e), peer);
        QCOMPARE(isTrackedCommand(e), tracked);
    }

    void sessionMessageCarriesTheStoredReportOnlyForReports()
    {
        LogEntry e = entry(false, "UA3XYZ", "R1ABC", 2, "R SNR=5");
        e.dlg = 2;
        e.has_message_id = true;
        // Eight id bytes become 16 lowercase hex digits, so 0x01 0x23 … 0xef gives
        // "0123456789abcdef".
        e.message_id = {0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef};
        e.ts = 1700000000;
        const SessionReport stored{{"QTHLOC", "KO85"}};
        const SessionMessage m = sessionMessageOf(e, stored);
        QCOMPARE(m.message_id, QString("0123456789abcdef"));
        QCOMPARE(m.dlg, QString("ACK"));
        QCOMPARE(m.direction, QString("incoming"));
        QCOMPARE(m.time.toSecsSinceEpoch(), qint64(1700000000));
        // The stored report, not one parsed from the message text.
        QCOMPARE(m.report, stored);

        // A query text with dlg 7 drops the stored report and yields "NONE", while dlg 2 above
        // gave "ACK".
        e.text = "? QTHLOC";
        e.dlg = 7;
        QVERIFY(sessionMessageOf(e, stored).report.isEmpty());
        QCOMPARE(sessionMessageOf(e, stored).dlg, QString("NONE"));
    }

    void qsoDataFromTheSession()
    {
        movra::QsoInfo info;
        info.callsign = "UA3XYZ";
        info.snrSentDb = -12.3;
        // These sentinels give an empty received report and keep ser at -1.
        info.snrRcvdDb = -999.0;
        info.ser = -1.0;
        info.qthLoc = "KO85";
        info.op = "IVAN";
        info.distanceKm = 0.0;
        // Session values are set, so band 8, 14.074 MHz and 50 win over the rig's 9, 7074000 and
        // 10.
        const SessionValues session{true, 8, 14.074, 50};
        const QsoData q = qsoDataOf(info, session, RigControlValues{true, 9, true, 7074000, true, 10});
        QCOMPARE(q.band, 8);
        QCOMPARE(q.adif_band, QString("20M"));
        QCOMPARE(q.freq_mhz, QString("14.074000"));
        QCOMPARE(q.tx_pwr, QString("50"));
        QCOMPARE(q.rst_sent, QString("-A2"));
        QCOMPARE(q.rst_rcvd, QString());
        QCOMPARE(q.ser, -1.0); // unknown stays unknown
        QCOMPARE(q.mode, QString("MOVRA"));
        QCOMPARE(q.gridsquare, QString("KO85"));
        QCOMPARE(q.operators, QString("IVAN"));
        QCOMPARE(q.distance, QString("0.0"));
        QCOMPARE(q.bits, 4);
        QCOMPARE(q.speed, 1);
    }

    // With the session's first flag false, the rig's 14074000 is shown as 14.074000 MHz with 25 as
    // power, and a distance of -1 gives an empty string.
    void qsoDataFallsBackToTheRigControls()
    {
        movra::QsoInfo info;
        info.distanceKm = -1.0;
        QsoData q = qsoDataOf(info, SessionValues{}, RigControlValues{false, 0, true, 14074000, true, 25});
        QCOMPARE(q.band, 0);
        QCOMPARE(q.adif_band, QString());
        QCOMPARE(q.freq_mhz, QString("14.074000"));
        QCOMPARE(q.tx_pwr, QString("25"));
        QCOMPARE(q.distance, QString());
        QCOMPARE(q.rst_sent, QString());

        // The session flag is on but its values are zero, and the rig values are default, so
        // frequency and power both stay empty.
        q = qsoDataOf(info, SessionValues{true, 0, 0.0, 0}, RigControlValues{});
        QCOMPARE(q.freq_mhz, QString());
        QCOMPARE(q.tx_pwr, QString());
    }
};

// Runs without a GUI application, since these cases build no widgets.
QTEST_GUILESS_MAIN(TestSessionTracking)
#include "test_session_tracking.moc"
