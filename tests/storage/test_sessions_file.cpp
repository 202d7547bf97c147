// Sessions file: schema 2 through the container, migration of older schemas, lenient
// reading, times with their offsets, identical re-saves, unreadable files kept aside and
// saves in the background: a burst is one write, and a log killed after its save loses nothing.
#include "background_saver.h"
#include "secure_config.h"
#include "session_json.h"
#include "session_log.h"
#include "support_test_clock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <cmath>
#include <cstdio>

namespace {

// Parses ISO 8601 text into a QDateTime that carries the text's own offset.
QDateTime isoTime(const char *text)
{
    return QDateTime::fromString(QLatin1String(text), Qt::ISODate);
}

// Writes the bytes exactly as given, with no secure_config wrapping, and replaces any existing
// file. The run aborts on failure, so a test never goes on without its input file.
void writePlainJson(const QString &path, const QByteArray &json)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(json) != json.size())
        qFatal("cannot write %s", qPrintable(path));
}

// Returns the raw bytes of the file, or an empty array when it cannot be opened.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A log with two sessions of one call, times in several offsets and every kind of field.
void fillSampleLog(SessionLog &log)
{
    log.startSession(QStringLiteral("R1ABC"));
    SessionMessage m;
    m.message_id = QStringLiteral("0123456789abcdef");
    m.from = QStringLiteral("UA3XYZ");
    m.to = QStringLiteral("R1ABC");
    m.text = QStringLiteral("? QTHLOC=KO85 OP=Иван");
    m.type = QStringLiteral("query");
    m.dlg = QStringLiteral("REQ");
    // The message keeps its +03:00 offset, and the saved text keeps it too.
    m.time = isoTime("2024-05-01T14:03:07+03:00");
    m.direction = QStringLiteral("outgoing");
    m.band = 1080;
    m.speed = 3;
    // A ser of 0.0625 lies within 0..1, so it counts as measured and is written.
    m.snr_db = -7.5;
    m.ser = 0.0625;
    m.report = {{QStringLiteral("QTHLOC"), QStringLiteral("KO85")},
                {QStringLiteral("OP"), QStringLiteral("Иван")}};
    m.raw_b64 = QByteArray::fromHex("00ff10203040");
    // The message's report also becomes the session's report, as the fixture's session report
    // shows.
    log.addMessage(QStringLiteral("R1ABC"), m);
    // This id goes to the session's message_ids, while the message keeps its own id.
    log.addMessageId(QStringLiteral("R1ABC"), QStringLiteral("fedcba9876543210"));
    QsoData qso;
    qso.band = 8;
    qso.snr_db = -7.5;
    qso.ser = 0.0625;
    qso.rst_sent = QStringLiteral("-75");
    qso.adif_band = QStringLiteral("20M");
    qso.freq_mhz = QStringLiteral("14.080000");
    qso.mode = QStringLiteral("MOVRA");
    qso.notes = QStringLiteral("two\nlines");
    // The QSO data goes to the active session. The completed status that follows closes that
    // session and stamps its end with the clock's present.
    log.setQsoData(QStringLiteral("R1ABC"), qso);
    log.setStatus(QStringLiteral("R1ABC"), QStringLiteral("completed"));
    // A second start opens a new active session: the fixture's second entry, with an empty end and
    // default QSO data.
    log.startSession(QStringLiteral("R1ABC"));
    log.addHistoryEntry({QStringLiteral("R1ABC"), isoTime("2024-05-01T11:00:00Z"),
                         QStringLiteral("establishing"), QString()});
    // History times keep their own offsets, Z and -04:30, when written back, as the fixture shows.
    log.addHistoryEntry({QStringLiteral("R1ABC"), isoTime("2024-05-01T11:05:00-04:30"),
                         QStringLiteral("end"), QStringLiteral("done")});
}

// The JSON a synchronous save of fillSampleLog writes with m_clock. Both starts and the first end
// are the clock's 11:30 UTC, written at +03:00 as 14:30. QSO fields that the sample leaves unset
// appear with their defaults, such as bits 4, speed 1 and snr_db -999.
const QByteArray kSampleFile = R"({
    "schema": 2,
    "history": [
        {"call": "R1ABC", "time": "2024-05-01T11:00:00Z", "kind": "establishing", "detail": ""},
        {"call": "R1ABC", "time": "2024-05-01T11:05:00-04:30", "kind": "end", "detail": "done"}
    ],
    "sessions": [
        {"call": "R1ABC", "started": "2024-05-01T14:30:00+03:00",
         "ended": "2024-05-01T14:30:00+03:00", "status": "completed",
         "report": {"OP": "Иван", "QTHLOC": "KO85"},
         "message_ids": ["fedcba9876543210"],
         "messages": [
             {"message_id": "0123456789abcdef", "from": "UA3XYZ", "to": "R1ABC",
              "text": "? QTHLOC=KO85 OP=Иван", "type": "query", "dlg": "REQ",
              "time": "2024-05-01T14:03:07+03:00", "direction": "outgoing",
              "band": 1080, "speed": 3, "snr_db": -7.5, "ser": 0.0625, "raw_b64": "AP8QIDBA",
              "report": {"OP": "Иван", "QTHLOC": "KO85"}}
         ],
         "qso": {"band": 8, "bits": 4, "speed": 1, "snr_db": -7.5, "ser": 0.0625,
                 "rst_sent": "-75", "rst_rcvd": "", "adif_band": "20M", "freq_mhz": "14.080000",
                 "mode": "MOVRA", "gridsquare": "", "tx_pwr": "", "operators": "", "distance": "",
                 "sig": "", "sig_info": "", "contest_id": "", "stx": "", "srx": "", "submode": "",
                 "stx_string": "", "srx_string": "", "notes": "two\nlines"}},
        {"call": "R1ABC", "started": "2024-05-01T14:30:00+03:00", "ended": "", "status": "active",
         "report": {}, "message_ids": [], "messages": [],
         "qso": {"band": 0, "bits": 4, "speed": 1, "snr_db": -999, "ser": 0,
                 "rst_sent": "", "rst_rcvd": "", "adif_band": "", "freq_mhz": "", "mode": "",
                 "gridsquare": "", "tx_pwr": "", "operators": "", "distance": "", "sig": "",
                 "sig_info": "", "contest_id": "", "stx": "", "srx": "", "submode": "",
                 "stx_string": "", "srx_string": "", "notes": ""}}
    ]
})";

// The number of contacts in a burst. The kill test expects this many sessions and this many
// history entries back.
const int kBurstContacts = 60;

// What the window does for a run of contacts: a change, then a save in the background, each
// time. The sessions are stamped with the clock's time.
void trackContactBurst(SessionLog &log)
{
    // Each contact asks for a save three times, so the burst makes 180 save requests that a
    // delayed saver must fold together.
    for (int i = 1; i <= kBurstContacts; ++i) {
        // The calls R1ABC to R60ABC are all distinct, so each start opens a session of its own.
        const QString call = QStringLiteral("R%1ABC").arg(i);
        log.startSession(call);
        log.saveSoon();
        SessionMessage m;
        m.text = QStringLiteral("Привет %1").arg(i);
        m.direction = QStringLiteral("incoming");
        m.time = isoTime("2024-05-01T14:03:07+03:00");
        m.report = {{QStringLiteral("QTHLOC"), QStringLiteral("KO85")}};
        log.addMessage(call, m);
        log.saveSoon();
        log.addHistoryEntry({call, isoTime("2024-05-01T11:00:00Z"), QStringLiteral("end"),
                             QString()});
        log.setStatus(call, QStringLiteral("completed"));
        log.saveSoon();
    }
}

// Gives the same zone and present as m_clock, so a log built with it stamps the same times as the
// fixture tests.
TestClock fixedClock()
{
    return TestClock{QTimeZone(3 * 3600), isoTime("2024-05-01T11:30:00Z")};
}

/* The child of the kill test: tracks the burst, says so, then waits to be killed. */
int trackBurstThenWait(const QString &file)
{
    TestClock clock = fixedClock();
    SessionLog log(file, clock.clock());
    trackContactBurst(log);
    // The line tells the parent that every save request has been made, and the flush pushes it
    // through the pipe at once.
    std::fputs("tracked\n", stdout);
    std::fflush(stdout);
    // Sleeps forever, so only the parent's kill ends the process.
    for (;;)
        QThread::sleep(1);
}

} // namespace

class TestSessionsFile : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // The fixed clock for tests that stamp times: 11:30 UTC, shown at +3.
    TestClock m_clock{QTimeZone(3 * 3600), isoTime("2024-05-01T11:30:00Z")};

    // Every test file lives in the temporary folder, which is removed when the test object goes.
    QString path(const char *name) const { return m_dir.filePath(QLatin1String(name)); }

    // The file content of the contact burst as a synchronous save writes it.
    QJsonObject burstSavedAtOnce()
    {
        // Builds the reference for the background tests. The same burst, on the same fixed clock,
        // is saved synchronously and read back as decrypted JSON, so results are compared as JSON
        // and not as encrypted bytes.
        const QString file = path("burst-at-once.json");
        TestClock clock = fixedClock();
        SessionLog log(file, clock.clock());
        trackContactBurst(log);
        // Without this reference file every background comparison would be meaningless, so the run
        // stops.
        if (!log.save())
            qFatal("cannot write %s", qPrintable(file));
        return secure_config::readJson(file);
    }

private slots:
    void initTestCase()
    {
        // QTemporaryDir is invalid when it cannot create its folder, and every file below lives in
        // that folder.
        QVERIFY(m_dir.isValid());
        // The user name and the XDG data and config folders are set to test values inside the
        // temporary folder before any log is built. Anything that reads them sees the same values
        // on every run.
        qputenv("USERNAME", "sessions-tester");
        qputenv("XDG_DATA_HOME", m_dir.filePath(QStringLiteral("data")).toUtf8());
        qputenv("XDG_CONFIG_HOME", m_dir.filePath(QStringLiteral("config")).toUtf8());
    }

    void savedLogReloadsAndResavesIdentically()
    {
        const QString file = path("roundtrip.json");
        SessionLog first(file, m_clock.clock());
        fillSampleLog(first);
        // save writes through secure_config, so the file on disk is encrypted, and readJson is
        // needed to compare its content.
        QVERIFY(first.save());
        QVERIFY(secure_config::isEncrypted(file));
        const QJsonObject written = secure_config::readJson(file);
        QCOMPARE(written.value(QStringLiteral("schema")).toInt(), 2);

        // The second log is built without a clock, yet it gets the times the first one stamped,
        // offsets included, from the file.
        SessionLog second(file);
        QVERIFY(second.load());
        QCOMPARE(second.sessionCount(), 2);
        const Session &s = second.sessionAt(0);
        QCOMPARE(s.messages.size(), 1);
        const SessionMessage &m = s.messages.at(0);
        QCOMPARE(m.speed, 3); // schema 2: no migration
        QCOMPARE(m.raw_b64, QByteArray::fromHex("00ff10203040"));
        QCOMPARE(m.report.value(QStringLiteral("OP")), QStringLiteral("Иван"));
        QCOMPARE(s.message_ids, QStringList{QStringLiteral("fedcba9876543210")});
        QCOMPARE(s.qso.notes, QStringLiteral("two\nlines"));
        QCOMPARE(s.status, QStringLiteral("completed"));
        QVERIFY(!second.sessionAt(1).ended.isValid());
        QCOMPARE(second.sessionAt(1).started, m_clock.now);
        QCOMPARE(second.sessionAt(1).started.offsetFromUtc(), 3 * 3600); // stamped in the zone
        QCOMPARE(second.history().size(), 2);

        // A re-save is compared as decrypted JSON, since the encrypted bytes differ on every save.
        const QByteArray firstBytes = fileBytes(file);
        QVERIFY(second.save());
        QCOMPARE(secure_config::readJson(file), written);
        QVERIFY(fileBytes(file) != firstBytes); // fresh salt and nonce
    }

    // Pins every key and value type of the file, so reshaping the writers cannot change it.
    void savedFileMatchesFixture()
    {
        const QString file = path("fixture.json");
        SessionLog log(file, m_clock.clock());
        fillSampleLog(log);
        QVERIFY(log.save());
        const QJsonObject written = secure_config::readJson(file);
        // QJsonObject equality ignores key order, so the fixture may list keys in any order. A
        // member that is missing, extra or of a different kind fails the test.
        QCOMPARE(written, QJsonDocument::fromJson(kSampleFile).object());
    }

    void timesKeepTheirOffsets_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QString>("written");
        // Each row holds the stored text, the offset in seconds it must load with (+03:00 is
        // 10800, -04:30 is -16200) and the text a save writes back. +00:00 comes back as Z, and
        // milliseconds are dropped.
        QTest::newRow("east") << "2024-05-01T14:03:07+03:00" << 10800 << "2024-05-01T14:03:07+03:00";
        QTest::newRow("west with minutes")
            << "2024-05-01T14:03:07-04:30" << -16200 << "2024-05-01T14:03:07-04:30";
        QTest::newRow("utc") << "2024-05-01T14:03:07Z" << 0 << "2024-05-01T14:03:07Z";
        QTest::newRow("zero offset") << "2024-05-01T14:03:07+00:00" << 0 << "2024-05-01T14:03:07Z";
        QTest::newRow("fraction dropped")
            << "2024-05-01T14:03:07.250+03:00" << 10800 << "2024-05-01T14:03:07+03:00";
    }

    void timesKeepTheirOffsets()
    {
        QFETCH(QString, stored);
        QFETCH(int, offset);
        QFETCH(QString, written);
        const QString file = path("times.json");
        // A minimal schema-2 file with one session and one history entry sharing the same time
        // text, written through secure_config as a save would write it.
        const QJsonObject root{
            {QStringLiteral("schema"), 2},
            {QStringLiteral("sessions"), QJsonArray{QJsonObject{{QStringLiteral("started"), stored},
                                                                {QStringLiteral("ended"), QString()}}}},
            {QStringLiteral("history"), QJsonArray{QJsonObject{{QStringLiteral("time"), stored}}}}};
        QVERIFY(secure_config::writeJson(file, root));

        SessionLog log(file);
        QVERIFY(log.load());
        const QDateTime started = log.sessionAt(0).started;
        // With milliseconds removed, the instant is 14:03:07 local minus the offset. At +03:00
        // that is 11:03:07 UTC, which equals 14:03:07Z minus 10800 s.
        QCOMPARE(started.addMSecs(-started.time().msec()), isoTime("2024-05-01T14:03:07Z").addSecs(-offset));
        QCOMPARE(started.offsetFromUtc(), offset);
        // An empty ended text loads as no end time and is saved back as empty text.
        QVERIFY(!log.sessionAt(0).ended.isValid());
        QCOMPARE(log.history().at(0).time, started);

        QVERIFY(log.save());
        const QJsonObject back = secure_config::readJson(file);
        const QJsonObject session = back.value(QStringLiteral("sessions")).toArray().at(0).toObject();
        QCOMPARE(session.value(QStringLiteral("started")).toString(), written);
        QCOMPARE(session.value(QStringLiteral("ended")).toString(), QString());
        QCOMPARE(back.value(QStringLiteral("history")).toArray().at(0).toObject()
                     .value(QStringLiteral("time")).toString(), written);
    }

    void olderSchemasRaiseSentSpeeds_data()
    {
        QTest::addColumn<QByteArray>("schemaMember");
        QTest::addColumn<int>("outgoingSpeed");
        QTest::addColumn<int>("incomingSpeed");
        QTest::addColumn<int>("outgoingWithoutSpeed");
        QTest::addColumn<int>("qsoSpeed");
        // The columns give the loaded speed for an outgoing message stored with 2, an incoming one
        // stored with 2, an outgoing one with no speed, and the QSO stored with 0. Without a
        // whole-number schema of 2 or more, outgoing and QSO speeds go up by one. From schema 2
        // on, values load as stored.
        QTest::newRow("schema 1") << QByteArray("\"schema\": 1,") << 3 << 2 << 1 << 1;
        QTest::newRow("no schema") << QByteArray() << 3 << 2 << 1 << 1;
        QTest::newRow("fractional schema") << QByteArray("\"schema\": 2.5,") << 3 << 2 << 1 << 1;
        QTest::newRow("schema 2") << QByteArray("\"schema\": 2,") << 2 << 2 << 0 << 0;
        QTest::newRow("schema 3") << QByteArray("\"schema\": 3,") << 2 << 2 << 0 << 0;
    }

    void olderSchemasRaiseSentSpeeds()
    {
        QFETCH(QByteArray, schemaMember);
        QFETCH(int, outgoingSpeed);
        QFETCH(int, incomingSpeed);
        QFETCH(int, outgoingWithoutSpeed);
        QFETCH(int, qsoSpeed);
        const QString file = path("old.json");
        // The schema member, if any, is spliced in front of the same body, so only the schema
        // differs between rows.
        writePlainJson(file, "{" + schemaMember + R"( "sessions": [{
            "call": "R1ABC", "status": "completed", "qso": {"speed": 0},
            "messages": [
                {"direction": "outgoing", "speed": 2},
                {"direction": "incoming", "speed": 2},
                {"direction": "outgoing"},
                {"direction": "Outgoing", "speed": 2}
            ]}], "history": []})");
        SessionLog log(file);
        QVERIFY(log.load());
        const Session &s = log.sessionAt(0);
        QCOMPARE(s.messages.at(0).speed, outgoingSpeed);
        QCOMPARE(s.messages.at(1).speed, incomingSpeed);
        QCOMPARE(s.messages.at(2).speed, outgoingWithoutSpeed);
        // Direction is matched case-sensitively, so Outgoing is never raised in any schema.
        QCOMPARE(s.messages.at(3).speed, 2);
        QCOMPARE(s.qso.speed, qsoSpeed);

        // The next save writes schema 2, so a second load raises nothing more.
        QVERIFY(log.save());
        SessionLog again(file);
        QVERIFY(again.load());
        QCOMPARE(again.sessionAt(0).messages.at(0).speed, outgoingSpeed);
    }

    void mistypedMembersTakeDefaults()
    {
        const QString file = path("types.json");
        // Every member here has the wrong type. Loading goes on and gives each one its default
        // instead of failing.
        writePlainJson(file, R"({"schema": 2, "sessions": [
            {"call": 5, "started": "not a time", "report": {"PWR": 10, "QTH": "Moscow"},
             "message_ids": ["0123456789abcdef", 7], "qso": "none",
             "messages": [{"band": 1080.5, "speed": "3", "snr_db": "x", "raw_b64": "AQ=D",
                           "report": [], "time": 12}, 3]},
            "not an object"],
            "history": [{"call": "R1ABC", "kind": "end", "detail": null}]})");
        SessionLog log(file);
        QVERIFY(log.load());
        // The non-object second session still counts as an empty session, and the non-object
        // message 3 still counts as a message.
        QCOMPARE(log.sessionCount(), 2);
        const Session &s = log.sessionAt(0);
        QVERIFY(s.call.isEmpty());
        QVERIFY(!s.started.isValid());
        // Non-string report values become empty text while string values are kept. The same holds
        // for message_ids.
        const SessionReport report{{QStringLiteral("PWR"), QString()},
                                   {QStringLiteral("QTH"), QStringLiteral("Moscow")}};
        QCOMPARE(s.report, report);
        QCOMPARE(s.message_ids, QStringList({QStringLiteral("0123456789abcdef"), QString()}));
        // A qso that is not an object gives default QSO data: bits 4, speed 1, snr_db -999.
        QCOMPARE(s.qso.bits, 4);
        QCOMPARE(s.qso.speed, 1);
        QCOMPARE(s.qso.snr_db, -999.0);
        QCOMPARE(s.messages.size(), 2);
        const SessionMessage &m = s.messages.at(0);
        // A fractional band and a string speed are not read as numbers, so both become 0. A
        // malformed base64 text gives no bytes.
        QCOMPARE(m.band, 0);
        QCOMPARE(m.speed, 0);
        QCOMPARE(m.snr_db, -999.0);
        QVERIFY(m.raw_b64.isEmpty());
        QVERIFY(m.report.isEmpty());
        QVERIFY(!m.time.isValid());
        QCOMPARE(log.sessionAt(1).status, QString());
        QCOMPARE(log.history().size(), 1);
        // A null detail reads as empty text, and the history entry without a time still loads.
        QCOMPARE(log.history().at(0).detail, QString());
    }

    // A ratio that was not measured is left out of messages and QSO data and reads back as
    // not measured; a measured one travels unchanged.
    void serIsWrittenOnlyWhenMeasured_data()
    {
        QTest::addColumn<double>("ser");
        QTest::addColumn<bool>("written");
        QTest::addColumn<double>("readBack");
        // 0 and 0.0625 count as measured and are written as given. -1, 1.5 and NaN are all left
        // out and read back as -1.
        QTest::newRow("not measured") << -1.0 << false << -1.0;
        QTest::newRow("beyond a ratio") << 1.5 << false << -1.0;
        QTest::newRow("nan") << std::nan("") << false << -1.0;
        QTest::newRow("measured") << 0.0625 << true << 0.0625;
        QTest::newRow("no errors") << 0.0 << true << 0.0;
    }

    void serIsWrittenOnlyWhenMeasured()
    {
        QFETCH(double, ser);
        QFETCH(bool, written);
        QFETCH(double, readBack);
        SessionMessage m;
        m.ser = ser;
        // Checks the JSON helpers directly, with no file, for both the message writer and the QSO
        // writer.
        const QJsonObject message = sessionMessageToJson(m);
        QCOMPARE(message.contains(QStringLiteral("ser")), written);
        QCOMPARE(sessionMessageFromJson(message).ser, readBack);
        QsoData qso;
        qso.ser = ser;
        const QJsonObject qsoJson = qsoDataToJson(qso);
        QCOMPARE(qsoJson.contains(QStringLiteral("ser")), written);
        QCOMPARE(qsoDataFromJson(qsoJson).ser, readBack);
    }

    void storedSerReadsAsBefore()
    {
        const QString file = path("ser.json");
        // A stored 0.25 loads as it is. -1, a missing member and a string all read as -1.
        writePlainJson(file, R"({"schema": 2, "sessions": [
            {"call": "R1ABC", "messages": [{"ser": 0.25}], "qso": {"ser": 0.25}},
            {"call": "R2ABC", "messages": [{"ser": -1}, {}], "qso": {"ser": "x"}}]})");
        SessionLog log(file);
        QVERIFY(log.load());
        QCOMPARE(log.sessionCount(), 2);
        QCOMPARE(log.sessionAt(0).messages.at(0).ser, 0.25);
        QCOMPARE(log.sessionAt(0).qso.ser, 0.25);
        QCOMPARE(log.sessionAt(1).messages.at(0).ser, -1.0);
        QCOMPARE(log.sessionAt(1).messages.at(1).ser, -1.0);
        QCOMPARE(log.sessionAt(1).qso.ser, -1.0);
    }

    void emptyOrMissingFileLeavesTheLogAlone()
    {
        const QString file = path("empty.json");
        // An empty object fails to load, and the session started beforehand stays untouched.
        writePlainJson(file, "{}");
        SessionLog log(file);
        log.startSession(QStringLiteral("R1ABC"));
        QVERIFY(!log.load());
        QCOMPARE(log.sessionCount(), 1);

        // A missing file also fails to load and adds nothing.
        SessionLog missing(path("absent.json"));
        QVERIFY(!missing.load());
        QCOMPARE(missing.sessionCount(), 0);
    }

    void unreadableFileIsKeptAsideBeforeSaving_data()
    {
        QTest::addColumn<bool>("inBackground");
        QTest::newRow("at once") << false;
        QTest::newRow("in the background") << true;
    }

    void unreadableFileIsKeptAsideBeforeSaving()
    {
        QFETCH(bool, inBackground);
        // Each data row gets its own folder, so the set-aside copies of the two rows are counted
        // apart.
        const QString folder = m_dir.filePath(QStringLiteral("aside-") + QTest::currentDataTag());
        QVERIFY(QDir().mkpath(folder));
        const QString file = folder + QStringLiteral("/movra-sessions.json");
        // Bytes that secure_config cannot read back, which makes it log a warning starting with
        // its name.
        const QByteArray damaged = QByteArray("MOVRAENC1") + QByteArray(60, '\x5a');
        writePlainJson(file, damaged);

        SessionLog log(file);
        // ignoreMessage hides the expected warning and also fails the test if that warning never
        // comes.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^secure_config: ")));
        QVERIFY(!log.load());
        // Set aside by the load itself, and told where, before anything is written.
        QVERIFY(!QFileInfo::exists(file));
        // There is a single note. It names the original path and where the bytes went, and that
        // copy still holds them unchanged.
        QCOMPARE(log.loadNotes().size(), 1);
        QCOMPARE(log.loadNotes().at(0).kind, StoredFileNote::Kind::SetAside);
        QCOMPARE(log.loadNotes().at(0).path, file);
        QCOMPARE(fileBytes(log.loadNotes().at(0).asidePath), damaged);
        log.startSession(QStringLiteral("R1ABC"));
        // Both save paths must leave exactly one set-aside copy. The load already moved the
        // damaged file, so each save creates the file fresh.
        if (inBackground) {
            log.saveSoon();
            log.saveSoon(); // kept aside once, not again
            log.waitUntilSaved();
        } else {
            QVERIFY(log.save());
        }

        // The copy is found by a name pattern, because its suffix after unreadable- is not fixed
        // here.
        const QStringList aside = QDir(folder).entryList(
            {QStringLiteral("movra-sessions.json.unreadable-*")}, QDir::Files);
        QCOMPARE(aside.size(), 1);
        QCOMPARE(fileBytes(folder + QLatin1Char('/') + aside.at(0)), damaged);
        SessionLog reloaded(file);
        QVERIFY(reloaded.load());
        QCOMPARE(reloaded.sessionAt(0).call, QStringLiteral("R1ABC"));
    }

    // A list member of another type is not an empty list: the file is kept, not replaced.
    void mistypedListIsKeptAsideBeforeSaving_data()
    {
        QTest::addColumn<QByteArray>("stored");
        // Each row has sessions or history present but not as a list.
        QTest::newRow("sessions as object")
            << QByteArray(R"({"schema": 2, "sessions": {"call": "R1ABC"}, "history": []})");
        QTest::newRow("sessions as text") << QByteArray(R"({"schema": 2, "sessions": "R1ABC"})");
        QTest::newRow("history as object")
            << QByteArray(R"({"schema": 2, "sessions": [], "history": {"call": "R1ABC"}})");
    }

    void mistypedListIsKeptAsideBeforeSaving()
    {
        QFETCH(QByteArray, stored);
        const QString folder = m_dir.filePath(QStringLiteral("mistyped-") + QTest::currentDataTag());
        QVERIFY(QDir().mkpath(folder));
        const QString file = folder + QStringLiteral("/movra-sessions.json");
        writePlainJson(file, stored);

        SessionLog log(file);
        log.startSession(QStringLiteral("UA3XYZ"));
        // The load refuses the file instead of reading a wrong-typed list as an empty one.
        QVERIFY(!log.load());
        QCOMPARE(log.sessionCount(), 1); // left as it was, as for an unreadable file
        // After the saves, one copy named with the unreadable- suffix holds the original bytes,
        // and the file holds the log.
        QVERIFY(log.save());
        QVERIFY(log.save()); // kept aside once, not again

        const QStringList aside = QDir(folder).entryList(
            {QStringLiteral("movra-sessions.json.unreadable-*")}, QDir::Files);
        QCOMPARE(aside.size(), 1);
        QCOMPARE(fileBytes(folder + QLatin1Char('/') + aside.at(0)), stored);
        SessionLog reloaded(file);
        QVERIFY(reloaded.load());
        QCOMPARE(reloaded.sessionAt(0).call, QStringLiteral("UA3XYZ"));
    }

    // Saves asked for during a burst of changes become one background write, made a moment
    // later, whose content is what a synchronous save of the same log writes.
    void burstOfSavesIsOneBackgroundWrite()
    {
        const QJsonObject expected = burstSavedAtOnce();
        // The saver is passed in, so its carriedOutWrites count shows how many writes reached the
        // disk.
        BackgroundSaver saver;
        const QString file = path("burst-background.json");
        TestClock clock = fixedClock();
        SessionLog log(file, clock.clock(), &saver);
        log.setSaveDelay(std::chrono::seconds(30)); // the burst is surely inside it
        trackContactBurst(log);
        // With a 30-second delay, nothing is on disk yet right after the 180 requests.
        QVERIFY(!QFile::exists(file));
        // After waitUntilSaved, one write has covered all 180 requests, and its content equals the
        // synchronous save.
        log.waitUntilSaved();
        QCOMPARE(saver.carriedOutWrites(), 1);
        QCOMPARE(secure_config::readJson(file), expected);
    }

    // Without any wait the burst still reaches the disk by itself, soon after it ends.
    void backgroundSaveLandsByItself()
    {
        const QJsonObject expected = burstSavedAtOnce();
        const QString file = path("burst-by-itself.json");
        TestClock clock = fixedClock();
        // No saver is passed in and no delay is set here.
        SessionLog log(file, clock.clock());
        trackContactBurst(log);
        // QTRY polls and runs the event loop for up to 60 s until the file's decrypted JSON
        // matches the reference.
        QTRY_COMPARE_WITH_TIMEOUT(secure_config::readJson(file), expected, 60000);
    }

    // The sample log written in the background equals the pinned synchronous file.
    void backgroundSaveWritesTheSameFile()
    {
        const QString file = path("sample-background.json");
        SessionLog log(file, m_clock.clock());
        fillSampleLog(log);
        // The pinned fixture also holds for a single background save followed by a wait.
        log.saveSoon();
        log.waitUntilSaved();
        QCOMPARE(secure_config::readJson(file), QJsonDocument::fromJson(kSampleFile).object());
    }

    // A reader of the file never gets what was there before a save still waiting.
    void loadSeesAWaitingSave()
    {
        BackgroundSaver saver;
        const QString file = path("waiting.json");
        SessionLog writer(file, m_clock.clock(), &saver);
        writer.setSaveDelay(std::chrono::seconds(30));
        writer.startSession(QStringLiteral("UA3XYZ"));
        writer.saveSoon();

        // The reader shares the saver, and the write is still 30 seconds off. Its load must get
        // the waiting content, since nothing has reached the file yet.
        SessionLog reader(file, m_clock.clock(), &saver);
        QVERIFY(reader.load());
        QCOMPARE(reader.sessionCount(), 1);
        QCOMPARE(reader.sessionAt(0).call, QStringLiteral("UA3XYZ"));
    }

    // A save still waiting when the saver goes (the program quitting) is carried out, also
    // when the log itself went first.
    void waitingSaveIsWrittenWhenTheSaverStops()
    {
        const QJsonObject expected = burstSavedAtOnce();
        const QString file = path("quitting.json");
        {
            BackgroundSaver saver;
            TestClock clock = fixedClock();
            SessionLog log(file, clock.clock(), &saver);
            log.setSaveDelay(std::chrono::seconds(30));
            trackContactBurst(log);
        }
        QCOMPARE(secure_config::readJson(file), expected);
    }

    // A station killed right after its burst reached the disk, without any flush of its own:
    // the file holds every contact.
    void killedLogLeavesEveryContact()
    {
        const QJsonObject expected = burstSavedAtOnce();
        const QString file = path("killed.json");
        QProcess child;
        // Runs this same test binary as the child, which main sends straight to
        // trackBurstThenWait.
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--track-burst"), file});
        QVERIFY(child.waitForStarted(30000));
        QByteArray said;
        // Collects output until the child says tracked, or stops if it has exited early. The next
        // check then reports that with the child's error output.
        QTRY_VERIFY_WITH_TIMEOUT((said += child.readAllStandardOutput()).contains("tracked")
                                     || child.state() != QProcess::Running,
                                 60000);
        QVERIFY2(child.state() == QProcess::Running, child.readAllStandardError().constData());
        // Waits, with the child still running, until the background write has reached the disk.
        QTRY_COMPARE_WITH_TIMEOUT(secure_config::readJson(file), expected, 60000);
        child.kill(); // SIGKILL: no exit handlers run
        QVERIFY(child.waitForFinished(30000));

        SessionLog reloaded(file);
        QVERIFY(reloaded.load());
        // All 60 contacts and their history entries are in the file the killed process left.
        QCOMPARE(reloaded.sessionCount(), kBurstContacts);
        QCOMPARE(reloaded.history().size(), kBurstContacts);
    }
};

// Written out by hand instead of QTEST_MAIN, so that the child mode is checked first. The macro
// records the source path QTest uses to look up test data.
int main(int argc, char **argv)
{
    // The child mode is checked before QCoreApplication is built, so the child skips the test run
    // entirely. Any other arguments go to QTest.
    if (argc == 3 && qstrcmp(argv[1], "--track-burst") == 0)
        return trackBurstThenWait(QString::fromLocal8Bit(argv[2]));
    QCoreApplication app(argc, argv);
    TestSessionsFile test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "test_sessions_file.moc"
