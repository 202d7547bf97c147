// LogEntry: defaults, the full and publish JSON forms against fixtures, lenient reading,
// metadata rendering and the record crossing threads through a queued signal.
#include "log_entry.h"
#include "log_entry_json.h"
#include "meta_json.h"
#include "support_log_entries.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include <cmath>
#include <limits>

using movra::LogEntry;

namespace {

QJsonObject parseObject(const char *json)
{
    // Zero-initialised, so error.error is NoError unless fromJson reports a problem.
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(json), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        qFatal("bad fixture: %s", json);
    return doc.object();
}

QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    // Each value is cast to char, so 0x80 to 0xFF give the high bytes the metadata rows need.
    for (int v : values)
        out.append(char(v));
    return out;
}

LogEntry readEntry(const QJsonObject &object)
{
    LogEntry entry;
    // Every row in this file expects logEntryFromJson to accept its input, however odd. A false
    // return aborts the run.
    if (!movra::logEntryFromJson(object, entry))
        qFatal("logEntryFromJson returned false");
    return entry;
}

// Members absent here (srv_visibility, station, raw_data, message_id, meta, meta_raw) are not
// written for a default entry. Note that speed defaults to 1 and dlg to -1.
const char *kDefaultFullForm = R"({
    "ts": 0, "direction": "incoming", "from": "", "to": "", "env_from": "", "env_to": "",
    "text": "", "text_len": 0, "frame_len": 0, "type": "", "raw_type": 0, "dlg": -1,
    "addr_type": 0, "band": 0, "bits": 0, "speed": 1, "fec": 0, "text_format": 0,
    "has_quality": false, "snr_db": 0, "ser": 0,
    "aborted": false, "awaits_reply": false, "srv_sent": false
})";

// text_len 9 counts UTF-16 units of "Привет 73": six Cyrillic letters, a space and two digits.
// raw_data holds the bytes 16, 32, 48, 64 and 80, as the base64 rows show.
const char *kSampleFullForm = R"({
    "ts": 1789419601, "direction": "incoming",
    "from": "R1ABC", "to": "UA3XYZ", "env_from": "R1ABC/P", "env_to": "*",
    "text": "Привет 73", "text_len": 9, "frame_len": 5, "type": "text",
    "raw_type": 0, "dlg": 1, "addr_type": 0, "band": 1080, "bits": 4, "speed": 3, "fec": 5,
    "text_format": 1, "has_quality": true, "snr_db": -4.5, "ser": 0.125,
    "aborted": false, "awaits_reply": true, "srv_sent": true, "srv_visibility": "public",
    "station": {"callsign": "UA3XYZ", "freq_hz": 14080000},
    "raw_data": "ECAwQFA=",
    "message_id": "0123456789abcdef",
    "meta": {
        "meta-0x01": 300, "meta-0x02": 8, "meta-0x04": {"mode": 1, "submode": 2},
        "meta-0x0A": {"lat_e6": 56250000, "lon_e6": -39515248}, "meta-0x0D": "0xBEEF"
    },
    "meta_raw": "AQKsAgIBCAQCAQIKCANaTpD9pQuQDQK+7w=="
})";

// The full form minus aborted, awaits_reply, srv_sent, srv_visibility and raw_data. meta and
// meta_raw are still included.
const char *kSamplePublishForm = R"({
    "ts": 1789419601, "direction": "incoming",
    "from": "R1ABC", "to": "UA3XYZ", "env_from": "R1ABC/P", "env_to": "*",
    "text": "Привет 73", "text_len": 9, "frame_len": 5, "type": "text",
    "raw_type": 0, "dlg": 1, "addr_type": 0, "band": 1080, "bits": 4, "speed": 3, "fec": 5,
    "text_format": 1, "has_quality": true, "snr_db": -4.5, "ser": 0.125,
    "station": {"callsign": "UA3XYZ", "freq_hz": 14080000},
    "message_id": "0123456789abcdef",
    "meta": {
        "meta-0x01": 300, "meta-0x02": 8, "meta-0x04": {"mode": 1, "submode": 2},
        "meta-0x0A": {"lat_e6": 56250000, "lon_e6": -39515248}, "meta-0x0D": "0xBEEF"
    },
    "meta_raw": "AQKsAgIBCAQCAQIKCANaTpD9pQuQDQK+7w=="
})";

// Moved to the worker thread, so send emits entryReady from there.
class EntrySender : public QObject
{
    Q_OBJECT
public:
    void send(const LogEntry &entry) { emit entryReady(entry); }
signals:
    void entryReady(const movra::LogEntry &entry);
};

// Stays on the test's main thread. receivedOn records which thread actually ran the slot.
class EntryReceiver : public QObject
{
    Q_OBJECT
public:
    LogEntry received;
    QThread *receivedOn = nullptr;
public slots:
    void take(const movra::LogEntry &entry)
    {
        received = entry;
        receivedOn = QThread::currentThread();
    }
};

} // namespace

class TestLogEntry : public QObject
{
    Q_OBJECT

private slots:
    void defaultEntryWritesDefaultFullForm()
    {
        QCOMPARE(movra::logEntryToJson(LogEntry()), parseObject(kDefaultFullForm));
    }

    void emptyObjectReadsAsDefaultsWithSpeedZero()
    {
        LogEntry expected;
        // A missing speed reads as 0, although a default entry writes 1, so the expected entry
        // cannot be a plain LogEntry().
        expected.speed = 0;
        expected.ser = -1.0; // no ratio stored: not measured
        QVERIFY(sameLogEntry(readEntry(QJsonObject()), expected));
    }

    void fullFormMatchesFixture()
    {
        QCOMPARE(movra::logEntryToJson(fullLogEntry()), parseObject(kSampleFullForm));
    }

    void publishFormMatchesFixture()
    {
        QCOMPARE(movra::logEntryToPublishJson(fullLogEntry()), parseObject(kSamplePublishForm));
    }

    void fullFormReadsBackEqual()
    {
        LogEntry outgoing = fullLogEntry();
        outgoing.outgoing = true;
        outgoing.aborted = true;
        for (const LogEntry &original : {fullLogEntry(), outgoing}) {
            // The default, indented toJson is used, so reading does not depend on the compact
            // form.
            const QByteArray text = QJsonDocument(movra::logEntryToJson(original)).toJson();
            const LogEntry back = readEntry(QJsonDocument::fromJson(text).object());
            LogEntry expected = original; // meta_fields now hold the rendered records
            expected.meta_fields = back.meta_fields;
            QVERIFY(sameLogEntry(back, expected));
            // meta-0x04 renders as an object, which is kept as its compact JSON text with sorted
            // keys.
            QCOMPARE(back.meta_fields.value(QStringLiteral("meta-0x04")),
                     QStringLiteral("{\"mode\":1,\"submode\":2}"));
        }
    }

    void textOutsideBasicPlaneCountsUtf16Units()
    {
        LogEntry entry;
        // One character outside the basic plane is two UTF-16 units, so text_len must be 2, not 1.
        entry.text = QString::fromUcs4(U"\U0001F4E1");
        const QJsonObject json = movra::logEntryToJson(entry);
        QCOMPARE(json.value(QStringLiteral("text_len")).toInt(), 2);
        QCOMPARE(readEntry(json).text, entry.text);
    }

    void directionIsCaseSensitive_data()
    {
        QTest::addColumn<QJsonValue>("direction");
        QTest::addColumn<bool>("outgoing");
        QTest::newRow("outgoing") << QJsonValue(QStringLiteral("outgoing")) << true;
        // Only the exact lower-case string marks an entry outgoing. Any other string or type reads
        // as incoming.
        QTest::newRow("other case") << QJsonValue(QStringLiteral("Outgoing")) << false;
        QTest::newRow("incoming") << QJsonValue(QStringLiteral("incoming")) << false;
        QTest::newRow("not a string") << QJsonValue(true) << false;
    }

    void directionIsCaseSensitive()
    {
        QFETCH(QJsonValue, direction);
        QFETCH(bool, outgoing);
        QCOMPARE(readEntry(QJsonObject{{QStringLiteral("direction"), direction}}).outgoing,
                 outgoing);
    }

    void messageIdNeedsExactlySixteenDigits_data()
    {
        QTest::addColumn<QJsonValue>("stored");
        QTest::addColumn<QString>("written"); // empty: no id
        // Letter case and separator characters are ignored, but the digits must number exactly 16.
        // The id is then written in lower case, so 14, 15, 17 and 18 digits all leave no id.
        const QString id = QStringLiteral("0123456789abcdef");
        QTest::newRow("lower case") << QJsonValue(id) << id;
        QTest::newRow("upper case") << QJsonValue(QStringLiteral("0123456789ABCDEF")) << id;
        QTest::newRow("separators") << QJsonValue(QStringLiteral("01:23:45:67-89 ab.cd_ef")) << id;
        QTest::newRow("14 digits") << QJsonValue(QStringLiteral("0123456789abcd")) << QString();
        QTest::newRow("18 digits") << QJsonValue(QStringLiteral("0123456789abcdef01")) << QString();
        QTest::newRow("15 digits, odd") << QJsonValue(QStringLiteral("123456789abcdef")) << QString();
        QTest::newRow("17 digits, odd") << QJsonValue(QStringLiteral("0123456789abcdef0")) << QString();
        QTest::newRow("empty") << QJsonValue(QString()) << QString();
        QTest::newRow("number") << QJsonValue(1234) << QString();
    }

    void messageIdNeedsExactlySixteenDigits()
    {
        QFETCH(QJsonValue, stored);
        QFETCH(QString, written);
        const LogEntry entry = readEntry(QJsonObject{{QStringLiteral("message_id"), stored}});
        QCOMPARE(entry.has_message_id, !written.isEmpty());
        const QJsonObject json = movra::logEntryToJson(entry);
        QCOMPARE(json.contains(QStringLiteral("message_id")), !written.isEmpty());
        if (!written.isEmpty())
            QCOMPARE(json.value(QStringLiteral("message_id")).toString(), written);
    }

    void numbersOutsideTheirRangeTakeDefaults_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("stored");
        QTest::addColumn<double>("expected");
        const double inf = std::numeric_limits<double>::infinity();
        // ts drops its fraction toward zero: 12.9 gives 12 and -12.9 gives -12. Values beyond
        // qint64, infinities and strings fall back to 0.
        QTest::newRow("ts fraction") << "ts" << QJsonValue(12.9) << 12.0;
        QTest::newRow("negative ts fraction") << "ts" << QJsonValue(-12.9) << -12.0;
        QTest::newRow("ts huge") << "ts" << QJsonValue(1e300) << 0.0;
        QTest::newRow("ts infinite") << "ts" << QJsonValue(inf) << 0.0;
        QTest::newRow("ts text") << "ts" << QJsonValue(QStringLiteral("5")) << 0.0;
        // Unlike ts, dlg takes no fractional or over-wide value and falls back to -1.
        QTest::newRow("dlg fraction") << "dlg" << QJsonValue(2.5) << -1.0;
        QTest::newRow("dlg beyond 32 bits") << "dlg" << QJsonValue(3e9) << -1.0;
        // 258 is 0x102, and only its low byte, 2, is kept.
        QTest::newRow("raw_type low byte") << "raw_type" << QJsonValue(258) << 2.0;
        QTest::newRow("speed text") << "speed" << QJsonValue(QStringLiteral("3")) << 0.0;
        QTest::newRow("band whole") << "band" << QJsonValue(1980.0) << 1980.0;
        QTest::newRow("snr infinite") << "snr_db" << QJsonValue(-inf) << 0.0;
        QTest::newRow("snr nan") << "snr_db" << QJsonValue(std::nan("")) << 0.0;
        // Any ser that is not a number in the range 0 to 1 reads as -1, the unmeasured marker.
        QTest::newRow("ser bool") << "ser" << QJsonValue(true) << -1.0;
        QTest::newRow("ser stored before") << "ser" << QJsonValue(0.25) << 0.25;
        QTest::newRow("ser unmeasured marker") << "ser" << QJsonValue(-1) << -1.0;
        QTest::newRow("ser above one") << "ser" << QJsonValue(1.5) << -1.0;
    }

    void numbersOutsideTheirRangeTakeDefaults()
    {
        QFETCH(QString, key);
        QFETCH(QJsonValue, stored);
        QFETCH(double, expected);
        const LogEntry e = readEntry(QJsonObject{{key, stored}});
        // The fields are gathered as doubles, so one expected column serves every key. Only the
        // field named by the row is checked.
        const QMap<QString, double> values{
            {QStringLiteral("ts"), double(e.ts)},   {QStringLiteral("dlg"), double(e.dlg)},
            {QStringLiteral("raw_type"), e.raw_type}, {QStringLiteral("speed"), double(e.speed)},
            {QStringLiteral("band"), double(e.band)}, {QStringLiteral("snr_db"), e.snr_db},
            {QStringLiteral("ser"), e.ser}};
        QCOMPARE(values.value(key), expected);
    }

    // A ratio that was not measured never reaches a file or the service, and reads back as
    // not measured; a measured one travels unchanged.
    void serIsWrittenOnlyWhenMeasured_data()
    {
        QTest::addColumn<double>("ser");
        QTest::addColumn<bool>("written");
        QTest::addColumn<double>("readBack");
        QTest::newRow("not measured") << -1.0 << false << -1.0;
        QTest::newRow("beyond a ratio") << 1.5 << false << -1.0;
        QTest::newRow("nan") << std::nan("") << false << -1.0;
        QTest::newRow("measured") << 0.25 << true << 0.25;
        // Both ends of the ratio, 0 and 1, count as measured and are written.
        QTest::newRow("no errors") << 0.0 << true << 0.0;
        QTest::newRow("all errors") << 1.0 << true << 1.0;
    }

    void serIsWrittenOnlyWhenMeasured()
    {
        QFETCH(double, ser);
        QFETCH(bool, written);
        QFETCH(double, readBack);
        LogEntry entry = fullLogEntry();
        entry.ser = ser;
        const QJsonObject full = movra::logEntryToJson(entry);
        QCOMPARE(full.contains(QStringLiteral("ser")), written);
        QCOMPARE(movra::logEntryToPublishJson(entry).contains(QStringLiteral("ser")), written);
        const QByteArray text = QJsonDocument(full).toJson();
        // The read-back goes through text, so a value that was left out comes back as the default
        // marker -1.
        QCOMPARE(readEntry(QJsonDocument::fromJson(text).object()).ser, readBack);
    }

    void flagsAcceptOnlyJsonBooleans()
    {
        // Only true JSON booleans count: the number 1, the string "true" and null all read as
        // false.
        const LogEntry e = readEntry(parseObject(
            R"({"has_quality": 1, "aborted": "true", "awaits_reply": true, "srv_sent": null})"));
        QVERIFY(!e.has_quality);
        QVERIFY(!e.aborted);
        QVERIFY(e.awaits_reply);
        QVERIFY(!e.srv_sent);
    }

    void base64FieldsSkipForeignCharactersAndRefuseBrokenText_data()
    {
        QTest::addColumn<QJsonValue>("stored");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("plain") << QJsonValue(QStringLiteral("ECAwQFA=")) << bytes({16, 32, 48, 64, 80});
        // Line breaks and spaces are skipped. Padding in the middle, a non-string value, or an
        // oversized text gives empty bytes.
        QTest::newRow("line breaks") << QJsonValue(QStringLiteral("ECAw\nQF A=")) << bytes({16, 32, 48, 64, 80});
        QTest::newRow("padding inside") << QJsonValue(QStringLiteral("EC=AwQFA")) << QByteArray();
        QTest::newRow("not a string") << QJsonValue(42) << QByteArray();
        QTest::newRow("oversized") << QJsonValue(QString(200000, u'A')) << QByteArray();
    }

    void base64FieldsSkipForeignCharactersAndRefuseBrokenText()
    {
        QFETCH(QJsonValue, stored);
        QFETCH(QByteArray, expected);
        // The same stored value goes into both fields, so one expected column checks both base64
        // readers.
        const LogEntry e = readEntry(
            QJsonObject{{QStringLiteral("raw_data"), stored}, {QStringLiteral("meta_raw"), stored}});
        QCOMPARE(e.raw_data, expected);
        QCOMPARE(e.meta_raw, expected);
    }

    void metadataRendering_data()
    {
        QTest::addColumn<QByteArray>("metadata");
        QTest::addColumn<QString>("expected");
        // Keys are meta-0x plus two upper-case hex digits. A malformed value becomes null, and
        // records before one that runs past the end are kept.
        QTest::newRow("empty") << QByteArray() << "{}";
        QTest::newRow("tag 2 without value") << bytes({0x02, 0x00}) << R"({"meta-0x02":null})";
        QTest::newRow("tag 4 of one byte") << bytes({0x04, 0x01, 0x01}) << R"({"meta-0x04":null})";
        QTest::newRow("tag 4 ignores extra bytes")
            << bytes({0x04, 0x03, 0x03, 0x02, 0x09}) << R"({"meta-0x04":{"mode":3,"submode":2}})";
        QTest::newRow("repeated tag 3 keeps the last")
            << bytes({0x03, 0x01, 0x05, 0x03, 0x02, 0x80, 0x01}) << R"({"meta-0x03":128})";
        QTest::newRow("third record runs past the end")
            << bytes({0x05, 0x01, 0x07, 0x06, 0x01, 0x02, 0x0C, 0x05, 0x01})
            << R"({"meta-0x05":7,"meta-0x06":2})";
        QTest::newRow("padded varint gives 0") << bytes({0x01, 0x02, 0x85, 0x00}) << R"({"meta-0x01":0})";
        QTest::newRow("varint with trailing byte")
            << bytes({0x10, 0x02, 0x05, 0xFF}) << R"({"meta-0x10":5})";
        QTest::newRow("tag 11 negative")
            << bytes({0x0B, 0x04, 0xFF, 0xFF, 0xFF, 0xFE}) << R"({"meta-0x0B":-2})";
        QTest::newRow("tag 10 short") << bytes({0x0A, 0x07, 0, 0, 0, 0, 0, 0, 0}) << R"({"meta-0x0A":null})";
        QTest::newRow("tag 0 and 17 as hex")
            << bytes({0x00, 0x00, 0x11, 0x02, 0x0A, 0xFF}) << R"({"meta-0x00":"0x","meta-0x11":"0x0AFF"})";
    }

    void metadataRendering()
    {
        QFETCH(QByteArray, metadata);
        QFETCH(QString, expected);
        QCOMPARE(QString::fromUtf8(QJsonDocument(movra::decodeMetaToJson(metadata))
                                       .toJson(QJsonDocument::Compact)),
                 expected);
    }

    void malformedMetadataStillWritesAllRawBytes()
    {
        LogEntry entry;
        // The same bytes as the "third record runs past the end" row. Only two records render
        // under meta, yet meta_raw still carries all nine bytes.
        entry.meta_raw = bytes({0x05, 0x01, 0x07, 0x06, 0x01, 0x02, 0x0C, 0x05, 0x01});
        const QJsonObject json = movra::logEntryToJson(entry);
        QCOMPARE(json.value(QStringLiteral("meta")).toObject().size(), 2);
        QCOMPARE(QByteArray::fromBase64(json.value(QStringLiteral("meta_raw")).toString().toLatin1()),
                 entry.meta_raw);
    }

    void storedMetaFieldsAreWrittenOnlyWithoutRenderableRecords()
    {
        LogEntry entry;
        // With no meta_raw, the stored meta_fields are written as they are.
        entry.meta_fields.insert(QStringLiteral("meta-0x01"), QStringLiteral("123"));
        QCOMPARE(movra::logEntryToJson(entry).value(QStringLiteral("meta")).toObject(),
                 parseObject(R"({"meta-0x01": "123"})"));

        // Once meta_raw holds a record it can render, that rendering replaces the stored
        // meta_fields entirely.
        entry.meta_raw = bytes({0x02, 0x01, 0x08});
        QCOMPARE(movra::logEntryToJson(entry).value(QStringLiteral("meta")).toObject(),
                 parseObject(R"({"meta-0x02": 8})"));
    }

    void storedMetaMembersReadAsText()
    {
        // Strings stay as they are, numbers become short decimal text, and objects become compact
        // JSON with sorted keys. Booleans, nulls and arrays are dropped.
        const LogEntry e = readEntry(parseObject(R"({"meta": {
            "s": "text", "i": 123, "f": 3.25, "big": 1e20, "third": 0.3333333333333333,
            "o": {"submode": 2, "mode": 1}, "t": true, "n": null, "a": [1, 2]}})"));
        const QMap<QString, QString> expected{
            {QStringLiteral("s"), QStringLiteral("text")},
            {QStringLiteral("i"), QStringLiteral("123")},
            {QStringLiteral("f"), QStringLiteral("3.25")},
            {QStringLiteral("big"), QStringLiteral("1e+20")},
            {QStringLiteral("third"), QStringLiteral("0.333333333333333")},
            {QStringLiteral("o"), QStringLiteral("{\"mode\":1,\"submode\":2}")}};
        QCOMPARE(e.meta_fields, expected);
    }

    void unknownMembersAreIgnoredAndCommandErrorStaysFalse()
    {
        const LogEntry e = readEntry(parseObject(R"({"command_error": true, "extra": 5, "from": "R1ABC"})"));
        // command_error is never read from JSON, even when the member is true.
        QVERIFY(!e.command_error);
        QCOMPARE(e.from, QStringLiteral("R1ABC"));
    }

    void entryCrossesThreadsThroughQueuedSignal()
    {
        // Registration makes the name lookup match and lets a queued connection carry a LogEntry
        // across threads.
        movra::registerLogEntryMetaType();
        QCOMPARE(QMetaType::fromName("movra::LogEntry"), QMetaType::fromType<LogEntry>());

        QThread worker;
        EntrySender sender;
        sender.moveToThread(&worker);
        EntryReceiver receiver;
        connect(&sender, &EntrySender::entryReady, &receiver, &EntryReceiver::take,
                Qt::QueuedConnection);
        worker.start();
        const LogEntry original = fullLogEntry();
        // The lambda's context object is sender, so it runs on the worker thread and the emit
        // happens there.
        QMetaObject::invokeMethod(&sender, [&sender, original] { sender.send(original); });
        // QTRY_VERIFY runs the main thread's event loop, which is what delivers the queued call.
        QTRY_VERIFY(receiver.receivedOn != nullptr);
        worker.quit();
        QVERIFY(worker.wait(5000));

        // The slot ran on the main thread, not the worker, so delivery really crossed threads.
        QCOMPARE(receiver.receivedOn, QThread::currentThread());
        QVERIFY(sameLogEntry(receiver.received, original));
    }
};

QTEST_GUILESS_MAIN(TestLogEntry)
#include "test_log_entry.moc"
