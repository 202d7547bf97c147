// The message details: the rows shown for a message's header figures and for its metadata
// records, damaged and odd records from strangers included, and the dialog's layout of them.
#include "detail_dialog.h"
#include "metadata_rows.h"
#include "widget_test_main.h"

#include <QFormLayout>
#include <QLabel>

using movra::DetailRow;
using movra::LogEntry;

namespace {

// Joins each row as its label, a space and its value, with " | " between rows, so a whole row list
// compares as one string. Labels carry their own colon, as the dialog test's "RANGE:" label shows,
// and an empty list gives an empty string.
QString rowsText(const QList<DetailRow> &rows)
{
    QStringList parts;
    for (const DetailRow &row : rows)
        parts.append(row.label + QLatin1Char(' ') + row.value);
    return parts.join(QStringLiteral(" | "));
}

// QByteArray::fromHex turns each pair of hex digits into one byte, so the table rows can be
// written as tag, length and value groups.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// A received text message with measured quality; the message-row and dialog tests start from it
// and then change one field at a time.
LogEntry qualityEntry()
{
    LogEntry e;
    e.ts = 1709335800; // 2024-03-01 23:30:00 UTC
    e.from = QStringLiteral("R1ABC");
    e.to = QStringLiteral("UA3XYZ");
    e.type = QStringLiteral("text");
    // These show in the rows as "Band/bits: 720 / 4" and "Speed: ×2".
    e.band = 720;
    e.bits = 4;
    e.speed = 2;
    e.has_quality = true;
    // has_quality gates these two values: with it false, the RPT, SER and SNR rows all show a
    // dash, whatever these fields hold.
    e.snr_db = -12.3;
    e.ser = 0.07;
    return e;
}

} // namespace

class TestDetailDialog : public QObject
{
    Q_OBJECT

private slots:
    // Each record is a tag byte, a varint length and that many value bytes, and every row reads
    // its records together with the stored map below.
    void metadataRecordsToRows_data()
    {
        QTest::addColumn<QByteArray>("records");
        QTest::addColumn<QString>("expected");
        // Coordinates are signed 32-bit millionths of a degree, latitude then longitude.
        // 0x0352b24c = 55751244 gives 55.751244 N, and 0xfdc1fd09 = -37618423 gives 37.618423 W,
        // so the sign chooses the hemisphere.
        const QString moscow = QStringLiteral("COORD: 55.751244 N, 37.618423 W");
        QTest::newRow("coordinates of 8 bytes") << hex("0a080352b24cfdc1fd09") << moscow;
        // A longer coordinate record is read from its first 8 bytes and the rest is ignored, while
        // a 7-byte one yields no row at all.
        QTest::newRow("coordinates of 12 bytes use the first 8")
            << hex("0a0c0352b24cfdc1fd0901020304") << moscow;
        QTest::newRow("coordinates of 7 bytes") << hex("0a070352b24cfdc1fd") << QString();
        // A latitude of all ones is -1 and shows as 0.000001 S; a zero longitude counts as E.
        QTest::newRow("latitude FF FF FF FF")
            << hex("0a08ffffffff00000000") << QStringLiteral("COORD: 0.000001 S, 0.000000 E");
        // When a tag repeats, only its first record makes a row.
        QTest::newRow("two coordinate records: the first")
            << hex("0a08ffffffff000000000a080352b24cfdc1fd09")
            << QStringLiteral("COORD: 0.000001 S, 0.000000 E");
        // Tag 0x0b, length 4, value 0x000004d2 = 1234 tenths of a metre, shown as 123.4 m.
        // 0xfffffff1 reads as -15 and gives -1.5 m.
        QTest::newRow("altitude") << hex("0b04000004d2") << QStringLiteral("ALT: 123.4 m");
        QTest::newRow("negative altitude") << hex("0b04fffffff1") << QStringLiteral("ALT: -1.5 m");
        QTest::newRow("altitude of 3 bytes") << hex("0b03000004") << QString();
        // The frequency value is a varint: a0 d0 dd 21 adds 0x20, 0x50<<7, 0x5d<<14 and 0x21<<21
        // to give 70740000. That value is printed divided by 10^7, as 7.074000 MHz.
        QTest::newRow("frequency") << hex("0304a0d0dd21") << QStringLiteral("FREQ: 7.074000 MHz");
        // 85 00 encodes 5 with a needless trailing zero group. This non-canonical varint makes the
        // record, and so the whole set, give no row.
        QTest::newRow("frequency varint not canonical") << hex("03028500") << QString();
        // The one-byte band code is shown in decimal, but code 0x28 gives no row at all.
        QTest::newRow("band code 40") << hex("020128") << QString();
        QTest::newRow("band code 0x85") << hex("020185") << QStringLiteral("RANGE: 133");
        QTest::newRow("mode") << hex("04020102") << QStringLiteral("MODE: 1/2");
        QTest::newRow("mode of 3 bytes") << hex("0403010203") << QString();
        QTest::newRow("reference id, lower-case hex")
            << hex("0d080123456789abcdef") << QStringLiteral("ref_message_id: 0123456789abcdef");
        QTest::newRow("reference id of 7 bytes") << hex("0d070123456789abcd") << QString();
        // Tag 0x10 holds the id, 0x11 the address and 0x12 the origin, each with a length and its
        // bytes. Address and origin print as 0x followed by upper-case hex.
        QTest::newRow("service with address and origin, upper-case hex")
            << hex("10010511020 1ab1201ff")
            << QStringLiteral("service_id: 5 | service_addr: 0x01AB | service_origin: 0xFF");
        QTest::newRow("service id 0") << hex("1001001102 01ab") << QString();
        // 80 02 is the varint 256. Ids 0 and 256 both leave no row, not even for the address that
        // follows them.
        QTest::newRow("service id 256") << hex("100280021102 01ab") << QString();
        QTest::newRow("empty service address") << hex("1001051100") << QStringLiteral("service_id: 5");
        // The length varint 81 01 is 129, and a 129-byte address drops every row.
        QTest::newRow("service address of 129 bytes")
            << hex("100105118101") + QByteArray(129, '\x01') << QString();
        // Each of these ends with no rows: length 8 with only 4 bytes left, a missing length, a
        // length whose continuation bit is never cleared, and one running past 64 bits.
        QTest::newRow("record longer than the bytes left") << hex("0a080352b24c") << QString();
        QTest::newRow("length varint cut off") << hex("0a") << QString();
        QTest::newRow("length varint unfinished") << hex("0a80") << QString();
        QTest::newRow("length varint beyond 64 bits")
            << hex("0affffffffffffffffffff01") << QString();
        // Reading stops at the first damaged record. Here RANGE before the bad altitude (length 9)
        // stays, and the MODE after it is lost. In the next row the damage comes first, so nothing
        // survives.
        QTest::newRow("records behind a damaged one are not read")
            << hex("020185" "0b09000004d2" "04020102") << QStringLiteral("RANGE: 133");
        QTest::newRow("a damaged record hides a later tag's first record")
            << hex("0b09000004d2" "020185") << QString();
        // The records go in in one order and the rows come out in another, so the code fixes the
        // row order, not the input.
        QTest::newRow("all rows in their fixed order")
            << hex("100107" "04020203" "020105" "0b04000004d2" "0a08ffffffff00000000"
                   "0d080000000000000001" "0304a0d0dd21")
            << QStringLiteral("ref_message_id: 0000000000000001 | COORD: 0.000001 S, 0.000000 E"
                              " | ALT: 123.4 m | RANGE: 5 | FREQ: 7.074000 MHz | MODE: 2/3"
                              " | service_id: 7");
    }

    void metadataRecordsToRows()
    {
        QFETCH(QByteArray, records);
        QFETCH(QString, expected);
        // The stored value is here to show it is ignored when records are given: every expected
        // string lacks QTHLOC, even where no record decodes.
        QMap<QString, QString> stored{{QStringLiteral("QTHLOC"), QStringLiteral("KO85")}};
        QCOMPARE(rowsText(movra::metadataRows(records, stored)), expected);
    }

    // With no records the stored map is shown instead, one row per key in key order (ALT before
    // QTHLOC). An empty map with no records gives no rows.
    void storedFieldsShownByKeyWithoutRecords()
    {
        QMap<QString, QString> stored{{QStringLiteral("QTHLOC"), QStringLiteral("KO85")},
                                      {QStringLiteral("ALT"), QStringLiteral("150")}};
        QCOMPARE(rowsText(movra::metadataRows(QByteArray(), stored)),
                 QStringLiteral("ALT: 150 | QTHLOC: KO85"));
        QVERIFY(movra::metadataRows(QByteArray(), {}).isEmpty());
    }

    void valueFormatters()
    {
        QCOMPARE(movra::formatCoordinates(0, 0), QStringLiteral("0.000000 N, 0.000000 E"));
        // INT32_MIN shows that nothing clamps the range: -2147483648 millionths prints as
        // 2147.483648, far beyond any real latitude.
        QCOMPARE(movra::formatCoordinates(INT32_MIN, INT32_MIN),
                 QStringLiteral("2147.483648 S, 2147.483648 W"));
        QCOMPARE(movra::formatAltitude(-15), QStringLiteral("-1.5 m"));
        const quint8 bytes[] = {0x01, 0xAB};
        QCOMPARE(movra::formatServiceHex(bytes, 2), QStringLiteral("0x01AB"));
        // A null pointer and a zero count both give the bare prefix.
        QCOMPARE(movra::formatServiceHex(nullptr, 2), QStringLiteral("0x"));
        QCOMPARE(movra::formatServiceHex(bytes, 0), QStringLiteral("0x"));
    }

    void messageRowsOfAnEntry_data()
    {
        QTest::addColumn<LogEntry>("entry");
        QTest::addColumn<QString>("expected");
        // The time is shown in the zone passed to messageRows. Three hours east of UTC carries the
        // late-evening time from qualityEntry into the next day.
        const QString head = QStringLiteral("From: R1ABC | To: UA3XYZ | Time: 2024-03-02 02:30:00 | Type: text");
        LogEntry measured = qualityEntry();
        // The entry's default dlg gives no dlg row, and SER 0.07 shows as 7%.
        QTest::newRow("measured") << measured
            << head + QStringLiteral(" | Band/bits: 720 / 4 | Speed: ×2 | RPT: -A2 | SER: 7%"
                                     " | SNR (dB): -12.3");
        LogEntry unmeasuredSer = qualityEntry();
        // A negative SER means not measured and shows as a dash, while RPT and SNR stay.
        unmeasuredSer.ser = -1.0;
        QTest::newRow("SER not measured") << unmeasuredSer
            << head + QStringLiteral(" | Band/bits: 720 / 4 | Speed: ×2 | RPT: -A2 | SER: \u2014"
                                     " | SNR (dB): -12.3");
        LogEntry noQuality = qualityEntry();
        noQuality.has_quality = false;
        // Speed 0 still shows as ×1, and dlg 0 adds a "dlg: NONE" row before the band row.
        noQuality.speed = 0;
        noQuality.dlg = 0;
        QTest::newRow("without quality, dlg 0, speed 0") << noQuality
            << head + QStringLiteral(" | dlg: NONE | Band/bits: 720 / 4 | Speed: ×1 | RPT: \u2014"
                                     " | SER: \u2014 | SNR (dB): \u2014");
        LogEntry full = qualityEntry();
        full.command_error = true;
        full.has_message_id = true;
        // The id prints as lower-case hex with leading zeros kept, so 0x0a becomes "0a". The
        // content, id and dlg rows all come before the band row.
        full.message_id = {0xde, 0xad, 0xbe, 0xef, 0x00, 0x01, 0x02, 0x0a};
        full.dlg = 2;
        full.speed = 7;
        QTest::newRow("command error, id, ack, speed 7") << full
            << head + QStringLiteral(" | Content: command error (invalid marker)"
                                     " | message_id: deadbeef0001020a | dlg: ACK"
                                     " | Band/bits: 720 / 4 | Speed: ×5 | RPT: -A2 | SER: 7%"
                                     " | SNR (dB): -12.3");
    }

    void messageRowsOfAnEntry()
    {
        QFETCH(LogEntry, entry);
        QFETCH(QString, expected);
        // A fixed-offset zone keeps the expected time independent of the machine's own zone.
        const QTimeZone plusThree(3 * 3600);
        QCOMPARE(rowsText(movra::messageRows(entry, plusThree)), expected);
    }

    void dialogShowsTheRowsThenTheText()
    {
        LogEntry e = qualityEntry();
        e.text = QStringLiteral("hello there");
        // The RANGE: 133 row from this record must come after every message row.
        e.meta_raw = hex("020185");
        DetailDialog dialog(e);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Message details"));
        auto *form = dialog.findChild<QFormLayout *>();
        QVERIFY(form);
        QStringList labels;
        // Collects each form row's label text from top to bottom, so the order of the rows can be
        // checked.
        for (int row = 0; row < form->rowCount(); ++row)
            labels.append(qobject_cast<QLabel *>(form->itemAt(row, QFormLayout::LabelRole)->widget())->text());
        // Metadata rows follow the message rows: the last label is the metadata RANGE row, and the
        // one before it is the message's final SNR row.
        QCOMPARE(labels.last(), QStringLiteral("RANGE:"));
        QCOMPARE(labels.at(labels.size() - 2), QStringLiteral("SNR (dB):"));
        auto *lastValue = qobject_cast<QLabel *>(
            form->itemAt(form->rowCount() - 1, QFormLayout::FieldRole)->widget());
        QCOMPARE(lastValue->text(), QStringLiteral("133"));
        // The message text is a separate, word-wrapped label found by name, not a form row.
        auto *text = widget_test::find<QLabel>(&dialog, QStringLiteral("detailText"));
        QVERIFY(text);
        QCOMPARE(text->text(), QStringLiteral("hello there"));
        QVERIFY(text->wordWrap());
    }
};

MOVRA_WIDGET_TEST_MAIN(TestDetailDialog)
#include "test_detail_dialog.moc"
