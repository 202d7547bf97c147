// Outbox requests through the controller: the transceiver's frequency, mode and drive set over
// the TCI test server before the key and put back after the end, the power bounded to the
// configured maximum, the request's own transmit mode for one build, and the answers the file
// automation gets.
#include "support_controller_fixture.h"
#include "support_playback_transport.h"

#include "auto_io.h"
#include "movra_modem_blocks.h"
#include "outbox_message.h"
#include "tci/tci_client.h"
#include "tci/tci_commands.h"
#include "tci/tci_modulation.h"
#include "tci_test_server.h"
#include "transmission_outcome.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace movra;
using namespace movra::test;

namespace {

using Ending = PlaybackTransport::Ending;

// The caller configures the settings first. The own callsign is set so that sends are not refused
// for lack of it.
std::unique_ptr<AppController> makeController(AppSettings& settings, PlaybackTransport& transport,
                                              const QString& dumps)
{
    ControllerOptions options = testOptions(dumps);
    options.soundCardStandIn = &transport;
    auto controller = std::make_unique<AppController>(settings, nullptr, options);
    controller->setMyCallsign(QStringLiteral("DK0XX"));
    return controller;
}

// Only the recipient and text are set. Frequency, mode, power, format and speed keep the
// OutboxMessage defaults unless a test sets them.
OutboxMessage request(const QString& text)
{
    OutboxMessage message;
    message.to = QStringLiteral("DL1ABC");
    message.text = text;
    return message;
}

// A command as the TCI test server records it.
QString record(const QString& built)
{
    // A text without a trailing semicolon is returned unchanged, and only one semicolon is
    // removed.
    QString text = built;
    if (text.endsWith(QLatin1Char(';')))
        text.chop(1);
    return text;
}

// The rig and key commands the server received, in order.
QStringList rigCommands(const TciTestServer& server)
{
    // The server's order is kept. A command matches at most one prefix, because none of the four
    // prefixes starts another, so no command is listed twice.
    QStringList seen;
    for (const QString& command : server.commands()) {
        for (const char* name : {"VFO:", "MODULATION:", "DRIVE:", "TRX:"}) {
            if (command.startsWith(QLatin1String(name)))
                seen << command;
        }
    }
    return seen;
}

// Settings for TCI push-to-talk to the server with managed power.
void useTciServer(AppSettings& settings, const TciTestServer& server, int maxW, int powerW)
{
    // 14100000 Hz SSB/USB is the operating state that the tests expect the transceiver to be put
    // back to.
    useLoopbackDefaults(settings);
    settings.setPttMode(QStringLiteral("tci"));
    settings.setTciEndpoint(QStringLiteral("127.0.0.1"), server.port());
    settings.setTciManagePower(true);
    settings.setTciPowerMaxW(maxW);
    settings.setTciPowerW(powerW);
    settings.setOpFreqHz(14100000);
    settings.setOpMode(QStringLiteral("SSB"));
    settings.setOpSubmode(QStringLiteral("USB"));
}

} // namespace

// The tests need a TCI test server on the loopback interface and a playback transport that ends
// transmissions by itself unless set to Ending::Never.
class TestControllerOutbox : public QObject {
    Q_OBJECT
private:
    TestDataFolder data_;
    QString dumps() const { return data_.path() + QStringLiteral("/dumps"); }

private slots:
    // Applied watts are the request capped at maxW, and drive is applied watts as a percentage of
    // maxW. For example, a request of 90 W with a 60 W maximum gives 60 W, which is 60/60, or 100
    // %.
    void overrideThroughTciIsPutBackAfterTheEnd_data()
    {
        QTest::addColumn<int>("maxW");
        QTest::addColumn<int>("requestW");
        QTest::addColumn<int>("drive");
        QTest::addColumn<int>("watts");
        QTest::newRow("within the maximum") << 100 << 50 << 50 << 50;
        QTest::newRow("above the maximum") << 100 << 500 << 100 << 100;
        QTest::newRow("above a 60 W maximum") << 60 << 90 << 100 << 60;
    }

    void overrideThroughTciIsPutBackAfterTheEnd()
    {
        QFETCH(int, maxW);
        QFETCH(int, requestW);
        QFETCH(int, drive);
        QFETCH(int, watts);
        TciTestServer server;
        QVERIFY(server.listen());
        AppSettings settings;
        useTciServer(settings, server, maxW, 10);
        PlaybackTransport transport;
        auto controller = makeController(settings, transport, dumps());
        QTRY_VERIFY_WITH_TIMEOUT(controller->tciClient()->isReady(), 10000);
        // Commands sent while the link starts up are waited out and then cleared, so only those
        // caused by the outbox request are compared.
        waitUntilSteady([&server] { return int(server.commands().size()); });
        server.clearCommands();
        QSignalSpy finished(controller.get(), &AppController::txFinished);
        QSignalSpy logged(controller.get(), &AppController::logEntryReady);

        OutboxMessage message = request(QStringLiteral("HELLO"));
        message.freqHz = 7074000;
        message.mode = QStringLiteral("FM");
        message.powerW = requestW;
        QCOMPARE(controller->sendOutboxMessage(message), OutboxSendResult::Accepted);
        // Never beyond the configured maximum, and the setting itself is left alone.
        QCOMPARE(controller->rigPowerWatts(), watts);
        QCOMPARE(settings.tciPowerW(), 10);
        QVERIFY(finished.wait(20000));
        QCOMPARE(finished.at(0).at(0).toBool(), false);

        // The expected order is: tune, set modulation and drive, key on, key off, then restore.
        // The restored drive is the 10 W setting as a percentage of maxW: qRound(10 × 100 / 100) =
        // 10, or qRound(16.67) = 17 for a 60 W maximum.
        const QStringList expected = {
            record(tci::buildVfo(0, 0, 7074000)),
            record(tci::buildModulation(0, tci::toTciModulation("fm", "usb"))),
            record(tci::buildDrive(0, drive)),
            record(tci::buildTrx(0, true, false)),
            record(tci::buildTrx(0, false, false)),
            record(tci::buildVfo(0, 0, 14100000)),
            record(tci::buildModulation(0, tci::toTciModulation("ssb", "usb"))),
            record(tci::buildDrive(0, qRound(10 * 100.0 / maxW))),
        };
        // After the expected count is reached, the extra 100 ms lets any surplus command arrive,
        // so the exact comparison also catches additions.
        QTRY_VERIFY_WITH_TIMEOUT(rigCommands(server).size() >= expected.size(), 5000);
        QTest::qWait(100);
        QCOMPARE(rigCommands(server), expected);
        QCOMPARE(settings.tciPowerW(), 10);

        // The sent frame's metadata describes the override.
        QCOMPARE(logged.count(), 1);
        // The frame metadata is a TLV block read through the modem library, and each getter
        // returns 0 on success.
        const QByteArray meta = logged.at(0).at(0).value<LogEntry>().meta_raw;
        const auto* block = reinterpret_cast<const uint8_t*>(meta.constData());
        uint64_t decihertz = 0;
        QCOMPARE(movra_modem_tlv_get_freq(block, size_t(meta.size()), &decihertz), 0);
        // The frequency is stored in tenths of a hertz: 7074000 Hz × 10 = 70740000.
        QCOMPARE(decihertz, uint64_t(70740000));
        uint8_t modulation = 0;
        uint8_t submode = 0;
        QCOMPARE(movra_modem_tlv_get_mode(block, size_t(meta.size()), &modulation, &submode), 0);
        QCOMPARE(int(modulation), 3);
        uint64_t milliwatts = 0;
        QCOMPARE(movra_modem_tlv_get_power(block, size_t(meta.size()), &milliwatts), 0);
        // The metadata carries the capped power and not the requested one. For example, in the 60
        // W row it holds 60000 mW, not 90000.
        QCOMPARE(milliwatts, uint64_t(watts) * 1000);
    }

    // Ending::Never keeps the later FIRST transmission on the air, so the busy case can be
    // observed.
    void refusedTransmissionPutsTheRigBack()
    {
        TciTestServer server;
        QVERIFY(server.listen());
        AppSettings settings;
        useTciServer(settings, server, 100, 10);
        PlaybackTransport transport;
        transport.setEnding(Ending::Never);
        auto controller = makeController(settings, transport, dumps());
        QTRY_VERIFY_WITH_TIMEOUT(controller->tciClient()->isReady(), 10000);
        waitUntilSteady([&server] { return int(server.commands().size()); });
        server.clearCommands();
        OutboxMessage message = request(QStringLiteral("SECOND"));
        message.freqHz = 3573000;
        message.mode = QStringLiteral("AM");
        message.powerW = 80;

        // Refused after tuning (no own callsign): the transceiver goes there and straight back
        // (commands still waiting are replaced by the later ones); tried again later.
        controller->setMyCallsign(QString());
        QCOMPARE(controller->sendOutboxMessage(message), OutboxSendResult::TryLater);
        QCOMPARE(settings.tciPowerW(), 10);
        // The restoring commands may arrive after sendOutboxMessage returns, so the test waits for
        // the command count to stop changing.
        waitUntilSteady([&server] { return int(server.commands().size()); });
        const QStringList seen = rigCommands(server);
        QVERIFY(!seen.isEmpty());
        QCOMPARE(seen.first(), record(tci::buildVfo(0, 0, 3573000)));
        // Returns the last recorded command with the given prefix, or an empty string if there is
        // none, because only the final value of each setting has to match.
        const auto lastOf = [&seen](const QString& name) {
            for (auto it = seen.crbegin(); it != seen.crend(); ++it) {
                if (it->startsWith(name))
                    return *it;
            }
            return QString();
        };
        QCOMPARE(lastOf(QStringLiteral("VFO:")), record(tci::buildVfo(0, 0, 14100000)));
        QCOMPARE(lastOf(QStringLiteral("MODULATION:")),
                 record(tci::buildModulation(0, tci::toTciModulation("ssb", "usb"))));
        // This drive is the 10 W setting of a 100 W maximum, which is 10 %.
        QCOMPARE(lastOf(QStringLiteral("DRIVE:")), record(tci::buildDrive(0, 10)));
        // The refused request must never have keyed the transmitter.
        QVERIFY(!seen.contains(record(tci::buildTrx(0, true, false))));

        // While another frame is on the air the transceiver is not touched at all.
        controller->setMyCallsign(QStringLiteral("DK0XX"));
        QVERIFY(controller->transmit(QStringLiteral("DL1ABC"), 0, 0, 2, QByteArray(),
                                     QStringLiteral("FIRST")));
        QTRY_VERIFY_WITH_TIMEOUT(server.transmitting(), 10000);
        waitUntilSteady([&server] { return int(server.commands().size()); });
        // Commands sent while FIRST was keyed are cleared, so the check below sees only what the
        // refused request might send.
        server.clearCommands();
        QSignalSpy status(controller.get(), &AppController::statusMessage);
        QCOMPARE(controller->sendOutboxMessage(message), OutboxSendResult::TryLater);
        QCOMPARE(status.last().at(0).toString(), QStringLiteral("Channel busy — transmission blocked"));
        // The wait lets any late command reach the server before the empty check.
        QTest::qWait(200);
        QVERIFY(rigCommands(server).isEmpty());
        controller->stopTransmission();
    }

    // The result column holds the send result compared as an int. Going by the row names, 0 is
    // accepted, 1 is try later and 2 is rejected. A format of -1 is marked automatic, and a
    // frequency of -1 leaves the transceiver's frequency untouched.
    void answersToTheAutomation_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("ptt");
        QTest::addColumn<qint64>("freqHz");
        QTest::addColumn<bool>("busy");
        QTest::addColumn<QString>("callsign");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("sentText");
        QTest::addColumn<int>("sentFormat");

        const QString vox = QStringLiteral("vox");
        const QString call = QStringLiteral("DK0XX");
        // Going by the row name, the automatic format gives 2, and the sent text is upper case
        // with the double space reduced to one.
        QTest::newRow("accepted, automatic format")
            << "hello  world" << -1 << vox << qint64(-1) << false << call << 0 << QString()
            << "HELLO WORLD" << 2;
        QTest::newRow("accepted, lower case in Latin 6-bit")
            << "cq test" << 2 << vox << qint64(-1) << false << call << 0 << QString() << "CQ TEST"
            << 2;
        QTest::newRow("accepted, UTF-8 keeps the case")
            << "Hello" << 0 << vox << qint64(-1) << false << call << 0 << QString() << "Hello" << 0;
        QTest::newRow("frequency with VOX is not applied, still sent")
            << "HI" << -1 << vox << qint64(7074000) << false << call << 0
            << "Outbox: frequency/mode/power not applied (PTT mode is vox)" << "HI" << 2;
        QTest::newRow("rejected, UTF-8 over 512 bytes")
            << QString(513, QLatin1Char('a')) << 0 << vox << qint64(-1) << false << call << 2
            << "Text is too long for UTF-8 (max 512 bytes)" << QString() << 0;
        QTest::newRow("rejected, not in Latin 6-bit")
            << QString::fromUtf8("привет") << 2 << vox << qint64(-1) << false << call << 2
            << "Text cannot be encoded in the selected format" << QString() << 0;
        // 700 copies of one non-Latin character exceed the limit of every format, so automatic
        // choice cannot help.
        QTest::newRow("rejected, too long for any format")
            << QString(700, QChar(0x263A)) << -1 << vox << qint64(-1) << false << call << 2
            << "Text too long for the selected format" << QString() << 0;
        QTest::newRow("try later, channel busy")
            << "HI" << -1 << vox << qint64(-1) << true << call << 1
            << "Channel busy — transmission blocked" << QString() << 0;
        QTest::newRow("try later, no own callsign")
            << "HI" << -1 << vox << qint64(-1) << false << QString() << 1
            << "Set callsign and recipient" << QString() << 0;
        QTest::newRow("try later, TCI not ready")
            << "HI" << -1 << "tci" << qint64(-1) << false << call << 1
            << "TCI not ready — check connection/init" << QString() << 0;
    }

    void answersToTheAutomation()
    {
        QFETCH(QString, text);
        QFETCH(int, format);
        QFETCH(QString, ptt);
        QFETCH(qint64, freqHz);
        QFETCH(bool, busy);
        QFETCH(QString, callsign);
        QFETCH(int, result);
        QFETCH(QString, status);
        QFETCH(QString, sentText);
        QFETCH(int, sentFormat);
        AppSettings settings;
        useLoopbackDefaults(settings);
        settings.setPttMode(ptt);
        PlaybackTransport transport;
        auto controller = makeController(settings, transport, dumps());
        if (busy) {
            transport.setEnding(Ending::Never);
            QVERIFY(controller->transmit(QStringLiteral("DL1ABC"), 0, 0, 2, QByteArray(),
                                         QStringLiteral("FIRST")));
        }
        controller->setMyCallsign(callsign);
        const quint8 fec = controller->txFec();
        const quint8 speed = controller->txSpeed();
        const quint8 band = controller->txBand();
        // Picks a speed that differs from the current one, so the logged entry can show that the
        // request's own speed was used.
        const quint8 otherSpeed = speed == 3 ? 4 : 3;
        QSignalSpy statusSpy(controller.get(), &AppController::statusMessage);
        QSignalSpy logged(controller.get(), &AppController::logEntryReady);
        QSignalSpy finished(controller.get(), &AppController::txFinished);

        OutboxMessage message = request(text);
        message.textFormat = format;
        message.speed = otherSpeed;
        message.freqHz = freqHz;
        QCOMPARE(int(controller->sendOutboxMessage(message)), result);
        // The request's speed was for its one build.
        QCOMPARE(controller->txFec(), fec);
        QCOMPARE(controller->txSpeed(), speed);
        QCOMPARE(controller->txBand(), band);
        // An empty status in a row means no particular message is required. Otherwise the expected
        // one must be among all the messages emitted.
        if (!status.isEmpty()) {
            QStringList seen;
            for (const auto& args : statusSpy)
                seen << args.at(0).toString();
            QVERIFY2(seen.contains(status), qPrintable(seen.join(QLatin1String(" | "))));
        }
        // The busy transmission is stopped before the checks, so a refused request leaves nothing
        // on the air.
        if (busy)
            controller->stopTransmission();
        if (result != 0) {
            QVERIFY(!busy || !controller->isTransmitting());
            QCOMPARE(logged.count(), 0);
            return;
        }
        QVERIFY(finished.wait(20000));
        QCOMPARE(logged.count(), 1);
        const LogEntry entry = logged.at(0).at(0).value<LogEntry>();
        QCOMPARE(entry.text, sentText);
        QCOMPARE(int(entry.text_format), sentFormat);
        // The logged speed matches the request's speed and not the controller's, which shows that
        // the one build used the request's values.
        QCOMPARE(int(entry.speed), int(otherSpeed));
        QCOMPARE(entry.to, QStringLiteral("DL1ABC"));
    }

    void automationFileIsSentAndRemoved()
    {
        AppSettings settings;
        useLoopbackDefaults(settings);
        QTemporaryDir outbox;
        PlaybackTransport transport;
        auto controller = makeController(settings, transport, dumps());
        // Only the second folder is set, and the request file is written there.
        controller->autoIo()->setFolders(QString(), outbox.path());
        QFile file(outbox.path() + QStringLiteral("/req.json"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(R"({"to":"DL1ABC","text":"cq","text_format":"lat"})");
        file.flush();
        // Old enough not to be still being written.
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-10),
                                 QFileDevice::FileModificationTime));
        file.close();
        QSignalSpy logged(controller.get(), &AppController::logEntryReady);
        QSignalSpy outcome(controller.get(), &AppController::txOutcome);

        // Automatic sending is switched on only after the file exists. Calling poll directly makes
        // the folder scan happen now, without waiting.
        settings.setAutoSendOutbox(true);
        controller->applyAutomationSettings();
        controller->autoIo()->poll();
        // While the request is being transmitted the file counts as in flight, and it is removed
        // only once the outcome is Sent.
        QVERIFY(controller->autoIo()->hasFileInFlight());
        QTRY_COMPARE_WITH_TIMEOUT(outcome.count(), 1, 20000);
        QCOMPARE(outcome.at(0).at(0).value<TransmissionOutcome>(), TransmissionOutcome::Sent);
        QCOMPARE(logged.at(0).at(0).value<LogEntry>().text, QStringLiteral("CQ"));
        QVERIFY(!QFile::exists(file.fileName()));
        QVERIFY(!controller->autoIo()->hasFileInFlight());
    }
};

QTEST_MAIN(TestControllerOutbox)
#include "test_controller_outbox.moc"
