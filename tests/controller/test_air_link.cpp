// The simulated air link: each station hears the other's playback under noise of the chosen
// SNR and never its own, playbacks end when their audio has crossed, the air never runs ahead
// of a receiver that has not taken what it heard, and a text sent by one station reaches the
// other's log.
#include "support_controller_fixture.h"
#include "support_two_stations.h"

#include "air_link.h"

#include <QSignalSpy>
#include <QtTest>

#include <cmath>
#include <vector>

using namespace movra;
using namespace movra::test;

namespace {

double meanSquare(const std::vector<float>& s, size_t from, size_t to)
{
    double sum = 0.0;
    for (size_t i = from; i < to; ++i)
        sum += double(s[i]) * double(s[i]);
    return sum / double(to - from);
}

// A frame stand-in: silence, a 1000 Hz tone of amplitude 0.5 (mean square 0.125), silence.
std::vector<float> toneBurst(size_t silence, size_t tone, size_t after = 0)
{
    std::vector<float> out(silence + tone + after, 0.0f);
    for (size_t i = 0; i < tone; ++i)
        out[silence + i] = float(0.5 * std::sin(2.0 * M_PI * 1000.0 * double(i) / 12000.0));
    return out;
}

} // namespace

class TestAirLink : public QObject {
    Q_OBJECT
private:
    TestDataFolder data_;

private slots:
    void noiseFollowsTheChosenSnr_data()
    {
        QTest::addColumn<double>("snrDb");
        QTest::newRow("strong") << 20.0;
        QTest::newRow("zero") << 0.0;
        QTest::newRow("weak") << -15.0;
    }

    void noiseFollowsTheChosenSnr()
    {
        QFETCH(double, snrDb);
        sim::AirLinkOptions options;
        options.snrDb = snrDb;
        sim::AirLink link(options);
        link.stationA().startCapture();
        link.stationB().startCapture();
        QSignalSpy heard(&link, &sim::AirLink::frameHeard);
        QSignalSpy aActive(&link.stationA(), &AudioTransport::playbackActive);

        const std::vector<float> burst = toneBurst(2400, 24000, 2400);
        QVERIFY(link.stationA().startPlayback(burst.data(), burst.size()));
        QCoreApplication::processEvents(); // the start is reported from the event loop
        for (int i = 0; i < 21; ++i)
            link.step(1200);
        // The tone has ended in this step; the trailing silence has not.
        QCOMPARE(heard.count(), 0);
        link.step(1200);
        QCOMPARE(heard.count(), 1);
        QCOMPARE(heard.at(0).at(0).toInt(), 0);
        QCOMPARE(aActive.count(), 1);
        for (int i = 0; i < 8; ++i)
            link.step(1200); // 36000 samples in all: the burst and 7200 samples of noise after it
        QCOMPARE(heard.count(), 1);
        QCOMPARE(aActive.count(), 2);
        QCOMPARE(aActive.at(1).at(0).toBool(), false);
        QVERIFY(!link.stationA().isPlaying());

        const std::vector<float> atB = link.stationB().takeCaptured();
        const std::vector<float> atA = link.stationA().takeCaptured();
        QCOMPARE(atB.size(), size_t(36000));
        QCOMPARE(atA.size(), size_t(36000));
        // Noise variance 2.4 * P * 10^(-SNR/10) at 12000 Hz, P the tone's mean square.
        const double noise = 2.4 * 0.125 * std::pow(10.0, -snrDb / 10.0);
        const double after = meanSquare(atB, 27000, 36000);
        QVERIFY2(std::fabs(after / noise - 1.0) < 0.1, qPrintable(QString::number(after / noise)));
        const double during = meanSquare(atB, 4000, 26000);
        QVERIFY2(std::fabs(during / (noise + 0.125) - 1.0) < 0.1,
                 qPrintable(QString::number(during / (noise + 0.125))));
        // A hears only its own noise while it transmits.
        const double own = meanSquare(atA, 4000, 26000);
        QVERIFY2(std::fabs(own / noise - 1.0) < 0.1, qPrintable(QString::number(own / noise)));
    }

    void stopPlaybackEndsSilently()
    {
        sim::AirLink link;
        link.stationB().startCapture();
        QSignalSpy heard(&link, &sim::AirLink::frameHeard);
        const std::vector<float> burst = toneBurst(0, 12000);
        QVERIFY(link.stationA().startPlayback(burst.data(), burst.size()));
        QCoreApplication::processEvents();
        link.step(1000);
        link.stationA().stopPlayback();
        QSignalSpy aActive(&link.stationA(), &AudioTransport::playbackActive);
        link.step(12000);
        QCOMPARE(heard.count(), 0);
        QCOMPARE(aActive.count(), 0);
        QVERIFY(!link.stationA().isPlaying());
    }

    void theAirWaitsForTheSlowerListener()
    {
        sim::AirLinkOptions options;
        options.speed = 50.0;
        sim::AirLink link(options);
        link.stationA().startCapture();
        link.stationB().startCapture();
        QSignalSpy drops(&link.stationB(), &AudioTransport::dropCounterChanged);
        link.start();
        // B takes nothing: the air stops once B holds its most, long before its buffer fills.
        const size_t most = options.maxUnheardSamples + sim::AirLink::kMaxStepSamples;
        QTRY_VERIFY(link.samplesCarried() >= options.maxUnheardSamples);
        QTest::qWait(500);
        QVERIFY2(link.samplesCarried() <= most, qPrintable(QString::number(link.samplesCarried())));
        QVERIFY(link.stationB().unheardSamples() <= most);
        // A keeps taking, which does not let the air run ahead of B.
        link.stationA().takeCaptured();
        QTest::qWait(200);
        QVERIFY(link.samplesCarried() <= most);
        // Once B has taken what it heard, the air goes on, and nothing was dropped.
        const uint64_t held = link.samplesCarried();
        const std::vector<float> atB = link.stationB().takeCaptured();
        QCOMPARE(uint64_t(atB.size()), held);
        link.stationA().takeCaptured();
        QTRY_VERIFY(link.samplesCarried() > held);
        link.stop();
        QCOMPARE(drops.count(), 0);
        // Capture closed: nobody takes, and the air does not wait for it.
        link.stationB().stopCapture();
        link.stationA().stopCapture();
        link.start();
        const uint64_t closedAt = link.samplesCarried();
        QTRY_VERIFY(link.samplesCarried() > closedAt + most);
    }

    void textReachesTheOtherStationsLog()
    {
        TwoStations stations(data_.path() + QStringLiteral("/dumps"));
        stations.start();
        QSignalSpy atB(&stations.b(), &AppController::logEntryReady);
        QSignalSpy finished(&stations.a(), &AppController::txFinished);
        QVERIFY(stations.a().sendMessage(QStringLiteral("DL2BBB"), QStringLiteral("hello b")));
        QVERIFY(stations.waitOnAir([&] { return !finished.isEmpty() && !atB.isEmpty(); }, 600.0));
        const LogEntry entry = atB.at(0).at(0).value<LogEntry>();
        QCOMPARE(entry.from, QStringLiteral("DL1AAA"));
        QCOMPARE(entry.to, QStringLiteral("DL2BBB"));
        QCOMPARE(entry.text, QStringLiteral("HELLO B"));
        QVERIFY(entry.has_quality);
        QVERIFY2(entry.snr_db > 3.0, qPrintable(QString::number(entry.snr_db)));
    }
};

QTEST_MAIN(TestAirLink)
#include "test_air_link.moc"
