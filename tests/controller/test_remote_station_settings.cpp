// Remote station settings as read from the service: whole hertz, the modulation words, the
// station id check, the enabled bands, and the power in watts.
#include "remote_station_settings.h"

#include <QJsonDocument>
#include <QtTest>

using namespace movra;

namespace {

// Malformed text gives a null document, so this helper returns an empty object rather than
// failing.
QJsonObject parse(const char* json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

// The default bands enabled for operation: 160m, 80m, 40m, 20m, 10m and 2m.
bool defaultBandEnabled(int band)
{
    return band == 3 || band == 4 || band == 6 || band == 8 || band == 12 || band == 15;
}

} // namespace

class RemoteStationSettingsTest : public QObject {
    Q_OBJECT

private slots:
    // The frequency's fraction is cut off, and the modulation is trimmed and upper-cased. A
    // missing, negative, text, or too-large frequency reads as 0 and is refused as InvalidValues.
    // So is a submode word like USB given as the modulation. A valid frequency outside every
    // enabled band is refused as OutsideBands, and 14350000 counts as inside.
    void values_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<qint64>("hz");
        QTest::addColumn<QString>("modulation");
        QTest::addColumn<int>("refusal");
        const int none = int(RemoteSettingsRefusal::None);
        const int invalid = int(RemoteSettingsRefusal::InvalidValues);
        const int outside = int(RemoteSettingsRefusal::OutsideBands);
        QTest::newRow("fraction cut") << R"({"freq_hz":14074000.9,"modulation":"SSB"})"
                                      << qint64(14074000) << "SSB" << none;
        QTest::newRow("spaced lower case") << R"({"freq_hz":7074000,"modulation":"  fm "})"
                                           << qint64(7074000) << "FM" << none;
        QTest::newRow("USB is a submode") << R"({"freq_hz":14074000,"modulation":"USB"})"
                                          << qint64(14074000) << "USB" << invalid;
        QTest::newRow("no frequency") << R"({"modulation":"AM"})" << qint64(0) << "AM" << invalid;
        QTest::newRow("negative") << R"({"freq_hz":-5,"modulation":"AM"})" << qint64(0) << "AM"
                                  << invalid;
        QTest::newRow("text frequency") << R"({"freq_hz":"14074000","modulation":"AM"})"
                                        << qint64(0) << "AM" << invalid;
        QTest::newRow("huge") << R"({"freq_hz":1e300,"modulation":"AM"})" << qint64(0) << "AM"
                              << invalid;
        QTest::newRow("between bands") << R"({"freq_hz":15000000,"modulation":"SSB"})"
                                       << qint64(15000000) << "SSB" << outside;
        QTest::newRow("band not enabled") << R"({"freq_hz":10136000,"modulation":"SSB"})"
                                          << qint64(10136000) << "SSB" << outside;
        QTest::newRow("band edge") << R"({"freq_hz":14350000,"modulation":"SSB"})"
                                   << qint64(14350000) << "SSB" << none;
    }

    void values()
    {
        QFETCH(QString, json);
        QFETCH(qint64, hz);
        QFETCH(QString, modulation);
        QFETCH(int, refusal);
        const RemoteStationSettings s = readRemoteStationSettings(parse(json.toUtf8().constData()));
        QCOMPARE(s.freqHz, hz);
        QCOMPARE(s.modulation, modulation);
        // defaultBandEnabled is passed as the predicate, so which bands count as enabled is
        // decided here, not inside checkRemoteStationValues.
        QCOMPARE(int(checkRemoteStationValues(s, defaultBandEnabled)), refusal);
    }

    void submodeAndPowerAreRead()
    {
        // The station id keeps its letter case, while the submode is trimmed and upper-cased. A
        // missing power_mw reads as -1.
        const RemoteStationSettings s = readRemoteStationSettings(
            parse(R"({"station_id":"St-1","submode":" usb ","power_mw":2500})"));
        QCOMPARE(s.stationId, QStringLiteral("St-1"));
        QCOMPARE(s.submode, QStringLiteral("USB"));
        QCOMPARE(s.powerMw, 2500);
        QCOMPARE(readRemoteStationSettings(QJsonObject()).powerMw, -1);
    }

    // Acceptance needs exact, case-sensitive equality and a non-empty bound id. Two empty ids
    // therefore do not match.
    void stationIdMustBeTheBoundOne_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("bound");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("same") << "st7" << "st7" << true;
        QTest::newRow("letter case") << "ST7" << "st7" << false;
        QTest::newRow("both empty") << "" << "" << false;
        QTest::newRow("none bound") << "st7" << "" << false;
        QTest::newRow("missing id") << "" << "st7" << false;
    }

    void stationIdMustBeTheBoundOne()
    {
        QFETCH(QString, id);
        QFETCH(QString, bound);
        QFETCH(bool, accepted);
        QCOMPARE(isForBoundStation(id, bound), accepted);
    }

    // Milliwatts are rounded half up to whole watts, with a floor of 1, and capped at maxW. For
    // example, 2500 gives 3, 1499 gives 1, 400 is raised to 1, and 500000 is capped at 100. With
    // maxW 0 the result is 1 here, not 5.
    void powerWatts_data()
    {
        QTest::addColumn<int>("mw");
        QTest::addColumn<int>("maxW");
        QTest::addColumn<int>("watts");
        QTest::newRow("half rounds up") << 2500 << 100 << 3;
        QTest::newRow("below a watt") << 400 << 100 << 1;
        QTest::newRow("above the limit") << 500000 << 100 << 100;
        QTest::newRow("no limit set") << 5000 << 0 << 1;
        QTest::newRow("just below half") << 1499 << 100 << 1;
    }

    void powerWatts()
    {
        QFETCH(int, mw);
        QFETCH(int, maxW);
        QFETCH(int, watts);
        QCOMPARE(remotePowerWatts(mw, maxW), watts);
    }
};

QTEST_GUILESS_MAIN(RemoteStationSettingsTest)
#include "test_remote_station_settings.moc"
