// Station settings pushed by the local fake service over the WebSocket: applied to a TCI
// transceiver and stored only once it took them, refused for another or no station, outside
// the enabled bands, with a push-to-talk path that cannot tune, during a transmission, and
// nothing stored when the transceiver refuses.
#include "support_controller_fixture.h"
#include "support_service_station.h"

#include "cat/cat_client.h"
#include "peer_process.h"
#include "srv_client.h"
#include "tci/tci_client.h"
#include "tci_test_server.h"
#include "translation_catalogue.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTranslator>
#include <QtTest>

using namespace movra;
using namespace movra::test;

namespace {

QJsonObject parse(const QString& json)
{
    return QJsonDocument::fromJson(json.toUtf8()).object();
}

QStringList logLines(const QSignalSpy& spy)
{
    QStringList lines;
    for (const QList<QVariant>& args : spy)
        lines.append(args.first().toString());
    return lines;
}

// Pushes the settings over the service's WebSocket as the service would, and returns the
// controller's log lines until its line about them.
QStringList push(ServiceStation& station, const QJsonObject& data, QSignalSpy& log)
{
    // Lines already in the spy are skipped, so a matching line left over from an earlier push in
    // the same test cannot end this wait early.
    const int before = log.count();
    station.service.pushMessage(QStringLiteral("station_settings"), data);
    // Every outcome ends in one line that says "station settings".
    const bool answered = QTest::qWaitFor([&] {
        const QStringList lines = logLines(log).mid(before);
        return !lines.filter(QStringLiteral("station settings")).isEmpty()
               || !lines.filter(QString::fromUtf8("настройки станции")).isEmpty();
    }, 60000);
    // On a timeout the list starts with a marker saying whether the WebSocket is still open. It
    // then holds whatever lines did arrive, so the QVERIFY2 message shows why the expected line is
    // missing.
    if (answered)
        return logLines(log).mid(before);
    return QStringList{QStringLiteral("<no answer; channel open: %1>")
                           .arg(station.controller->srvClient()->isWebSocketOpen())}
           + logLines(log).mid(before);
}

// Waits for the WebSocket the station opens to the service with its session.
bool openChannel(ServiceStation& station)
{
    // Exactly one WebSocket must have been opened at the service. A reconnect would raise the
    // count to two and make this wait fail.
    return QTest::qWaitFor([&] {
        return station.service.openWebSocketCount() == 1
               && station.controller->srvClient()->isWebSocketOpen();
    }, 60000);
}

// Whole srvLog lines compared as they stand. kNotApplied is expected for a station id mismatch and
// for a transceiver refusal. kApplied must be absent from every refused row.
const char* const kApplied = "Server: station settings applied";
const char* const kNotApplied = "Server: station settings not applied";

} // namespace

// One TCI test server and one station serve every test function. Each function first resets the
// power, frequency and PTT values it checks, because earlier rows change them.
class TestServiceStationSettings : public QObject {
    Q_OBJECT
private:
    TestDataFolder data_;
    TciTestServer tci_;
    // Both are held by pointer so that cleanupTestCase can destroy the station before the settings
    // it was built on.
    std::unique_ptr<AppSettings> settings_;
    std::unique_ptr<ServiceStation> station_;

private slots:
    void initTestCase()
    {
        // The server must listen before the station is configured, because its port goes into the
        // station's TCI endpoint.
        QVERIFY(tci_.listen());
        const quint16 port = tci_.port();
        settings_ = std::make_unique<AppSettings>();
        // The callback puts the station on TCI at the test server's port, with power management on
        // at 50 W of a 100 W maximum, on 3573000 Hz SSB LSB. Refused rows expect the frequency and
        // the 50 W to stay as they are.
        station_ = std::make_unique<ServiceStation>(*settings_, [port](AppSettings& s) {
            s.setPttMode(QStringLiteral("tci"));
            s.setTciEndpoint(QStringLiteral("127.0.0.1"), port);
            s.setTciManagePower(true);
            s.setTciPowerMaxW(100);
            s.setTciPowerW(50);
            s.setOpFreqHz(3573000);
            s.setOpMode(QStringLiteral("SSB"));
            s.setOpSubmode(QStringLiteral("LSB"));
        });
        QVERIFY2(station_->ready(), qPrintable(station_->error()));
        // Pushes are sent only after both the TCI link and the service channel are up, so no test
        // sees a refusal caused by a link still opening.
        QTRY_VERIFY_WITH_TIMEOUT(station_->controller->tciClient()->isReady(), 60000);
        QVERIFY(openChannel(*station_));
    }

    void cleanupTestCase()
    {
        // The station goes first because it holds a reference to the settings.
        station_.reset();
        settings_.reset();
    }

    void applied_data()
    {
        // powerW is the watt value carried by remoteSettingsApplied, and 0 means no power was
        // applied. storedPowerW is what tciPowerW holds afterwards, starting from 50.
        QTest::addColumn<QString>("data");
        QTest::addColumn<bool>("managePower");
        QTest::addColumn<quint64>("hz");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("submode");
        QTest::addColumn<int>("powerW");
        QTest::addColumn<int>("storedPowerW");
        // 14074000.7 is cut to 14074000, not rounded, and the submode "usb" is stored in capitals.
        QTest::newRow("fraction of a hertz cut")
            << R"({"freq_hz":14074000.7,"modulation":"SSB","submode":"usb"})" << true
            << quint64(14074000) << "SSB" << "USB" << 0 << 50;
        // "  am " is trimmed and put in capitals as AM. A missing submode is stored and reported
        // as an empty string.
        QTest::newRow("modulation in small letters with blanks")
            << R"({"freq_hz":7074000,"modulation":"  am "})" << true << quint64(7074000) << "AM"
            << "" << 0 << 50;
        // 2500 mW is 2.5 W, which becomes 3 W. The stored power follows it.
        QTest::newRow("power rounded half up")
            << R"({"freq_hz":14074000,"modulation":"FM","power_mw":2500})" << true
            << quint64(14074000) << "FM" << "" << 3 << 3;
        // 400 mW gives 1 W rather than 0.
        QTest::newRow("power below a watt")
            << R"({"freq_hz":14074000,"modulation":"FM","power_mw":400})" << true
            << quint64(14074000) << "FM" << "" << 1 << 1;
        // 900000 mW is 900 W, which is held to the 100 W maximum set in initTestCase.
        QTest::newRow("power above the limit")
            << R"({"freq_hz":14074000,"modulation":"FM","power_mw":900000})" << true
            << quint64(14074000) << "FM" << "" << 100 << 100;
        // With power management off, power_mw is skipped: 0 is reported, 50 W stays stored, and a
        // separate log line says why.
        QTest::newRow("power while not managed")
            << R"({"freq_hz":28074000,"modulation":"SSB","power_mw":5000})" << false
            << quint64(28074000) << "SSB" << "" << 0 << 50;
    }

    void applied()
    {
        QFETCH(QString, data);
        QFETCH(bool, managePower);
        QFETCH(quint64, hz);
        QFETCH(QString, mode);
        QFETCH(QString, submode);
        QFETCH(int, powerW);
        QFETCH(int, storedPowerW);
        AppController& controller = *station_->controller;
        // Earlier rows change the stored power, so each row starts from 50 W with its own
        // management switch.
        settings_->setTciManagePower(managePower);
        settings_->setTciPowerW(50);
        tci_.clearCommands();
        QSignalSpy log(&controller, &AppController::srvLog);
        QSignalSpy applied(&controller, &AppController::remoteSettingsApplied);
        // Every applied change must be followed by a new presence report to the service, counted
        // from here.
        const int presencesBefore = station_->service.presences().size();
        QJsonObject message = parse(data);
        message.insert("station_id", station_->stationId);

        const QStringList lines = push(*station_, message, log);
        QVERIFY2(lines.contains(QLatin1String(kApplied)), qPrintable(lines.join('|')));
        // The power line appears exactly when management is off. Managed rows, including those
        // without power_mw, must not log it.
        QCOMPARE(lines.contains(QStringLiteral("Server: power not applied (manage power is off)")),
                 !managePower);
        QCOMPARE(applied.count(), 1);
        QCOMPARE(applied.at(0).at(0).value<quint64>(), hz);
        QCOMPARE(applied.at(0).at(1).toString(), mode);
        QCOMPARE(applied.at(0).at(2).toString(), submode);
        QCOMPARE(applied.at(0).at(3).toInt(), powerW);
        QCOMPARE(settings_->opFreqHz(), qint64(hz));
        QCOMPARE(settings_->opMode(), mode);
        QCOMPARE(settings_->opSubmode(), submode);
        QCOMPARE(settings_->tciPowerW(), storedPowerW);
        QCOMPARE(controller.rigFrequencyHz(), hz);
        // The transceiver must receive a VFO command for the new frequency. The command is matched
        // without regard to letter case.
        QTRY_VERIFY_WITH_TIMEOUT(
            tci_.commands().contains(QStringLiteral("VFO:0,0,%1").arg(hz), Qt::CaseInsensitive),
            10000);
        QTRY_VERIFY_WITH_TIMEOUT(station_->service.presences().size() > presencesBefore, 60000);
    }

    void refused_data()
    {
        QTest::addColumn<QString>("data");
        // stationId is a code, not an id. "own" is this station's id, "upper" is that id in
        // capitals, an empty value sends no station_id, and any other value is sent literally.
        QTest::addColumn<QString>("stationId");
        QTest::addColumn<QString>("pttMode");
        QTest::addColumn<bool>("transmitting");
        QTest::addColumn<QString>("line");
        const QString good = R"({"freq_hz":21074000,"modulation":"SSB","power_mw":7000})";
        QTest::newRow("no station id") << good << "" << "tci" << false << kNotApplied;
        // The station id comparison is case-sensitive: this station's own id in capitals is
        // refused like a foreign one.
        QTest::newRow("station id in other letters")
            << good << "upper" << "tci" << false << kNotApplied;
        QTest::newRow("another station") << good << "other" << "tci" << false << kNotApplied;
        // A submode name is not accepted as a modulation.
        QTest::newRow("USB as modulation")
            << R"({"freq_hz":21074000,"modulation":"USB"})" << "own" << "tci" << false
            << "Server: invalid station settings";
        QTest::newRow("no frequency") << R"({"modulation":"SSB"})" << "own" << "tci" << false
                                      << "Server: invalid station settings";
        // 15000000 Hz falls outside every enabled band, and the log line says so.
        QTest::newRow("between the bands")
            << R"({"freq_hz":15000000,"modulation":"SSB"})" << "own" << "tci" << false
            << "Server: station settings not applied (frequency outside the enabled bands)";
        QTest::newRow("band not enabled")
            << R"({"freq_hz":10136000,"modulation":"SSB"})" << "own" << "tci" << false
            << "Server: station settings not applied (frequency outside the enabled bands)";
        // With VOX push-to-talk the station has no CAT/TCI path to tune, so the settings are
        // ignored.
        QTest::newRow("push-to-talk by VOX")
            << good << "own" << "vox" << false
            << "Server: station settings ignored (PTT is not CAT/TCI)";
        QTest::newRow("during a transmission")
            << good << "own" << "tci" << true << "Server: station settings ignored (TX is active)";
    }

    void refused()
    {
        QFETCH(QString, data);
        QFETCH(QString, stationId);
        QFETCH(QString, pttMode);
        QFETCH(bool, transmitting);
        QFETCH(QString, line);
        AppController& controller = *station_->controller;
        // Each row starts from the same stored values, so a refusal can be told apart by nothing
        // having changed.
        settings_->setTciManagePower(true);
        settings_->setTciPowerW(50);
        settings_->setOpFreqHz(3573000);
        settings_->setPttMode(pttMode);
        controller.setTransmitting(transmitting);
        tci_.clearCommands();
        QSignalSpy log(&controller, &AppController::srvLog);
        QSignalSpy applied(&controller, &AppController::remoteSettingsApplied);
        QJsonObject message = parse(data);
        if (stationId == QLatin1String("own"))
            message.insert("station_id", station_->stationId);
        else if (stationId == QLatin1String("upper")) {
            // The guard makes sure the capitalised id really differs. An id without letters would
            // let the "upper" row pass without testing case.
            QVERIFY(station_->stationId.toUpper() != station_->stationId);
            message.insert("station_id", station_->stationId.toUpper());
        }
        else if (!stationId.isEmpty())
            message.insert("station_id", stationId);

        const QStringList lines = push(*station_, message, log);
        // The transmit state and PTT mode are restored before any check, so a failing row does not
        // leave later rows on VOX or transmitting.
        controller.setTransmitting(false);
        settings_->setPttMode(QStringLiteral("tci"));
        QVERIFY2(lines.contains(line), qPrintable(lines.join('|')));
        QVERIFY(!lines.contains(QLatin1String(kApplied)));
        QCOMPARE(applied.count(), 0);
        QCOMPARE(settings_->opFreqHz(), qint64(3573000));
        QCOMPARE(settings_->tciPowerW(), 50);
        // A short pause lets any VFO command sent after the log line reach the test server before
        // it is checked.
        QTest::qWait(100);
        QVERIFY(tci_.commands().filter(QStringLiteral("VFO:"), Qt::CaseInsensitive).isEmpty());
    }

    void refusalLineInRussian()
    {
        QTranslator translator;
        QVERIFY(loadTranslationCatalogue(translator, QStringLiteral("ru")));
        // The translator is removed before the check, so a failure here does not leave later tests
        // translated.
        QCoreApplication::installTranslator(&translator);
        QSignalSpy log(station_->controller.get(), &AppController::srvLog);
        const QStringList lines =
            push(*station_,
                 QJsonObject{{"station_id", station_->stationId}, {"freq_hz", 15000000},
                             {"modulation", "SSB"}},
                 log);
        QCoreApplication::removeTranslator(&translator);
        QVERIFY2(lines.contains(QString::fromUtf8(
                     "Сервер: настройки станции не применены (частота вне включённых диапазонов)")),
                 qPrintable(lines.join('|')));
    }

    void nothingStoredWhenTheTransceiverRefuses()
    {
        // This test depends on a rigctld program to play the CAT transceiver.
        MOVRA_REQUIRE_PEER(!rigctldProgram().isEmpty(), QStringLiteral("rigctld"));
        const quint16 port = freeLoopbackPort();
        PeerProcess rig;
        QVERIFY(startDummyRigctld(rig, port));
        AppSettings settings;
        ServiceStation station(settings, [port](AppSettings& s) {
            useRigctldPtt(s, port);
            // CAT power management starts at 20 W. That value, the frequency and the mode must all
            // survive the refused push.
            s.setCatManagePower(true);
            s.setCatPowerMaxW(100);
            s.setCatPowerW(20);
            s.setOpFreqHz(3573000);
            s.setOpMode(QStringLiteral("SSB"));
            s.setOpSubmode(QStringLiteral("LSB"));
        });
        QVERIFY2(station.ready(), qPrintable(station.error()));
        QTRY_COMPARE_WITH_TIMEOUT(station.controller->catState(), 2, 60000);
        QVERIFY(openChannel(station));
        QSignalSpy log(station.controller.get(), &AppController::srvLog);
        QSignalSpy status(station.controller.get(), &AppController::statusMessage);
        QSignalSpy applied(station.controller.get(), &AppController::remoteSettingsApplied);

        // The client still holds the rig, but the link in the settings no longer names it:
        // the transceiver side refuses the parameters.
        settings.setCatLinkMethod(QStringLiteral("none"));
        // The push would change the frequency, the mode and the power, so each part can be checked
        // for not being stored.
        const QStringList lines = push(station,
                                       QJsonObject{{"station_id", station.stationId},
                                                   {"freq_hz", 14074000},
                                                   {"modulation", "FM"},
                                                   {"submode", "NFM"},
                                                   {"power_mw", 5000}},
                                       log);
        QVERIFY2(lines.contains(QLatin1String(kNotApplied)), qPrintable(lines.join('|')));
        // The statusMessage spy shows why the transceiver refused: the frequency and mode were
        // never sent over CAT.
        QVERIFY(logLines(status).contains(
            QStringLiteral("CAT control is not configured \u2014 frequency/mode not sent")));
        QCOMPARE(applied.count(), 0);
        QCOMPARE(settings.opFreqHz(), qint64(3573000));
        QCOMPARE(settings.opMode(), QStringLiteral("SSB"));
        QCOMPARE(settings.opSubmode(), QStringLiteral("LSB"));
        QCOMPARE(settings.catPowerW(), 20);
        QVERIFY(station.controller->rigFrequencyHz() != 14074000);
        station.controller.reset();
    }
};

QTEST_MAIN(TestServiceStationSettings)
#include "test_service_station_settings.moc"
