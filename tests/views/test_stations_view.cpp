// The stations view and window: station objects to cell texts, the three filters, the display
// zone of the last report and a double click asking to work a station.
#include "app_settings.h"
#include "scripted_prompts.h"
#include "station_rows.h"
#include "stations_dialog.h"
#include "stations_view.h"
#include "widget_test_main.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QJsonDocument>
#include <QLabel>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>

namespace {

// The dash character that the expected rows use wherever a cell or label shows no usable value, in
// place of an empty string.
const QString kDash = QString(QChar(0x2014));

// Parses a JSON text into an object; text that is not a JSON object gives an empty object, which
// the tests read as a station with no fields.
QJsonObject object(const char *json)
{
    return QJsonDocument::fromJson(json).object();
}

// Three stations that each filter tells apart: R1ABC on 20 m with a lower-case modulation and a
// USB submode, UA3XYZ on 40 m with modulation "USB", and DL2QQ offline on a frequency that
// bandName maps to no band.
QJsonArray threeStations()
{
    return QJsonArray{
        object(R"({"callsign":"R1ABC","freq_hz":14074000,"modulation":"ssb","submode":"USB","online":true})"),
        object(R"({"callsign":"UA3XYZ","freq_hz":7074000,"modulation":"USB","online":true})"),
        object(R"({"callsign":"DL2QQ","freq_hz":10368000000,"modulation":"CW","online":false})"),
    };
}

} // namespace

// Drives the station_rows functions through data rows and builds StationsView and StationsDialog
// directly, finding their child widgets by object name; the temporary directory keeps settings and
// data files out of the user's own folders.
class TestStationsView : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // Looks the table up on every call rather than keeping a pointer, so each helper reads
    // whatever rows the view holds at that moment.
    static QTableWidget *table(QWidget &view) { return widget_test::find<QTableWidget>(&view, "stationsTable"); }
    static QString count(QWidget &view) { return widget_test::find<QLabel>(&view, "countLabel")->text(); }

    // Reads column 0 of every row; a row with no item there adds an empty string, so the
    // placeholder row counts as one entry ("No stations") and an empty table gives an empty list.
    static QStringList callsigns(QWidget &view)
    {
        QStringList shown;
        for (int row = 0; row < table(view)->rowCount(); ++row)
            shown << (table(view)->item(row, 0) ? table(view)->item(row, 0)->text() : QString());
        return shown;
    }

    // The press the view needs before its double-click event, as a person's first click gives.
    static void doubleClick(QTableWidget *stations, const QPoint &at)
    {
        // Events go to the viewport because an item view takes its mouse input there, and at is in
        // viewport coordinates.
        QTest::mousePress(stations->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(stations->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(stations->viewport(), Qt::LeftButton, {}, at);
    }

    // Selects by item data, the band key that bandName returns or an empty string for all bands,
    // not by the shown text; a key with no item gives findData -1 and so no current item.
    static void chooseBand(QWidget &view, const QString &name)
    {
        auto *band = widget_test::find<QComboBox>(&view, "bandFilter");
        band->setCurrentIndex(band->findData(name));
    }

private slots:
    // Points the XDG data and config homes into the temporary directory once, before any test
    // creates settings, so AppSettings reads and writes there.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        qputenv("XDG_DATA_HOME", m_dir.filePath("data").toUtf8());
        qputenv("XDG_CONFIG_HOME", m_dir.filePath("config").toUtf8());
    }

    // Each test starts in UTC because some tests change the zone and the expected time texts
    // assume UTC.
    void init() { AppSettings::instance().setTimezone("UTC"); }

    // Each row is a JSON object and the twelve cell texts in column order: callsign, locator,
    // frequency, modulation, submode, power, uptime, rx, tx, errors, online state and last seen.
    void stationObjectToCells_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QStringList>("cells");
        // Worked: 14074000 Hz shows as 14.074 (MHz, three decimals), 5000 mW as 5 W, and 3725 s as
        // 1 h 2 m (3600 s make the hour, the 125 s left make 2 whole minutes); station_id appears
        // in no column.
        QTest::newRow("full") << QByteArray(R"({"callsign":"R1ABC","qthloc":"KO85","freq_hz":14074000,
            "modulation":"SSB","submode":"USB","power_mw":5000,"uptime_s":3725,"rx_count":12,"tx_count":3,
            "err_count":1,"online":true,"last_seen":"2024-05-01T12:00:00Z","station_id":"x"})")
                              << QStringList{"R1ABC", "KO85", "14.074", "SSB", "USB", "5 W", "1 h 2 m", "12", "3",
                                             "1", "online", "01.05 12:00"};
        // An empty object: text fields stay empty, counters read 0, a missing online reads
        // "offline", and every other value shows the dash.
        QTest::newRow("empty") << QByteArray("{}")
                               << QStringList{"", "", kDash, kDash, kDash, kDash, kDash, "0", "0", "0", "offline", kDash};
        // Values of the wrong JSON type count as missing rather than being converted: a numeric
        // callsign, a string frequency, a string "true". A fractional uptime is still used,
        // 90061.9 s giving 25 h 1 m (90000 s is 25 h, 61.9 s leave one whole minute); a count of
        // 2^32 reads 0 and a fractional power and an unparsable last_seen show the dash.
        QTest::newRow("mistyped and odd values")
            << QByteArray(R"({"callsign":7,"freq_hz":"14074000","power_mw":1500.5,"uptime_s":90061.9,
                "rx_count":4294967296,"online":"true","last_seen":"yesterday"})")
            << QStringList{"", "", kDash, kDash, kDash, kDash, "25 h 1 m", "0", "0", "0", "offline", kDash};
        // Power under one watt keeps two decimals (250 mW is 0.25 W), 59 s round down to 0 h 0 m,
        // and last_seen may also be seconds since the epoch: 1714564800 gives the same 01.05 12:00
        // as the ISO text in the full row.
        QTest::newRow("small power, seconds of the report")
            << QByteArray(R"({"power_mw":250,"uptime_s":59,"last_seen":1714564800})")
            << QStringList{"", "", kDash, kDash, kDash, "0.25 W", "0 h 0 m", "0", "0", "0", "offline", "01.05 12:00"};
    }

    // The object goes through readStation before cellTexts, so each row checks both together; the
    // zone set in init decides the last column.
    void stationObjectToCells()
    {
        QFETCH(QByteArray, json);
        QFETCH(QStringList, cells);
        QCOMPARE(station_rows::cellTexts(station_rows::readStation(QJsonDocument::fromJson(json).object())), cells);
    }

    // Frequencies in hertz against the band key: metre bands as a bare number, centimetre bands
    // with "cm". An edge frequency counts as inside, and anything outside the listed bands,
    // including 0, a gap between bands and a huge value, maps to the empty string.
    void bandNames_data()
    {
        QTest::addColumn<double>("freqHz");
        QTest::addColumn<QString>("band");
        QTest::newRow("20 m") << 14074000.0 << "20";
        QTest::newRow("2200 m edge") << 135700.0 << "2200";
        QTest::newRow("70 cm") << 432100000.0 << "70cm";
        QTest::newRow("6 cm") << 5760000000.0 << "6cm";
        QTest::newRow("3 cm is not listed") << 10368000000.0 << "";
        QTest::newRow("zero") << 0.0 << "";
        QTest::newRow("between bands") << 15000000.0 << "";
        QTest::newRow("huge") << 1.0e300 << "";
    }

    void bandNames()
    {
        QFETCH(double, freqHz);
        QFETCH(QString, band);
        QCOMPARE(station_rows::bandName(freqHz), band);
    }

    // Accepted settings are "UTC", an exact "UTC±HH:MM" and zone names; every other form here (no
    // sign, minutes over 59, hours only, seconds added, "auto", an unknown name) falls back to the
    // system zone, marked local. Etc/GMT-4 is four hours ahead of UTC, the reverse of its sign, as
    // zone names of that form are defined.
    void displayZoneTexts_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<bool>("local");
        QTest::addColumn<int>("offsetSecs");
        QTest::newRow("UTC") << "UTC" << false << 0;
        QTest::newRow("plus three") << "UTC+03:00" << false << 3 * 3600;
        QTest::newRow("minus five thirty") << "UTC-05:30" << false << -(5 * 3600 + 30 * 60);
        QTest::newRow("no sign") << "UTC03:00" << true << 0;
        QTest::newRow("minutes past the hour") << "UTC+03:75" << true << 0;
        QTest::newRow("hours only") << "UTC+3" << true << 0;
        QTest::newRow("seconds too") << "UTC+03:00:00" << true << 0;
        QTest::newRow("auto") << "auto" << true << 0;
        QTest::newRow("unknown name") << "Nowhere/At_All" << true << 0;
        QTest::newRow("zone name") << "Etc/GMT-4" << false << 4 * 3600;
    }

    // Conversion changes only the zone the instant is shown in: the result still compares equal to
    // the input and only offsetFromUtc differs.
    void displayZoneTexts()
    {
        QFETCH(QString, setting);
        QFETCH(bool, local);
        QFETCH(int, offsetSecs);
        const QDateTime instant = QDateTime::fromSecsSinceEpoch(1714564800, Qt::UTC);
        const QDateTime shown = station_rows::toDisplayZone(instant, setting);
        QCOMPARE(shown, instant);
        // Every window shows times in the same zone: what the settings' zone rule gives.
        const int expected = local ? QTimeZone::systemTimeZone().offsetFromUtc(instant) : offsetSecs;
        QCOMPARE(shown.offsetFromUtc(), expected);
    }

    // Column 11 is last seen; it is formatted when cellTexts runs, so a zone change after
    // readStation still moves 12:00 UTC to 15:00 at UTC+03:00.
    void updatedColumnFollowsTheSetting()
    {
        const auto station = station_rows::readStation(object(R"({"last_seen":"2024-05-01T12:00:00Z"})"));
        AppSettings::instance().setTimezone("UTC+03:00");
        QCOMPARE(station_rows::cellTexts(station).at(11), QString("01.05 15:00"));
    }

    // Before setStations is ever called the table has no rows and the count label is empty; a
    // filter change alone makes the view render its placeholder and zero counts.
    void emptyArrayAndFilterBeforeAnyStations()
    {
        StationsView view;
        QCOMPARE(table(view)->rowCount(), 0);
        QCOMPARE(count(view), QString());
        chooseBand(view, "20");
        QCOMPARE(callsigns(view), QStringList{"No stations"});
        QCOMPARE(count(view), QString("stations: 0 · online: 0"));
        // An empty array also gives the placeholder: one item spanning all 12 columns, centred.
        view.setStations({});
        QCOMPARE(table(view)->columnSpan(0, 0), 12);
        QCOMPARE(table(view)->item(0, 0)->textAlignment(), int(Qt::AlignCenter));
    }

    // Filters combine with one another; the count label's "stations" is the rows shown after
    // filtering.
    void filtersOnBandModulationAndOnline()
    {
        StationsView view;
        view.setStations(threeStations());
        QCOMPARE(callsigns(view), QStringList({"R1ABC", "UA3XYZ", "DL2QQ"}));
        QCOMPARE(count(view), QString("stations: 3 · online: 2"));

        auto *online = widget_test::find<QCheckBox>(&view, "onlineOnly");
        online->setChecked(true);
        QCOMPARE(callsigns(view), QStringList({"R1ABC", "UA3XYZ"}));
        QCOMPARE(count(view), QString("stations: 2 · online: 2"));
        // Online-only together with band 160 leaves nothing, so the placeholder row shows.
        chooseBand(view, "160");
        QCOMPARE(callsigns(view), QStringList{"No stations"});
        // "online" counts the online stations of the whole list, not the shown rows: it stays 2
        // with no row shown.
        QCOMPARE(count(view), QString("stations: 0 · online: 2"));
        online->setChecked(false);

        chooseBand(view, "20");
        QCOMPARE(callsigns(view), QStringList{"R1ABC"});
        // The combo shows a band key with " m" after it.
        QCOMPARE(widget_test::find<QComboBox>(&view, "bandFilter")->currentText(), QString("20 m"));
        chooseBand(view, "");
        auto *modulation = widget_test::find<QComboBox>(&view, "modulationFilter");
        // The modulation filter compares the modulation field without regard to case, since
        // R1ABC's "ssb" matches SSB.
        modulation->setCurrentIndex(modulation->findData("SSB"));
        QCOMPARE(callsigns(view), QStringList{"R1ABC"}); // "ssb" passes, "USB" does not
        // Index 0 is the entry that lets every modulation through.
        modulation->setCurrentIndex(0);
        QCOMPARE(callsigns(view).size(), 3);
    }

    void doubleClickActivatesAStationRow()
    {
        StationsView view;
        // A fixed size and an exposed window give the rows real geometry, so visualItemRect
        // returns a point that can be clicked.
        view.resize(900, 400);
        view.setStations(threeStations());
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QSignalSpy activated(&view, &StationsView::stationActivated);
        QTableWidget *stations = table(view);
        // A cell away from column 0 is used, so the row activates from a cell other than the
        // callsign.
        const QPoint cell = stations->visualItemRect(stations->item(0, 3)).center();
        doubleClick(stations, cell);
        QCOMPARE(activated.count(), 1);
        // The signal carries the callsign, the frequency in Hz as qint64, the modulation as
        // received (lower-case here) and the submode.
        QCOMPARE(activated.at(0),
                 QVariantList({QString("R1ABC"), qint64(14074000), QString("ssb"), QString("USB")}));

        // After clearing, row 0 is the placeholder, and double clicking it must emit nothing, so
        // the count stays at 1.
        view.setStations({});
        const QPoint placeholder = stations->visualRect(stations->model()->index(0, 0)).center();
        doubleClick(stations, placeholder);
        QCOMPARE(activated.count(), 1);
    }

    // StationsDialog is a non-modal window holding a stations view found by the same object names,
    // and it shows the link state in statusLabel.
    void dialogPassesOnAndReportsClosing()
    {
        StationsDialog dialog;
        QCOMPARE(dialog.objectName(), QString("stationsDialog"));
        QVERIFY(!dialog.isModal());
        QSignalSpy closed(&dialog, &StationsDialog::closed);
        dialog.setStations(threeStations());
        dialog.setOnline(true);
        QCOMPARE(widget_test::find<QLabel>(&dialog, "statusLabel")->text(), QString("online"));
        // The band chosen before the dialog is shown must outlast closing and showing again: after
        // reopening only UA3XYZ, the one 40 m station, is left.
        chooseBand(dialog, "40");
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Closing emits closed once and only hides the dialog, which lives on the stack and is
        // shown again below.
        dialog.close();
        QCOMPARE(closed.count(), 1);
        QVERIFY(!dialog.isVisible());
        dialog.show();
        QCOMPARE(callsigns(dialog), QStringList{"UA3XYZ"});
    }
};

MOVRA_WIDGET_TEST_MAIN(TestStationsView)
#include "test_stations_view.moc"
