// ADIF export: header, record fields and their byte counts, UTC dates and times, and a
// failed export that leaves the old file alone. The file is checked with a small reader of
// the ADI grammar written here, independent of the writer.
#include "adif_export.h"
#include "session_log.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

namespace {

// One field as read: the tag name upper-cased by parseAdi and the exact bytes of its data.
struct AdifField {
    QByteArray name;
    QByteArray value;
};
using AdifRecord = QList<AdifField>;

// Result of parseAdi: the text before <EOH>, the closed records in file order, and ok, true only
// when the whole input was read with no field left outside a record.
struct AdifFile {
    QByteArray header;
    QList<AdifRecord> records;
    bool ok = false;
};

// ADI: free text up to <EOH>, then fields "<NAME:len>data" (or "<NAME:len:type>data") with
// len counting bytes, each record closed by <EOR>; text between fields is ignored.
AdifFile parseAdi(const QByteArray &data)
{
    AdifFile file;
    // Without <EOH> nothing is parsed and ok stays false.
    const qsizetype eoh = data.indexOf("<EOH>");
    if (eoh < 0)
        return file;
    file.header = data.left(eoh);
    // 5 is the length of "<EOH>", so scanning resumes right after it.
    qsizetype pos = eoh + 5;
    AdifRecord record;
    while (true) {
        // Searching from pos skips any text between fields, and because pos jumps past each
        // field's data, a '<' inside a value is never taken for a tag.
        const qsizetype open = data.indexOf('<', pos);
        if (open < 0)
            break;
        const qsizetype close = data.indexOf('>', open);
        // An unclosed tag ends parsing with ok false; records closed so far are kept.
        if (close < 0)
            return file;
        const QByteArray tagText = data.mid(open + 1, close - open - 1);
        // EOR matches in any case; the collected fields become one record and a fresh one starts.
        if (tagText.toUpper() == "EOR") {
            file.records.append(record);
            record.clear();
            pos = close + 1;
            continue;
        }
        const QList<QByteArray> parts = tagText.split(':');
        bool numberOk = false;
        // For "CALL:5" the parts are CALL and 5, so length is 5; in "CALL:5:S" the type part is
        // ignored; a tag with no colon gives -1 with numberOk false.
        const qsizetype length = parts.size() >= 2 ? parts.at(1).toLongLong(&numberOk) : -1;
        // A count that is not a number, is negative or runs past the bytes left after '>' rejects
        // the file, so mid never reads beyond the end.
        if (!numberOk || length < 0 || length > data.size() - (close + 1))
            return file;
        record.append({parts.at(0).toUpper(), data.mid(close + 1, length)});
        pos = close + 1 + length;
    }
    // Fields after the last <EOR> leave record non-empty and make ok false; for example
    // "<EOH><CALL:1>A" yields no record and fails.
    file.ok = record.isEmpty();
    return file;
}

// Returns the data of the first field with this exact upper-case name; present tells an empty
// field apart from a missing one, since both return an empty array.
QByteArray fieldValue(const AdifRecord &record, const char *name, bool *present = nullptr)
{
    for (const AdifField &f : record) {
        if (f.name == name) {
            if (present)
                *present = true;
            return f.value;
        }
    }
    if (present)
        *present = false;
    return QByteArray();
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads as a marker text instead of empty bytes, so it never
    // matches an expected header-only or empty content.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Builds a completed session from ISO 8601 strings; an empty string gives an invalid QDateTime,
// which bandChoiceAndOptionalFields uses for a session with no end.
Session completedSession(const QString &call, const char *startedIso, const char *endedIso)
{
    Session s;
    s.call = call;
    s.started = QDateTime::fromString(QLatin1String(startedIso), Qt::ISODate);
    s.ended = QDateTime::fromString(QLatin1String(endedIso), Qt::ISODate);
    s.status = QStringLiteral("completed");
    return s;
}

// The exact bytes every export must start with; an export with no records equals it.
const QByteArray kHeader = "ADIF export by movra-app\n<EOH>\n";

} // namespace

class TestAdifExport : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // All slots share one temporary folder, so each uses its own file name.
    QString path(const char *name) const { return m_dir.filePath(QLatin1String(name)); }

private slots:
    void fieldCountsUtf8BytesAndKeepsPlaceMarkers_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("ascii") << "R1ABC" << "<CALL:5>R1ABC";
        // Five Cyrillic letters at two UTF-8 bytes each give a count of 10, not 5.
        QTest::newRow("cyrillic") << "РАДИО" << "<CALL:10>РАДИО";
        QTest::newRow("empty") << "" << "<CALL:0>";
        // The value must come out literally, so any argument substitution applied to it would
        // change the result.
        QTest::newRow("place markers") << "%1 %2" << "<CALL:5>%1 %2";
    }

    void fieldCountsUtf8BytesAndKeepsPlaceMarkers()
    {
        QFETCH(QString, value);
        QFETCH(QString, expected);
        QCOMPARE(adifField(QStringLiteral("CALL"), value), expected);
    }

    void logWithoutCompletedSessionsGivesHeaderOnly()
    {
        // Neither session is set to completed: one is only started, the other marked incomplete,
        // and QSO data on the first is not enough for it to be exported.
        SessionLog log(QString{});
        log.startSession(QStringLiteral("R1ABC"));
        log.startSession(QStringLiteral("UA3XYZ"));
        log.setStatus(QStringLiteral("UA3XYZ"), QStringLiteral("incomplete"));
        QsoData qso;
        qso.rst_sent = QStringLiteral("+05");
        log.setQsoData(QStringLiteral("R1ABC"), qso);
        QVERIFY(log.exportAdif(path("header.adi")));
        QCOMPARE(readAll(path("header.adi")), kHeader);
    }

    void completedContactRecord()
    {
        Session s = completedSession(QStringLiteral("РАДИО"), "2026-09-14T22:30:00Z",
                                     "2026-09-14T22:41:07Z");
        s.qso.band = 8;
        s.qso.mode = QStringLiteral("SSB");
        s.qso.rst_sent = QStringLiteral("+05");
        s.qso.freq_mhz = QStringLiteral("14.080000");
        s.qso.gridsquare = QStringLiteral("KO85");
        s.qso.notes = QStringLiteral("line one\nстрока два");
        // The incomplete copy carries the same QSO data, so the single record expected can only
        // come from the completed session.
        Session incomplete = s;
        incomplete.status = QStringLiteral("incomplete");
        incomplete.call = QStringLiteral("UA3XYZ");

        QVERIFY(writeAdifFile(path("one.adi"), {incomplete, s}));
        const QByteArray data = readAll(path("one.adi"));
        QVERIFY(data.startsWith(kHeader));
        QVERIFY(data.endsWith("<EOR>\n"));
        const AdifFile file = parseAdi(data);
        QVERIFY(file.ok);
        QCOMPARE(file.records.size(), 1);
        const AdifRecord &r = file.records.at(0);

        QList<QByteArray> names;
        for (const AdifField &f : r)
            names << f.name;
        // The field order is checked as written; RST_RCVD appears even though no received report
        // was set.
        QCOMPARE(names, (QList<QByteArray>{"CALL", "QSO_DATE", "TIME_ON", "TIME_OFF", "BAND", "MODE",
                                           "RST_SENT", "RST_RCVD", "FREQ", "GRIDSQUARE", "NOTES"}));
        QCOMPARE(fieldValue(r, "CALL"), QStringLiteral("РАДИО").toUtf8());
        // parseAdi only uses the count to slice, so this checks the byte count literally in the
        // file.
        QVERIFY(data.contains("<CALL:10>"));
        // Band id 8 is written under its ADIF name.
        QCOMPARE(fieldValue(r, "BAND"), QByteArray("20M"));
        // MODE is MOVRA even though qso.mode was set to SSB.
        QCOMPARE(fieldValue(r, "MODE"), QByteArray("MOVRA"));
        QCOMPARE(fieldValue(r, "RST_SENT"), QByteArray("+05"));
        bool present = false;
        QCOMPARE(fieldValue(r, "RST_RCVD", &present), QByteArray());
        QVERIFY(present);
        // The newline inside the notes is carried as data because the byte count, not a line end,
        // bounds the field.
        QCOMPARE(fieldValue(r, "NOTES"), QStringLiteral("line one\nстрока два").toUtf8());
    }

    // Sessions are stamped in the display zone of their day; the export does not depend on it.
    void datesAndTimesAreUtcWhateverTheStoredOffset_data()
    {
        // Every row holds the same two instants, 22:30:00 and 23:05:09 UTC on 14 September:
        // 01:30+03:00 and 13:00-09:30 are both 22:30Z, and the mixed row starts at 07:30+09:00 and
        // ends at 15:05:09-08:00, local dates that differ.
        QTest::addColumn<QString>("started");
        QTest::addColumn<QString>("ended");
        QTest::newRow("UTC") << "2026-09-14T22:30:00Z" << "2026-09-14T23:05:09Z";
        QTest::newRow("three hours east") << "2026-09-15T01:30:00+03:00" << "2026-09-15T02:05:09+03:00";
        QTest::newRow("west with minutes") << "2026-09-14T13:00:00-09:30" << "2026-09-14T13:35:09-09:30";
        QTest::newRow("mixed") << "2026-09-15T07:30:00+09:00" << "2026-09-14T15:05:09-08:00";
    }

    void datesAndTimesAreUtcWhateverTheStoredOffset()
    {
        QFETCH(QString, started);
        QFETCH(QString, ended);
        const Session s = completedSession(QStringLiteral("R1ABC"), started.toLatin1().constData(),
                                           ended.toLatin1().constData());
        QVERIFY(writeAdifFile(path("utc.adi"), {s}));
        const AdifFile file = parseAdi(readAll(path("utc.adi")));
        QVERIFY(file.ok);
        QCOMPARE(file.records.size(), 1);
        // The date follows the UTC start, so rows whose local date is the 15th still give
        // 20260914.
        QCOMPARE(fieldValue(file.records.at(0), "QSO_DATE"), QByteArray("20260914"));
        QCOMPARE(fieldValue(file.records.at(0), "TIME_ON"), QByteArray("223000"));
        QCOMPARE(fieldValue(file.records.at(0), "TIME_OFF"), QByteArray("230509"));
    }

    void bandChoiceAndOptionalFields()
    {
        Session s = completedSession(QStringLiteral("R1ABC"), "2026-09-14T22:30:00Z", "");
        // Band id 3 and ADIF name 20M disagree; the record must take the ADIF name.
        s.qso.band = 3;
        s.qso.adif_band = QStringLiteral("20M");
        Session noBand = s;
        noBand.qso.adif_band.clear();
        noBand.qso.band = 0;
        QVERIFY(writeAdifFile(path("bands.adi"), {s, noBand}));
        const AdifFile file = parseAdi(readAll(path("bands.adi")));
        QVERIFY(file.ok);
        QCOMPARE(file.records.size(), 2);
        QCOMPARE(fieldValue(file.records.at(0), "BAND"), QByteArray("20M"));
        // Starts true so the check below proves fieldValue cleared it.
        bool present = true;
        fieldValue(file.records.at(1), "BAND", &present);
        QVERIFY(!present);
        // A session without a grid square gets no GRIDSQUARE field at all.
        fieldValue(file.records.at(1), "GRIDSQUARE", &present);
        QVERIFY(!present);
        // The invalid end time still yields a TIME_OFF tag, with no data.
        QCOMPARE(fieldValue(file.records.at(1), "TIME_OFF", &present), QByteArray());
        QVERIFY(present);
    }

    void failedWriteKeepsTheOldFile()
    {
        QVERIFY(QDir().mkpath(path("keep")));
        const QString target = path("keep/log.adi");
        {
            QFile old(target);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("old log\n");
        }
        const Session s = completedSession(QStringLiteral("R1ABC"), "2026-09-14T22:30:00Z",
                                           "2026-09-14T22:41:07Z");
        // A file size limit makes every write beyond 16 bytes fail, also for root.
        struct rlimit saved {};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
        struct rlimit small = saved;
        small.rlim_cur = 16;
        // Ignoring SIGXFSZ makes an oversize write fail with an error instead of ending the test
        // process.
        const sighandler_t previous = signal(SIGXFSZ, SIG_IGN);
        // kHeader alone is longer than 16 bytes, so the export cannot complete; the old 8-byte
        // file was written before the limit.
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        const bool written = writeAdifFile(target, {s});
        // Limit and handler are restored before any check, since a failing QVERIFY returns at once
        // and would leave them in force for later slots.
        setrlimit(RLIMIT_FSIZE, &saved);
        signal(SIGXFSZ, previous);

        QVERIFY(!written);
        QCOMPARE(readAll(target), QByteArray("old log\n"));
        // Only log.adi remains in the folder, so no partial or temporary file is left behind.
        QCOMPARE(QDir(path("keep")).entryList(QDir::Files), QStringList{QStringLiteral("log.adi")});
    }

    void unwritablePathFails()
    {
        QString error;
        // The parent folder does not exist, so the write fails and fills error.
        QVERIFY(!writeAdifFile(path("missing/log.adi"), {}, &error));
        QVERIFY(!error.isEmpty()); // the system's reason, for the operator
        const QString folder = path("folder");
        QVERIFY(QDir().mkpath(folder));
        // A directory as the target fails, and the directory is left as it is.
        QVERIFY(!writeAdifFile(folder, {}));
        QVERIFY(QFileInfo(folder).isDir());
    }
};

// Runs the slots under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestAdifExport)
#include "test_adif_export.moc"
