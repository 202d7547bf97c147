// The messages file's text written straight from the entries: byte for byte Qt's compact
// form of logEntryToJson for every member (unicode, quotes, control characters, empty and
// unset fields), a file the store writes reads back with the data-file reader, and the
// container sealed in place opens as before, under a fresh salt and nonce each time.
#include "container_format.h"
#include "json_text.h"
#include "log_entry_json.h"
#include "log_entry_json_text.h"
#include "machine_identity.h"
#include "message_store.h"
#include "secure_config.h"
#include "support_log_entries.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>

#include <limits>

using movra::LogEntry;

namespace {

// Reference text that every hand-written JSON in this file must match byte for byte. It is Qt's
// own compact serialisation of the object.
QByteArray qtCompact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QByteArray fileBytes(const QString &path)
{
    // A file that cannot be opened yields an empty array, so the header slices taken from it come
    // out empty and the size check later fails instead of reading garbage.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/* Every UTF-16 code unit once, in order: control characters, quotes, backslash, every
 * plane-0 character, surrogate pairs (0xDBFF then 0xDC00) and lone surrogates. */
QString everyCodeUnit()
{
    QString text;
    // The counter is an int rather than a char16_t, so the bound 0xFFFF can be reached and the
    // loop ends after exactly 65536 appends.
    for (int unit = 0; unit <= 0xFFFF; ++unit)
        text.append(QChar(char16_t(unit)));
    return text;
}

// One row of the entry table. The name becomes the QTest row tag and the failure message, so it
// must be a string literal that outlives the table.
struct NamedEntry {
    const char *name;
    LogEntry entry;
};

// Builds a fresh list on each call. The store test calls it several times and relies on getting
// the same rows in the same order every time.
QList<NamedEntry> entryTable()
{
    QList<NamedEntry> table;
    table.append({"default", LogEntry()});
    table.append({"every field", fullLogEntry()});

    // Starts from the full entry and turns the booleans to their other values, so each flag is
    // written both ways across the table.
    LogEntry sent = fullLogEntry();
    sent.outgoing = true;
    sent.aborted = true;
    sent.awaits_reply = false;
    sent.srv_sent = false;
    sent.ser = -1.0; // not measured: left out
    sent.raw_type = 255;
    // Minus one is the dlg value a default entry writes, as kDefaultFullForm in test_log_entry.cpp
    // shows.
    sent.dlg = -1;
    table.append({"sent, aborted", sent});

    LogEntry texts;
    // The backslash and quote here, and the control characters below, all need escaping. The list
    // includes 0x01, 0x1f, the named escapes and 0x7f, plus a slash that Qt leaves as is.
    texts.from = QStringLiteral("R1\"ABC\\");
    texts.to = QStringLiteral("\t\n\r\b\f\x01\x1f\x7f/");
    texts.env_from = QString::fromUtf8("Ёлка \u20ac \U0001F600 中文");
    // None of these surrogates forms a pair. The high one is followed by letters and the two low
    // ones follow each other, so each unit must be written on its own exactly as Qt writes it.
    texts.text = QString(QChar(0xD800)) + QStringLiteral("lone") + QChar(0xDC01) + QChar(0xDFFF);
    // A type made of a single NUL character checks that the text is not cut at a zero.
    texts.type = QString(QChar(0));
    texts.srv_visibility = QStringLiteral("<b>friends</b> & \"all\"");
    table.append({"quotes, controls, unicode", texts});

    LogEntry storedMeta = fullLogEntry();
    // With meta_raw emptied there is no renderable record, so meta_fields are what appear under
    // meta (see storedMetaFieldsAreWrittenOnlyWithoutRenderableRecords).
    storedMeta.meta_raw.clear();
    storedMeta.meta_fields = {{QStringLiteral("meta-0x05"), QStringLiteral("5000")},
                              {QStringLiteral("note"), QStringLiteral("\"quoted\"\n")}};
    table.append({"stored meta fields", storedMeta});

    LogEntry numbers;
    // The limits of each integer type force every digit and the minus sign into the text. snr_db
    // 1e20 tests the exponent form and ser 1.0 the top of the ratio, which is still written.
    numbers.ts = std::numeric_limits<qint64>::max();
    numbers.band = std::numeric_limits<qint32>::min();
    numbers.bits = std::numeric_limits<qint32>::max();
    numbers.snr_db = 1e20;
    numbers.ser = 1.0;
    numbers.speed = 0;
    table.append({"extreme numbers", numbers});

    LogEntry fractions;
    // A negative timestamp, plus fractions whose shortest decimal text must come out as Qt prints
    // it.
    fractions.ts = -1;
    fractions.snr_db = 0.1;
    fractions.ser = 1e-7;
    table.append({"fractions", fractions});

    LogEntry negativeZero;
    // Negative zero must print the way Qt prints it, not simply as 0.
    negativeZero.snr_db = -0.0;
    negativeZero.ser = 0.0;
    table.append({"negative zero", negativeZero});

    LogEntry notFinite;
    // Whatever Qt's compact form makes of NaN and infinity, the writer must produce the same
    // bytes.
    notFinite.snr_db = std::numeric_limits<double>::quiet_NaN();
    notFinite.ser = std::numeric_limits<double>::infinity();
    table.append({"not finite", notFinite});

    LogEntry station;
    // The nested array holds an integer, a fraction, a boolean and a null, so every JSON value
    // kind passes through the object writer.
    station.station = QJsonObject{{QStringLiteral("name"), QStringLiteral("Дом \"1\"")},
                                  {QStringLiteral("list"), QJsonArray{1, 2.5, true, QJsonValue()}},
                                  {QStringLiteral("nested"), QJsonObject{{QStringLiteral("a"), 1}}}};
    // A single zero byte checks that the base64 field does not stop at a NUL.
    station.raw_data = QByteArray(1, '\0');
    station.meta_raw = QByteArray("\xff\xfe", 2); // records that decode to nothing
    table.append({"station object, odd bytes", station});

    LogEntry everything;
    // The largest row: all 65536 code units in one text member.
    everything.text = everyCodeUnit();
    table.append({"every code unit", everything});
    return table;
}

// The writer under test, appending into an empty array.
QByteArray newText(const LogEntry &entry)
{
    QByteArray text;
    movra::appendLogEntryJsonText(entry, text);
    return text;
}

} // namespace

class TestJournalText : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        // m_dir is shared by every test function, so each one uses its own file name inside it.
        QVERIFY(m_dir.isValid());
        // Set in initTestCase, before any other test function runs, so USERNAME holds one fixed
        // value for the whole run.
        qputenv("USERNAME", "journal-tester");
    }

    void entryTextIsQtsCompactForm_data()
    {
        QTest::addColumn<LogEntry>("entry");
        for (const NamedEntry &row : entryTable())
            QTest::newRow(row.name) << row.entry;
    }

    void entryTextIsQtsCompactForm()
    {
        QFETCH(LogEntry, entry);
        // The reference passes through a QJsonObject, which keeps its keys sorted. A match
        // therefore proves the writer emits members in that same order as well as the same bytes.
        QCOMPARE(newText(entry), qtCompact(movra::logEntryToJson(entry)));
    }

    // Text appended after other text leaves that text alone and reads as the same object.
    void entryTextAppendsAndParsesBack()
    {
        const LogEntry entry = fullLogEntry();
        // The leading bracket checks that the writer appends rather than overwrites. With the
        // closing bracket the result is also a parseable array.
        QByteArray text("[");
        movra::appendLogEntryJsonText(entry, text);
        text.append(']');
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(text, &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
        QCOMPARE(document.array().at(0).toObject(), movra::logEntryToJson(entry));
    }

    void nestedObjectIsQtsCompactForm()
    {
        // Puts every code unit into one value, so appendObject's string escaping is checked
        // against Qt for each unit.
        const QJsonObject object{{QStringLiteral("k"), everyCodeUnit()}};
        QByteArray text;
        json_text::appendObject(text, object);
        QCOMPARE(text, qtCompact(object));
    }

    // What the store writes is what the old serialiser's document held, read by the old reader.
    void storeFileReadsWithTheDataFileReader()
    {
        const QString path = m_dir.filePath(QStringLiteral("messages.json"));
        MessageStore store(path);
        QJsonArray oldForm;
        // Entries go into the store and their QJsonObject form goes into oldForm in the same
        // order, so position i matches in both.
        for (const NamedEntry &row : entryTable()) {
            store.append(row.entry);
            oldForm.append(movra::logEntryToJson(row.entry));
        }
        // Saving must encrypt the file: isEncrypted is checked right after it.
        QVERIFY(store.save());
        QVERIFY(secure_config::isEncrypted(path));
        // As the old document reads back (a number that is not finite is stored as null).
        const QJsonObject oldDocument{{QStringLiteral("speed_version"), 2},
                                      {QStringLiteral("messages"), oldForm}};
        // Writing and parsing again turns the in-memory values into what any parsed document
        // holds. The comparison with readJson is then between two parsed objects.
        const QJsonObject expected =
            QJsonDocument::fromJson(QJsonDocument(oldDocument).toJson(QJsonDocument::Indented))
                .object();
        QCOMPARE(secure_config::readJson(path), expected);

        // A second store, opened on the same path, reads the file back with no state shared with
        // the writer.
        MessageStore reader(path);
        QVERIFY(reader.load());
        QCOMPARE(reader.entries().size(), entryTable().size());
        for (qsizetype i = 0; i < reader.entries().size(); ++i) {
            LogEntry roundTrip;
            // The expected entry is the table entry after one pass out to JSON and back. Reading
            // is not lossless, for example meta_fields are refilled from the rendered records, so
            // the raw table entry would not match.
            movra::logEntryFromJson(movra::logEntryToJson(entryTable().at(i).entry), roundTrip);
            QVERIFY2(sameLogEntry(reader.entries().at(i), roundTrip), entryTable().at(i).name);
        }
    }

    void emptyStoreFileReadsAsEmptyList()
    {
        const QString path = m_dir.filePath(QStringLiteral("empty.json"));
        MessageStore store(path);
        // Saving with no entries still writes a file: speed_version 2 and an empty messages list.
        QVERIFY(store.save());
        const QJsonObject expected{{QStringLiteral("speed_version"), 2},
                                   {QStringLiteral("messages"), QJsonArray()}};
        QCOMPARE(secure_config::readJson(path), expected);
    }

    void containerSealedInPlaceOpensAsBefore()
    {
        const QByteArray plaintext = qtCompact(movra::logEntryToJson(fullLogEntry()));
        const QByteArray keyMaterial = secure_config::identityKeyMaterial();
        // A fixed salt and nonce make sealing in place and sealing a copy comparable byte for
        // byte. Random choice is covered by everyWriteHasFreshSaltAndNonce.
        const QByteArray salt(secure_config::kSaltSize, 's');
        const QByteArray nonce(secure_config::kNonceSize, 'n');
        QByteArray buffer = secure_config::containerBuffer(0); // grows past what it reserved
        buffer.append(plaintext);
        QVERIFY(secure_config::sealContainerInPlace(buffer, keyMaterial, salt, nonce));
        // Sealing in place must give exactly the bytes sealContainer gives for the same inputs.
        QCOMPARE(buffer, secure_config::sealContainer(plaintext, keyMaterial, salt, nonce));
        QByteArray opened;
        QCOMPARE(secure_config::openContainer(buffer, keyMaterial, &opened),
                 secure_config::ContainerOpen::Opened);
        QCOMPARE(opened, plaintext);

        // containerBuffer(4) gets nothing appended, and the salt is passed where the nonce goes.
        // Sealing in place must report failure for this combination.
        QByteArray wrongSizes = secure_config::containerBuffer(4);
        QVERIFY(!secure_config::sealContainerInPlace(wrongSizes, keyMaterial, salt, salt));
    }

    // Never one nonce twice under one key: every write draws salt and nonce afresh.
    void everyWriteHasFreshSaltAndNonce()
    {
        const QString path = m_dir.filePath(QStringLiteral("twice.json"));
        const QByteArray text("{\"a\":1}");
        QByteArray headers[2];
        for (QByteArray &header : headers) {
            // Both writes go to the same path with the same text. Only the header may differ
            // between them.
            QByteArray buffer = secure_config::containerBuffer(text.size());
            buffer.append(text);
            QVERIFY(secure_config::writeJsonText(path, std::move(buffer)));
            // The header slice starts right after the magic: the salt first, then the nonce, which
            // is the order the comparisons below rely on.
            header = fileBytes(path).mid(secure_config::kMagicSize,
                                         secure_config::kSaltSize + secure_config::kNonceSize);
            const QJsonObject expected{{QStringLiteral("a"), 1}};
            QCOMPARE(secure_config::readJson(path), expected);
        }
        // Checks the file was long enough to hold a full header, so the inequalities below compare
        // real bytes.
        QCOMPARE(headers[0].size(), secure_config::kSaltSize + secure_config::kNonceSize);
        // Salt and nonce are compared separately, so a fresh salt with a repeated nonce still
        // fails.
        QVERIFY(headers[0].left(secure_config::kSaltSize)
                != headers[1].left(secure_config::kSaltSize));
        QVERIFY(headers[0].mid(secure_config::kSaltSize) != headers[1].mid(secure_config::kSaltSize));
    }

    void writeJsonTextRefusesWhatIsNoContainerBuffer()
    {
        // Text without containerBuffer's reserved head is refused. So are an empty path and a path
        // naming a directory.
        QVERIFY(!secure_config::writeJsonText(m_dir.filePath(QStringLiteral("short.json")),
                                              QByteArray("{}")));
        QVERIFY(!secure_config::writeJsonText(QString(), secure_config::containerBuffer(0)));
        QVERIFY(!secure_config::writeJsonText(m_dir.path(), secure_config::containerBuffer(0)));
    }
};

QTEST_GUILESS_MAIN(TestJournalText)
#include "test_journal_text.moc"
