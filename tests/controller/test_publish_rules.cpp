// The plain rules of the service side: reconnect waits, the publication window, the name
// tables, the shared profile, presence reports by push-to-talk kind and the published bodies.
#include "presence_fill.h"
#include "publication_window.h"
#include "publish_body.h"
#include "publish_names.h"
#include "reconnect_backoff.h"
#include "shared_profile.h"

#include <QJsonDocument>
#include <QtTest>

using namespace movra;

namespace {

// Turns a JSON fixture into an object. A syntax error stops the whole run with qFatal, so a broken
// fixture cannot pass as an empty object.
QJsonObject parse(const char* text)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(text), &error);
    if (error.error != QJsonParseError::NoError)
        qFatal("bad fixture: %s", qPrintable(error.errorString()));
    return doc.object();
}

// Builds one profile field. The toSender flag and the policy decide what sharedProfileObject and
// shareableProfileValue will expose.
ProfileField field(const char* key, const char* value, bool toSender, FieldPolicy policy)
{
    ProfileField f;
    f.key = QLatin1String(key);
    f.value = QString::fromUtf8(value);
    f.toSender = toSender;
    f.policy = policy;
    return f;
}

// Seven fixed bytes plus a chosen last byte, so each body test can match its id against a known
// sixteen-digit hex text.
MessageId idOf(quint8 last)
{
    return MessageId{0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, last};
}

} // namespace

class PublishRulesTest : public QObject {
    Q_OBJECT
private slots:
    // With a 10000 ms base and a 60000 ms ceiling, attempt n waits base times 2 to the n. Attempt
    // 1 waits 20000 and attempt 2 waits 40000. From attempt 3 the wait is clamped to the ceiling,
    // and attempt 0 gets the bare base.
    void reconnectWaitsDoubleUpToTheCeiling()
    {
        QList<int> waits;
        for (int attempts = 1; attempts <= 5; ++attempts)
            waits.append(reconnectWaitMs(attempts, 10000, 60000));
        QCOMPARE(waits, (QList<int>{20000, 40000, 60000, 60000, 60000}));
        QCOMPARE(reconnectWaitMs(0, 10000, 60000), 10000);
    }

    // The window starts at the later of the session and station times. The start is 0 when either
    // time is zero or negative, and then nothing is inside. A timestamp counts as inside from the
    // start onwards, so 999 falls outside a window starting at 1000.
    void publicationWindow_data()
    {
        QTest::addColumn<qint64>("session");
        QTest::addColumn<qint64>("station");
        QTest::addColumn<qint64>("ts");
        QTest::addColumn<qint64>("start");
        QTest::addColumn<bool>("inside");
        QTest::newRow("session later") << qint64(1000) << qint64(900) << qint64(1000) << qint64(1000) << true;
        QTest::newRow("station later") << qint64(900) << qint64(1000) << qint64(999) << qint64(1000) << false;
        QTest::newRow("at the start") << qint64(1000) << qint64(1000) << qint64(1000) << qint64(1000) << true;
        QTest::newRow("after") << qint64(500) << qint64(700) << qint64(5000) << qint64(700) << true;
        QTest::newRow("no session") << qint64(0) << qint64(900) << qint64(5000) << qint64(0) << false;
        QTest::newRow("no station") << qint64(900) << qint64(0) << qint64(5000) << qint64(0) << false;
        QTest::newRow("negative") << qint64(-5) << qint64(900) << qint64(5000) << qint64(0) << false;
    }

    void publicationWindow()
    {
        QFETCH(qint64, session);
        QFETCH(qint64, station);
        QFETCH(qint64, ts);
        QFETCH(qint64, start);
        QFETCH(bool, inside);
        QCOMPARE(publicationWindowStart(session, station), start);
        QCOMPARE(insidePublicationWindow(ts, session, station), inside);
    }

    // Class 0 and unknown classes map to "text", while 1 and 3 have their own names. For class 2
    // the type comes from the trimmed text's first letter in either case. In these rows, dlg 2 or
    // 3 gives "ack" even for "V 1.2" or empty text, and "V" or "*" gives "command".
    void typeNames_data()
    {
        QTest::addColumn<int>("msgClass");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("dlg");
        QTest::addColumn<QString>("type");
        QTest::newRow("text") << 0 << "HELLO" << 0 << "text";
        QTest::newRow("binary") << 1 << "" << 0 << "binary";
        QTest::newRow("service") << 3 << "" << 0 << "service";
        QTest::newRow("unknown class") << 7 << "" << 0 << "text";
        QTest::newRow("query") << 2 << " ? SNR" << 1 << "query";
        QTest::newRow("end lower case") << 2 << "q" << 1 << "end";
        QTest::newRow("report") << 2 << "R -05" << 0 << "report";
        QTest::newRow("wait") << 2 << "W 30" << 1 << "wait";
        QTest::newRow("extension") << 2 << "X hi" << 1 << "extension";
        QTest::newRow("version request") << 2 << "V" << 1 << "command";
        QTest::newRow("version answer") << 2 << "V 1.2" << 2 << "ack";
        QTest::newRow("negative answer") << 2 << "" << 3 << "ack";
        QTest::newRow("call") << 2 << "*" << 0 << "command";
    }

    void typeNames()
    {
        QFETCH(int, msgClass);
        QFETCH(QString, text);
        QFETCH(int, dlg);
        QFETCH(QString, type);
        LogEntry e;
        e.raw_type = quint8(msgClass);
        e.text = text;
        e.dlg = dlg;
        QCOMPARE(publishTypeName(e), type);
    }

    void smallNameTables()
    {
        // Out-of-range codes fall back to "none" for dlg and to "UTF8" for the text format.
        const QStringList dlg{publishDlgName(-1), publishDlgName(0), publishDlgName(1),
                              publishDlgName(2), publishDlgName(3), publishDlgName(4)};
        QCOMPARE(dlg, (QStringList{"none", "none", "req", "ack", "nak", "none"}));
        const QStringList formats{publishTextFormatName(0), publishTextFormatName(1),
                                  publishTextFormatName(2), publishTextFormatName(3),
                                  publishTextFormatName(9)};
        QCOMPARE(formats, (QStringList{"UTF8", "CYR", "LAT", "MIX", "UTF8"}));
        // The reverse lookup trims the name and ignores case. For a name it does not know, it
        // returns the caller's fallback, so "utf-8" keeps 3 while "UTF8" gives 0.
        QCOMPARE(textFormatFromPublishName(" lat ", 0), 2);
        QCOMPARE(textFormatFromPublishName("Cyr", 0), 1);
        QCOMPARE(textFormatFromPublishName("mix", 0), 3);
        QCOMPARE(textFormatFromPublishName("UTF8", 3), 0);
        QCOMPARE(textFormatFromPublishName("utf-8", 3), 3);
        QCOMPARE(textFormatFromPublishName("", 2), 2);
    }

    void sharedProfileLeavesOutNeverAndMeasuredFields()
    {
        const QList<ProfileField> fields{
            field("SNR", "-5", true, FieldPolicyAlways),
            field("NAME", "Ivan", true, FieldPolicyNever),
            field("QTH", "Moscow", true, FieldPolicyAlways),
            field("RDA", "MA-01", true, FieldPolicyOnRequest),
            field("RIG", "IC-7300", false, FieldPolicyAlways),
            field("COORD", " 55.75,37.61 ", false, FieldPolicyNever),
        };
        // Only QTH and RDA remain in the shared object. SNR is left out despite its Always policy
        // and toSender flag. NAME is left out for its Never policy, and so are both toSender-false
        // fields, RIG included although its policy is Always.
        QCOMPARE(sharedProfileObject(fields), parse(R"({"QTH":"Moscow","RDA":"MA-01"})"));
        // A Never field is not shareable. The key lookup ignores case, as "qth" finds QTH.
        QCOMPARE(shareableProfileValue(fields, "COORD"), QString());
        QCOMPARE(shareableProfileValue(fields, "qth"), QStringLiteral("Moscow"));
        QList<ProfileField> shared = fields;
        // Switching COORD to OnRequest makes it shareable despite its toSender-false flag, and the
        // stored value comes back trimmed.
        shared[5].policy = FieldPolicyOnRequest;
        QCOMPARE(shareableProfileValue(shared, "COORD"), QStringLiteral("55.75,37.61"));
    }

    // In these rows, only "cat" reports power_mw and power_max_w from the CAT figures and sets
    // both ready flags to true. "tci" reports the TCI figures but leaves the flags false. "vox"
    // and "man" carry no power fields.
    void presenceByPushToTalkKind_data()
    {
        QTest::addColumn<QString>("ptt");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("vox") << "vox" << QByteArray(R"({"freq_hz":7074000,"modulation":"SSB",
            "submode":"USB","is_control_ready":false,"is_power_managed":false,"ptt_type":"vox"})");
        QTest::newRow("man") << "man" << QByteArray(R"({"freq_hz":7074000,"modulation":"SSB",
            "submode":"USB","is_control_ready":false,"is_power_managed":false,"ptt_type":"man"})");
        QTest::newRow("cat") << "cat" << QByteArray(R"({"freq_hz":7074000,"modulation":"SSB",
            "submode":"USB","power_mw":25000,"power_max_w":100,"is_control_ready":true,
            "is_power_managed":true,"ptt_type":"cat"})");
        QTest::newRow("tci") << "tci" << QByteArray(R"({"freq_hz":7074000,"modulation":"SSB",
            "submode":"USB","power_mw":7000,"power_max_w":50,"is_control_ready":false,
            "is_power_managed":false,"ptt_type":"tci"})");
    }

    void presenceByPushToTalkKind()
    {
        QFETCH(QString, ptt);
        QFETCH(QByteArray, expected);
        PresenceInputs in;
        in.pttMode = ptt;
        in.opFreqHz = 7074000;
        in.opMode = "SSB";
        in.opSubmode = "USB";
        // The inputs are in watts, and the expected bodies hold milliwatts: 25 W becomes 25000 and
        // 7 W becomes 7000. The maximum stays in watts.
        in.catPowerW = 25;
        in.tciPowerW = 7;
        in.catPowerMaxW = 100;
        in.tciPowerMaxW = 50;
        in.catControlReady = true;
        in.catManagePower = true;
        in.catPowerPossible = true;
        in.qthloc = "KO85";
        in.appVersion = "0.6.67";
        in.profile = parse(R"({"QTH":"Moscow"})");
        in.startedAt = 1700000000;
        in.rxCount = (quint64(1) << 32) + 3;  // only the low 32 bits are reported
        in.txCount = 2;
        in.errCount = 1;
        in.online = false;
        // The fields that do not depend on the push-to-talk kind are added here to every row's
        // expectation. started_at is the epoch seconds rendered as UTC text with an explicit
        // offset.
        QJsonObject want = parse(expected.constData());
        want.insert("qthloc", "KO85");
        want.insert("app_version", "0.6.67");
        want.insert("profile", parse(R"({"QTH":"Moscow"})"));
        want.insert("started_at", "2023-11-14 22:13:20+00:00");
        want.insert("rx_count", 3);
        want.insert("tx_count", 2);
        want.insert("err_count", 1);
        want.insert("is_online", false);
        QCOMPARE(presenceFromInputs(in).toJson(), want);
    }

    // The frequency source follows a priority. A reported frequency is used only together with a
    // reported mode. Otherwise the rig's MHz value is used, converted to Hz, so 7.0745 becomes
    // 7074500. With neither, the operator frequency is used.
    void presenceRigFiguresBySource()
    {
        PresenceInputs in;
        in.opFreqHz = 14100000;
        in.opMode = "SSB";
        in.opSubmode = "USB";
        in.rigFreqMhz = 7.0745;
        in.reportedFreqHz = 10136000;  // a frequency without a mode is not a report
        PresenceSnapshot s = presenceFromInputs(in);
        QCOMPARE(s.freqHz, qint64(7074500));
        // The rig frequency replaces only the frequency. The modulation stays the operator's SSB.
        QCOMPARE(s.modulation, QStringLiteral("SSB"));
        in.reportedMode = "FM";
        in.reportedSubmode = "NFM";
        s = presenceFromInputs(in);
        QCOMPARE(s.freqHz, qint64(10136000));
        QCOMPARE(s.modulation + "/" + s.submode, QStringLiteral("FM/NFM"));
        in.reportedFreqHz = 0;
        in.rigFreqMhz = 0.0;
        QCOMPARE(presenceFromInputs(in).freqHz, qint64(14100000));
    }

    // A received entry produces these mappings in the expected body: band 720 becomes 1, fec 5
    // becomes "LDPC_1_3", and text_format 2 becomes "LAT". The raw bytes become base64 "AQL/", the
    // timestamp becomes UTC received_at text, and origin is "rx".
    void receivedEntryBody()
    {
        LogEntry e;
        e.ts = 1700000000;
        e.from = "R1ABC";
        e.to = "UA3XYZ";
        e.text = "HELLO";
        e.raw_type = 0;
        e.dlg = 0;
        e.band = 720;
        e.speed = 3;
        e.fec = 5;
        e.text_format = 2;
        e.has_quality = true;
        e.snr_db = -7.5;
        e.ser = 0.25;
        e.message_id = idOf(0x08);
        e.has_message_id = true;
        e.raw_data = QByteArray("\x01\x02\xff", 3);
        e.station = parse(R"({"callsign":"UA3XYZ"})");
        PublishContext c;
        c.messageIdHex = "0102030405060708";
        c.stationId = "st-1";
        c.qthloc = "KO85";
        c.coord = "55.75,37.61";
        c.taskId = "task-9";  // a received entry never carries a task
        c.claimToken = "claim-9";
        QJsonObject body = buildPublishBody(e, c);
        // source_meta is checked separately and then removed, because this test fixes only its
        // text member.
        QVERIFY(body.value("source_meta").isObject());
        QCOMPARE(body.value("source_meta").toObject().value("text").toString(), QStringLiteral("HELLO"));
        body.remove("source_meta");
        // Besides station and station_id, the context's qthloc and coord are copied in. snr_db and
        // ser appear because has_quality is set.
        QCOMPARE(body, parse(R"({
            "src":"R1ABC","dst":"UA3XYZ","type":"text","dlg":"none","text_format":"LAT",
            "text":"HELLO","band":1,"speed":3,"fec":"LDPC_1_3","origin":"rx",
            "received_at":"2023-11-14 22:13:20+00:00","raw_data":"AQL/","meta":{},
            "protocol_message_id":"0102030405060708","station":{"callsign":"UA3XYZ"},
            "station_id":"st-1","snr_db":-7.5,"ser":0.25,"qthloc":"KO85",
            "coord":"55.75,37.61"})"));
    }

    // An outgoing entry with dlg 1 gives "req" and origin "tx". Its visibility comes from
    // srv_visibility, and outbox_id and claim_token come from the context.
    void sentEntryBody()
    {
        LogEntry e;
        e.ts = 1700000000;
        e.outgoing = true;
        e.from = "UA3XYZ";
        e.to = "*";
        e.text = "? SNR";
        e.raw_type = 2;
        e.dlg = 1;
        e.band = 12345;  // no modem band has this width
        e.speed = 1;
        e.fec = 200;     // unknown code: the table's default row (LDPC_1_3)
        e.message_id = idOf(0x09);
        e.has_message_id = true;
        e.raw_data = QByteArray("\x01", 1);
        e.srv_visibility = "private";
        PublishContext c;
        c.messageIdHex = "0102030405060709";
        c.qthloc = "KO85";
        c.taskId = "task-9";
        c.claimToken = "claim-9";
        // The expected body has no source_meta, station_id, coord, snr_db or ser, because
        // has_quality is false and the context leaves those members empty.
        QCOMPARE(buildPublishBody(e, c), parse(R"({
            "src":"UA3XYZ","dst":"*","type":"query","dlg":"req","text_format":"UTF8",
            "text":"? SNR","band":0,"speed":1,"fec":"LDPC_1_3","origin":"tx",
            "visibility":"private","outbox_id":"task-9","claim_token":"claim-9","meta":{},
            "protocol_message_id":"0102030405060709","qthloc":"KO85"})"));
        // Without a task and a visibility neither appears; an unmeasured ratio is left out.
        e.srv_visibility.clear();
        e.has_quality = true;
        e.snr_db = 3.0;
        e.ser = -1.0;
        // Only the message id and qthloc are set in this context. The other members are empty
        // strings.
        const QJsonObject plain = buildPublishBody(e, PublishContext{"0102030405060709", {}, "KO85", {}, {}, {}});
        QVERIFY(!plain.contains("visibility"));
        QVERIFY(!plain.contains("outbox_id"));
        QVERIFY(!plain.contains("claim_token"));
        // A negative ser counts as unmeasured and is left out. snr_db is still reported because
        // has_quality is set.
        QVERIFY(!plain.contains("ser"));
        QCOMPARE(plain.value("snr_db").toDouble(), 3.0);
    }
};

QTEST_GUILESS_MAIN(PublishRulesTest)
#include "test_publish_rules.moc"
