// The messages file read entry by entry gives what the whole-document reader gives, on a table
// of awkward files (escapes, unicode, missing and mistyped members, elements that are not
// objects, the indented form of older files, huge numbers); anything it is not sure of (broken
// JSON, a list of another type, keys twice or with escapes, deep nesting, more entries than the
// limit) is left to the whole-document reader, and the store then reads such a file as before.
#include "journal_text_reader.h"
#include "log_entry_json.h"
#include "log_entry_json_text.h"
#include "message_store.h"
#include "secure_config.h"
#include "support_log_entries.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>

using movra::LogEntry;

namespace {

/* What the store made of the text before: the whole document, each element read alone. */
QList<LogEntry> wholeDocumentEntries(const QByteArray &text)
{
    // A missing or non-array messages member gives an empty list here. Elements that are not
    // objects become empty objects through toObject, so each one still yields a default-read
    // entry.
    const QJsonArray list =
        QJsonDocument::fromJson(text).object().value(QLatin1String("messages")).toArray();
    QList<LogEntry> entries;
    for (const QJsonValue &element : list)
        movra::logEntryFromJson(element.toObject(), entries.emplace_back());
    return entries;
}

// True only when Qt parses the whole text without error and its top level is an object.
bool wholeDocumentParses(const QByteArray &text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    return error.error == QJsonParseError::NoError && document.isObject();
}

// Example: fileOf("{}") gives {"messages":[{}],"speed_version":2}. Passing a different trailer
// replaces the speed_version member.
QByteArray fileOf(const QByteArray &elements, const QByteArray &after = ",\"speed_version\":2")
{
    return "{\"messages\":[" + elements + "]" + after + "}";
}

QByteArray entryText(const LogEntry &entry)
{
    QByteArray text;
    movra::appendLogEntryJsonText(entry, text);
    return text;
}

} // namespace

class TestJournalTextReader : public QObject
{
    Q_OBJECT

private slots:
    void readsAsTheWholeDocument_data()
    {
        QTest::addColumn<QByteArray>("text");
        // Brackets, commas and quotes inside string values must not be taken as structure by a
        // reader that finds element boundaries itself.
        LogEntry unicode = fullLogEntry();
        unicode.text = QStringLiteral("Привет \U0001F4E1 \"quoted\" \\ back {[,]} \n\t\r\b\f")
                       + QChar(0x0001) + QChar(0xD800) + QChar(0xDFFF);
        unicode.from = QStringLiteral("R1ABC/P");
        LogEntry sent = fullLogEntry();
        sent.outgoing = true;
        sent.aborted = true;
        sent.srv_sent = true;
        sent.srv_visibility = QStringLiteral("public");
        // The older file form: indented, and without speed_version.
        QJsonArray indentedList{movra::logEntryToJson(unicode), movra::logEntryToJson(sent)};
        QJsonObject indented{{QStringLiteral("messages"), indentedList}};

        QTest::newRow("written by the store") << fileOf(entryText(unicode) + ',' + entryText(sent));
        QTest::newRow("indented, no speed version")
            << QJsonDocument(indented).toJson(QJsonDocument::Indented);
        QTest::newRow("escaped unicode and quotes")
            << fileOf("{\"text\":\"\\u041f\\u0440\\ud83d\\udce1 \\\"x\\\" \\\\ \\/ \\ud800 {]\",\"from\":\"A\\u0000B\"}");
        QTest::newRow("missing members") << fileOf("{}");
        QTest::newRow("mistyped members")
            << fileOf("{\"ts\":\"12\",\"text\":5,\"dlg\":true,\"speed\":[1],\"station\":\"x\",\"meta\":7,"
                      "\"message_id\":\"zz\",\"raw_data\":\"***\",\"ser\":2,\"direction\":1}");
        QTest::newRow("huge numbers and lengths")
            << fileOf("{\"ts\":1e300,\"text_len\":99999999999999999999999,\"frame_len\":-1e308,"
                      "\"speed\":2147483648,\"band\":-2147483649,\"snr_db\":1.7976931348623157e308}");
        QTest::newRow("elements that are not objects")
            << fileOf("null,5,\"text\",[],[{\"text\":\"x\"}],true,-0.5e-3");
        QTest::newRow("nested objects with brackets in strings")
            << fileOf("{\"station\":{\"a\":{\"b\":[\"}\",\"]\",{\"c\":\"\\\"{\"}]}},\"meta\":{\"k\":\"v\",\"n\":1.5}}");
        QTest::newRow("stations repeated, changed, back and absent")
            << fileOf("{\"station\":{\"callsign\":\"R1ABC\",\"freq_hz\":7047000}},"
                      "{\"station\":{\"callsign\":\"R1ABC\",\"freq_hz\":7047000}},"
                      "{\"station\":{\"callsign\":\"R1ABC\",\"freq_hz\":14105000}},"
                      "{\"station\":{\"callsign\":\"R1ABC\",\"freq_hz\":7047000}},{}");
        // Qt accepts this text (checked by wholeDocumentParses), so the entry reader must decode
        // \q to whatever Qt decodes it to.
        QTest::newRow("unknown escape, taken as the parser takes it")
            << fileOf("{\"text\":\"a\\qb\"}");
        QTest::newRow("empty list") << fileOf("");
        QTest::newRow("no list") << QByteArray("{\"speed_version\":2}");
        QTest::newRow("empty object") << QByteArray("{}");
        QTest::newRow("other members first, white space everywhere")
            << QByteArray(" \r\n{ \"other\" : { \"x\" : [ 1 , 2 ] } ,\t\"messages\" : [ { \"text\" :"
                          " \"a\" } , { } ] , \"speed_version\" : 2 }\n ");
    }

    void readsAsTheWholeDocument()
    {
        QFETCH(QByteArray, text);
        // Every row must first be valid for Qt, so any difference found comes from the
        // entry-by-entry reader alone.
        QVERIFY(wholeDocumentParses(text));
        // A limit of 0 sets no limit on the entry count, as
        // moreEntriesThanTheLimitAreLeftToTheWholeDocument shows.
        const std::optional<movra::JournalText> journal = movra::readJournalText(text, 0);
        QVERIFY(journal.has_value());
        const QList<LogEntry> expected = wholeDocumentEntries(text);
        QCOMPARE(journal->entries.size(), expected.size());
        for (qsizetype i = 0; i < expected.size(); ++i)
            QVERIFY2(sameLogEntry(journal->entries.at(i), expected.at(i)), qPrintable(QString::number(i)));
        const QJsonObject root = QJsonDocument::fromJson(text).object();
        QCOMPARE(journal->hasSpeedVersion, root.contains(QLatin1String("speed_version")));
        // hasMembers is true for any non-empty root, even one with no messages member, as the "no
        // list" row shows.
        QCOMPARE(journal->hasMembers, !root.isEmpty());
    }

    void leavesAnythingElseToTheWholeDocument_data()
    {
        QTest::addColumn<QByteArray>("text");
        // States whether Qt itself reads the text as an object. True rows are valid JSON that the
        // entry reader still declines.
        QTest::addColumn<bool>("wholeObject");
        QTest::newRow("nothing") << QByteArray() << false;
        QTest::newRow("cut in an entry") << QByteArray("{\"messages\":[{\"text\":\"abc") << false;
        QTest::newRow("cut after the list") << QByteArray("{\"messages\":[{}]") << false;
        QTest::newRow("garbage after") << fileOf("{}") + "x" << false;
        QTest::newRow("trailing comma") << fileOf("{},") << false;
        QTest::newRow("missing comma") << fileOf("{} {}") << false;
        QTest::newRow("bad utf-8") << fileOf("{\"text\":\"\xff\xfe\"}") << false;
        QTest::newRow("bad literal") << fileOf("nul") << false;
        QTest::newRow("bad other member") << fileOf("{}", ",\"speed_version\":tru") << false;
        // A messages member that is not an array parses fine in Qt, but the entry reader must
        // decline it.
        QTest::newRow("a list of another type") << QByteArray("{\"messages\":{\"a\":1}}") << true;
        QTest::newRow("a null list") << QByteArray("{\"messages\":null}") << true;
        QTest::newRow("an array at the top") << QByteArray("[{}]") << false;
        // Qt keeps the last of two equal keys, as the store row "list twice (last wins)" shows.
        // The entry reader must not choose between them.
        QTest::newRow("the list twice") << QByteArray("{\"messages\":[],\"messages\":[{}]}") << true;
        // After unescaping this key is messages, which the entry reader must not match.
        QTest::newRow("key with escapes") << QByteArray("{\"mess\\u0061ges\":[{}]}") << true;
        // One hundred nested arrays inside a station value.
        QTest::newRow("deep nesting")
            << fileOf("{\"station\":" + QByteArray(100, '[') + QByteArray(100, ']') + "}") << true;
    }

    void leavesAnythingElseToTheWholeDocument()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, wholeObject);
        QCOMPARE(wholeDocumentParses(text), wholeObject);
        // No value means the caller falls back to the whole-document reader.
        QVERIFY(!movra::readJournalText(text, 0).has_value());
    }

    void moreEntriesThanTheLimitAreLeftToTheWholeDocument()
    {
        const QByteArray text = fileOf("{},{},{}");
        // Three entries with limit 2 are refused, while limit 3 is accepted: the limit counts
        // entries inclusively. Limit 0 accepts any number.
        QVERIFY(!movra::readJournalText(text, 2).has_value());
        QCOMPARE(movra::readJournalText(text, 3)->entries.size(), 3);
        QCOMPARE(movra::readJournalText(text, 0)->entries.size(), 3);
    }

    // Through the store: what a damaged or odd file does is what it did before.
    void storeReadsEveryKindOfFileAsBefore_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("found");
        QTest::addColumn<int>("entries");
        QTest::addColumn<bool>("setAside");
        // Columns: the load result, the entry count, and whether the file is moved away with a
        // note recorded.
        QTest::newRow("plain journal") << fileOf("{\"text\":\"a\"},{}") << true << 2 << false;
        QTest::newRow("list twice (last wins)")
            << QByteArray("{\"messages\":[{}],\"messages\":[{},{}]}") << true << 2 << false;
        // A broken file loads as not found and is set aside. loadNotes then holds a note and
        // nothing remains at the path.
        QTest::newRow("cut short") << QByteArray("{\"messages\":[{\"text\":\"a") << false << 0 << true;
        QTest::newRow("bad utf-8") << fileOf("{\"text\":\"\xc3\"}") << false << 0 << true;
        QTest::newRow("list of another type") << QByteArray("{\"messages\":7}") << false << 0 << true;
        // An empty object loads as not found but is left in place, with no note.
        QTest::newRow("empty object") << QByteArray("{}") << false << 0 << false;
    }

    void storeReadsEveryKindOfFileAsBefore()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, found);
        QFETCH(int, entries);
        QFETCH(bool, setAside);
        // Each row gets its own directory, since setting a file aside removes it from the path.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("messages.json"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Plain, unencrypted text. The plain journal row shows the store still loads such a file.
        file.write(text);
        file.close();
        MessageStore store(path);
        QCOMPARE(store.load(), found);
        QCOMPARE(store.entries().size(), qsizetype(entries));
        QCOMPARE(store.loadNotes().isEmpty(), !setAside);
        QCOMPARE(QFile::exists(path), !setAside);
    }
};

QTEST_GUILESS_MAIN(TestJournalTextReader)
#include "test_journal_text_reader.moc"
