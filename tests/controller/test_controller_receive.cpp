// The receive path: modem events driving the channel state, the busy reason and the texts;
// one frame through its handling into a log entry; and a frame built by the modem, played
// by a TCI server into the controller's capture, coming out as the same text.
#include "support_controller_fixture.h"

#include "modem_worker.h"
#include "movra_modem.h"
#include "tci_test_server.h"
#include "translation_catalogue.h"

#include <QTranslator>

#include <QSignalSpy>
#include <QtTest>

using namespace movra;
using namespace movra::test;

namespace {

// Drives AppController's receive path by emitting ModemEvents straight from its modem worker, then
// reads the status messages, busy state, counters, log entries and peer records that follow. The
// first group of tests hand-builds events with modemEvent and frameFrom: event kinds alone, then
// whole frames with addresses, class, dialogue code and text. One test loads the Russian catalogue
// to check the status texts. The last test builds real audio with the modem library, has a TCI
// test server play it, and expects the controller's capture to decode the same text, sender and
// recipient.
ModemEvent modemEvent(int kind)
{
    ModemEvent e;
    e.kind = kind;
    e.mode = {0, 4, 1, 1}; // LDPC_1_2, speed 1, band 1
    // Only a kind 1 event carries figures; 12.34 dB then shows as "SNR 12.3 dB" in the status text
    // and as 12.34 in the peer record.
    e.snrDb = kind == 1 ? 12.34 : 0.0;
    e.ser = kind == 1 ? 0.05 : 0.0;
    return e;
}

ModemEvent frameFrom(const char* from, const char* to, quint8 msgClass, quint8 dlg, const char* text)
{
    // Frames start from a kind 1 event, so they carry its SNR 12.34 and SER 0.05 unless a test
    // overrides them.
    ModemEvent e = modemEvent(1);
    e.from = from;
    e.to = to;
    e.msgClass = msgClass;
    e.dlg = dlg;
    e.text = text;
    // A fixed message id shared by every built frame.
    e.messageId = {1, 2, 3, 4, 5, 6, 7, 8};
    return e;
}

} // namespace

// Lets QList<int> serve as a column type for QTest::addColumn and QFETCH in eventSequences_data.
Q_DECLARE_METATYPE(QList<int>)

class TestControllerReceive : public QObject {
    Q_OBJECT
private:
    TestDataFolder data_;

    // The controller keeps reading the caller's settings after construction; a later test changes
    // the frequency mid-test and sees it in new entries. So the settings must outlive the returned
    // controller.
    std::unique_ptr<AppController> makeController(AppSettings& settings)
    {
        useLoopbackDefaults(settings);
        auto c = std::make_unique<AppController>(settings, nullptr, testOptions(data_.path() + "/dumps"));
        c->setMyCallsign(QStringLiteral("R1ME"));
        return c;
    }

private slots:
    void eventSequences_data()
    {
        QTest::addColumn<QList<int>>("kinds");
        QTest::addColumn<QString>("lastMessage");
        QTest::addColumn<int>("busyReason");
        QTest::addColumn<bool>("busy");
        // Kinds as the rows show them: 3 is the acquisition tone, 0 a header, 1 a decoded frame, 2
        // a failed frame, 4 a frame for someone else.
        QTest::newRow("acquisition tone") << QList<int>{3} << "Acquisition tone detected" << 1 << true;
        QTest::newRow("header") << QList<int>{3, 0} << QString::fromUtf8("Detect: \u00d71, 720 / 4, LDPC_1_2")
                                << 2 << true;
        QTest::newRow("frame") << QList<int>{0, 1} << "Frame ok: SNR 12.3 dB" << 0 << false;
        QTest::newRow("failed frame") << QList<int>{0, 2} << "Frame error" << 0 << false;
        // After a header, a kind 4 event still leaves the channel busy with reason 2, even though
        // its message says the channel is released.
        QTest::newRow("not ours keeps the frame") << QList<int>{0, 4}
                                                  << QString::fromUtf8("Not our frame \u2014 channel released")
                                                  << 2 << true;
        // A kind 4 with no header before it leaves the channel free, and a tone after it gives the
        // message without setting busy or a reason.
        QTest::newRow("tone while held") << QList<int>{4, 3} << "Acquisition tone detected" << 0 << false;
    }
    void eventSequences()
    {
        QFETCH(QList<int>, kinds);
        QFETCH(QString, lastMessage);
        QFETCH(int, busyReason);
        QFETCH(bool, busy);
        AppSettings settings;
        auto c = makeController(settings);
        QSignalSpy messages(c.get(), &AppController::statusMessage);
        // The checks right after the loop rely on each event being handled before emit returns.
        for (int kind : kinds)
            emit c->modemWorker()->eventReady(modemEvent(kind));
        QCOMPARE(messages.last().first().toString(), lastMessage);
        QCOMPARE(c->statusStats().busyReason, busyReason);
        QCOMPARE(c->isChannelBusy(), busy);
    }

    // A tone with no header after it sets the channel busy; QTRY_VERIFY keeps the event loop
    // running until a timeout releases it. This gives two txBusyChanged signals, one going busy
    // and one going free.
    void acquisitionWithoutFrameIsReleased()
    {
        AppSettings settings;
        auto c = makeController(settings);
        QSignalSpy messages(c.get(), &AppController::statusMessage);
        QSignalSpy busy(c.get(), &AppController::txBusyChanged);
        emit c->modemWorker()->eventReady(modemEvent(3));
        QVERIFY(c->isChannelBusy());
        QTRY_VERIFY(!c->isChannelBusy());
        QCOMPARE(messages.last().first().toString(), QString::fromUtf8("No frame \u2014 channel released"));
        QCOMPARE(busy.count(), 2);
        QCOMPARE(c->statusStats().busyReason, 0);
    }

    // A header raises the detect count and stores its frequency offset; a failed frame after it
    // counts in framesError.
    void headerCountsAndExpectsItsFrame()
    {
        AppSettings settings;
        auto c = makeController(settings);
        ModemEvent header = modemEvent(0);
        header.freqOffsetHz = 3.5;
        emit c->modemWorker()->eventReady(header);
        QCOMPARE(c->statusStats().detects, qint64(1));
        QCOMPARE(c->statusStats().detectSymbolMs, 200);
        QCOMPARE(c->statusStats().freqOffsetHz, 3.5);
        emit c->modemWorker()->eventReady(modemEvent(2));
        QCOMPARE(c->statusStats().framesError, qint64(1));
    }

    // Traces the order of the signals one frame raises: pair status first, then heard, log entry
    // and last the peer's quality update.
    void oneFrameThroughItsSteps()
    {
        AppSettings settings;
        auto c = makeController(settings);
        QStringList steps;
        connect(c.get(), &AppController::pairStatusChanged, this,
                [&](QString call, PairStatus st) { steps << QStringLiteral("pair %1 %2").arg(call).arg(int(st)); });
        connect(c.get(), &AppController::correspondentHeard, this, [&](QString call) { steps << "heard " + call; });
        LogEntry seen;
        connect(c.get(), &AppController::logEntryReady, this, [&](LogEntry e) {
            steps << QStringLiteral("entry");
            seen = e;
        });
        connect(c.get(), &AppController::peerUpdated, this,
                [&](QString call, double snr, double ser) { steps << QStringLiteral("peer %1 %2 %3").arg(call).arg(snr).arg(ser); });
        QSignalSpy ext(c.get(), &AppController::extCommandReceived);

        emit c->modemWorker()->eventReady(frameFrom("R2AB", "R1ME", 2, 1, "? SNR SER P=T"));
        // The band 720 and bits 4 in the entry match the "720 / 4" shown for this mode in the
        // header row of eventSequences.
        QCOMPARE(steps, QStringList({"pair R2AB 1", "heard R2AB", "entry", "peer R2AB 12.34 0.05"}));
        QCOMPARE(seen.type, QStringLiteral("query"));
        QCOMPARE(seen.band, 720);
        QCOMPARE(seen.bits, 4);
        QCOMPARE(seen.text, QStringLiteral("? SNR SER P=T"));
        QVERIFY(seen.awaits_reply);
        QVERIFY(seen.has_quality);
        // The pairing request started a fresh record after the quality figures were noted.
        QCOMPARE(int(c->peerSessions().findPeer(QStringLiteral("R2AB"))->status), 1);

        // A bare "X" addressed to us raises extCommandReceived with an empty second argument. It
        // leaves the SNR noted from the first frame in place.
        emit c->modemWorker()->eventReady(frameFrom("R2AB", "R1ME", 2, 0, "X"));
        QCOMPARE(ext.count(), 1);
        QCOMPARE(ext.at(0).at(1).toString(), QString());
        QCOMPARE(c->peerSessions().findPeer(QStringLiteral("R2AB"))->snrDb, 12.34);
        // Neither "Xtune", with no space, nor "X tune" sent to "*" raises another extension
        // command, so the count stays at one.
        emit c->modemWorker()->eventReady(frameFrom("R2AB", "R1ME", 2, 0, "Xtune"));
        emit c->modemWorker()->eventReady(frameFrom("R2AB", "*", 2, 0, "X tune"));
        QCOMPARE(ext.count(), 1);
    }

    void noiselessFrameAndUnmeasuredSer()
    {
        AppSettings settings;
        auto c = makeController(settings);
        QSignalSpy entries(c.get(), &AppController::logEntryReady);
        QSignalSpy messages(c.get(), &AppController::statusMessage);
        ModemEvent clean = frameFrom("R3CD", "R1ME", 0, 0, "hello");
        // An SNR of 163 dB is capped at 99.0 in the entry, the stats and the status text. An SER
        // of -1 passes through unchanged.
        clean.snrDb = 163.0;
        clean.ser = -1.0;
        emit c->modemWorker()->eventReady(clean);
        const LogEntry e = entries.first().first().value<LogEntry>();
        QCOMPARE(e.snr_db, 99.0);
        QCOMPARE(e.ser, -1.0);
        QCOMPARE(e.type, QStringLiteral("text"));
        QCOMPARE(c->statusStats().lastSnrDb, 99.0);
        QCOMPARE(messages.first().first().toString(), QStringLiteral("Frame ok: SNR 99.0 dB"));
    }

    // Each entry's station data is read when the frame is heard, so moving the frequency between
    // frames changes only the entries that come later.
    void eachHeardEntryCarriesTheStationAsItWasThen()
    {
        AppSettings settings;
        auto c = makeController(settings);
        QSignalSpy entries(c.get(), &AppController::logEntryReady);
        const auto hear = [&] { emit c->modemWorker()->eventReady(frameFrom("R3CD", "R1ME", 0, 0, "hi")); };
        const auto heardFreq = [&](int i) {
            return entries.at(i).first().value<LogEntry>().station.value("freq_hz").toInteger();
        };
        settings.setOpFreqHz(7047000);
        hear();
        hear();
        settings.setOpFreqHz(14105000);
        hear();
        settings.setOpFreqHz(7047000);
        hear();
        QCOMPARE(entries.size(), 4);
        QCOMPARE((QList<qint64>{heardFreq(0), heardFreq(1), heardFreq(2), heardFreq(3)}),
                 (QList<qint64>{7047000, 7047000, 14105000, 7047000}));
    }

    // The envelope addresses are stored apart from from/to. A relayed frame keeps its relay sender
    // R4EF and an empty envelope recipient.
    void theEnvelopeIsKeptAsHeard()
    {
        AppSettings settings;
        auto c = makeController(settings);
        QSignalSpy entries(c.get(), &AppController::logEntryReady);
        ModemEvent direct = frameFrom("R3CD", "R1ME", 0, 0, "hi");
        direct.envFrom = "R3CD";
        direct.envTo = "R1ME";
        ModemEvent relayed = frameFrom("R3CD", "R1ME", 0, 0, "hi");
        relayed.envFrom = "R4EF";
        relayed.envTo = "";
        emit c->modemWorker()->eventReady(direct);
        emit c->modemWorker()->eventReady(relayed);
        QCOMPARE(entries.size(), 2);
        const LogEntry first = entries.at(0).first().value<LogEntry>();
        const LogEntry second = entries.at(1).first().value<LogEntry>();
        QCOMPARE((QStringList{first.from, first.to, first.env_from, first.env_to}),
                 (QStringList{"R3CD", "R1ME", "R3CD", "R1ME"}));
        QCOMPARE((QStringList{second.from, second.to, second.env_from, second.env_to}),
                 (QStringList{"R3CD", "R1ME", "R4EF", ""}));
    }

    void receiveTextsInRussian()
    {
        QTranslator translator;
        QVERIFY(loadTranslationCatalogue(translator, QStringLiteral("ru")));
        // The translator is removed at the end so that later tests in this process, such as the
        // "Frame ok" check below, see English texts.
        QCoreApplication::installTranslator(&translator);
        AppSettings settings;
        auto c = makeController(settings);
        QSignalSpy messages(c.get(), &AppController::statusMessage);
        emit c->modemWorker()->eventReady(modemEvent(1));
        QCOMPARE(messages.first().first().toString(), QString::fromUtf8("Кадр принят: SNR 12.3 дБ"));
        QCoreApplication::removeTranslator(&translator);
    }

    void modemFramePlayedIntoCaptureComesOutAsEntry()
    {
        TciTestServer server;
        // The controller may only start receiving after this greeting from the server.
        server.setGreeting({QStringLiteral("protocol:test,1.9;"), QStringLiteral("ready;")});
        QVERIFY(server.listen());
        server.setRxTone(1000.0, 0.0f);
        server.setRxNoise(0.02f);
        AppSettings settings;
        useLoopbackDefaults(settings);
        settings.setPttMode(QStringLiteral("tci"));
        settings.setAudioOverTci(true);
        settings.setTciEndpoint(QStringLiteral("127.0.0.1"), server.port());
        AppController c(settings, nullptr, testOptions(data_.path() + "/dumps"));
        c.setMyCallsign(QStringLiteral("R1ME"));
        QSignalSpy entries(&c, &AppController::logEntryReady);
        QSignalSpy messages(&c, &AppController::statusMessage);
        // Waits up to 10 s for the TCI link to come up and capture to start before any audio is
        // queued.
        QTRY_VERIFY_WITH_TIMEOUT(c.isReceiving(), 10000);

        movra_modem_config_t config{4, 5, 1, 0, 12000};
        movra_modem_t* modem = movra_modem_create(&config);
        QVERIFY(modem);
        const uint8_t id[8] = {9, 8, 7, 6, 5, 4, 3, 2};
        float* samples = nullptr;
        size_t count = 0;
        // The modem returns the samples in a buffer it allocates, which is released further down
        // with movra_modem_free_samples.
        QCOMPARE(movra_modem_build_tx_text(modem, id, "R2AB", "R1ME", "HELLO FROM THE TEST", &samples, &count),
                 int(MOVRA_MODEM_OK));
        std::vector<float> played(12000, 0.0f); // a second of noise only, then the frame
        played.insert(played.end(), samples, samples + count);
        // Adds the same length of silence after the frame as before it.
        played.resize(played.size() + 12000, 0.0f);
        // The samples are already copied into played, so the modem's buffer and the modem can go
        // before playback.
        movra_modem_free_samples(samples);
        movra_modem_destroy(modem);
        // Halving the amplitude keeps the frame plus the server's tone and noise at a lower level.
        for (float& s : played)
            s *= 0.5f;
        server.queueRxSamples(played);

        QTRY_VERIFY_WITH_TIMEOUT(!entries.isEmpty(), 30000);
        const LogEntry e = entries.first().first().value<LogEntry>();
        QCOMPARE(e.text, QStringLiteral("HELLO FROM THE TEST"));
        QCOMPARE(e.from, QStringLiteral("R2AB"));
        QCOMPARE(e.to, QStringLiteral("R1ME"));
        QVERIFY(e.has_quality);
        // A loose range, since the server adds its own tone and noise to the played audio.
        QVERIFY(e.snr_db > 5.0 && e.snr_db < 60.0);
        QString frameOk;
        // Keeps the last "Frame ok" message, if there are several.
        for (const auto& m : messages) {
            if (m.first().toString().startsWith(QLatin1String("Frame ok")))
                frameOk = m.first().toString();
        }
        // The status text shows the entry's SNR to one decimal, and the peer record below keeps
        // the unrounded value.
        QCOMPARE(frameOk, QStringLiteral("Frame ok: SNR %1 dB").arg(e.snr_db, 0, 'f', 1));
        QCOMPARE(c.peerSessions().findPeer(QStringLiteral("R2AB"))->snrDb, e.snr_db);
        QCOMPARE(c.statusStats().framesOk, qint64(1));
    }
};

QTEST_MAIN(TestControllerReceive)
#include "test_controller_receive.moc"
