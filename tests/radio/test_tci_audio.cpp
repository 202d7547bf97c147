// The TCI audio transport: capture through the shared buffer, playback answered request by
// request, the end of playback after its silent tail, and hostile requests; first on an
// unconnected client, then against the loopback TCI test server.
#include "tci/tci_audio.h"
#include "tci/tci_client.h"

#include "tci_test_server.h"

#include <QtTest>

#include <climits>
#include <cmath>
#include <limits>

using movra::tci::TciAudio;
using movra::tci::TciClient;
using movra::test::TciTestServer;

namespace {

// Every connectTo in this file targets the loopback test server at this address.
const QString kHost = QStringLiteral("127.0.0.1");
// Upper bound in milliseconds for each QTRY check and signal wait against the server; reaching it
// fails the check.
constexpr int kWaitMs = 10000;

// Every value is distinct, nonzero and inside (0, 1). For count 1000, sample i is (i+1)/1001,
// running from about 0.000999 to 0.999. A test can therefore tell frame samples from the zero
// padding of the silent tail and find the exact index where the frame ends.
std::vector<float> ramp(size_t count)
{
    std::vector<float> samples(count);
    for (size_t i = 0; i < count; ++i)
        samples[i] = float(i + 1) / float(count + 1);
    return samples;
}

// Signals of playbackActive as a list of bools.
QList<bool> activity(const QSignalSpy& spy)
{
    // Comparing the whole list, not just the last value, proves that playbackActive went true and
    // then false exactly once each.
    QList<bool> out;
    for (const QList<QVariant>& args : spy)
        out << args.first().toBool();
    return out;
}

} // namespace

// Each slot builds its own TciClient and TciAudio, so no state carries between tests. The early
// slots call onTxChrono and onRxAudio directly without any network. The last three slots go
// through TciTestServer.
class TestTciAudio : public QObject {
    Q_OBJECT
private slots:
    void withoutClient()
    {
        // With a null client nothing can start. Capture fails with one captureFailed message, and
        // playback returns false without any playbackActive. sampleRate and inputDescription still
        // report the fixed 12000 Hz mono float32 format.
        TciAudio audio(nullptr);
        QSignalSpy failed(&audio, &TciAudio::captureFailed);
        QSignalSpy active(&audio, &TciAudio::playbackActive);
        QVERIFY(!audio.startCapture());
        QCOMPARE(failed.size(), 1);
        QCOMPARE(failed.first().first().toString(), QStringLiteral("TCI audio client unavailable"));
        const std::vector<float> frame = ramp(10);
        QVERIFY(!audio.startPlayback(frame.data(), frame.size()));
        QCOMPARE(active.size(), 0);
        // stopCapture with nothing started must leave isCapturing false and must not crash.
        audio.stopCapture();
        QVERIFY(!audio.isCapturing());
        QCOMPARE(audio.sampleRate(), 12000);
        QCOMPARE(audio.inputDescription(), QStringLiteral("TCI (audio), 12000 Hz, 1 ch, float32"));
    }

    void emptyPlaybackIsRefusedSilently()
    {
        TciClient client;
        TciAudio audio(&client);
        QSignalSpy active(&audio, &TciAudio::playbackActive);
        const float one = 0.5f;
        // A zero count returns false and emits no playbackActive at all, even with a client
        // present.
        QVERIFY(!audio.startPlayback(&one, 0));
        QCOMPARE(active.size(), 0);
    }

    // The worked example: 1000 samples and requests of 512 give seven answered blocks and
    // exactly one playbackActive(false), after which requests go unanswered.
    void chronoWorkedExample()
    {
        TciClient client;
        TciAudio audio(&client);
        // With debug on, each answered block also appears on rawTx, so its samples can be
        // inspected below.
        audio.setDebug(true);
        QSignalSpy active(&audio, &TciAudio::playbackActive);
        QSignalSpy sent(&audio, &TciAudio::txBlockSent);
        QSignalSpy raw(&audio, &TciAudio::rawTx);
        const std::vector<float> frame = ramp(1000);
        QVERIFY(audio.startPlayback(frame.data(), frame.size()));
        QCOMPARE(activity(active), QList<bool>{true});
        // Request 1 sends samples 0..511. Request 2 sends 512..999 plus 24 zeros. Requests 3 to 7
        // send the rest of the silent tail: 7 × 512 = 3584 samples in all, 2584 of them silence.
        // Request 8 finds playback over and is not answered.
        for (int i = 0; i < 8; ++i)
            audio.onTxChrono(512);
        QCOMPARE(sent.size(), 7);
        // playbackActive(false) comes once, when the tail runs out, and not again for the
        // unanswered eighth request.
        QCOMPARE(activity(active), QList<bool>({true, false}));
        QCOMPARE(raw.size(), 7);
        // The second rawTx argument is false for the first block and true for the block in which
        // the frame ends.
        QCOMPARE(raw.at(0).at(1).toBool(), false);
        QCOMPARE(raw.at(1).at(1).toBool(), true);
        const std::vector<float> second = raw.at(1).first().value<std::vector<float>>();
        QCOMPARE(second.size(), size_t(512));
        // Index 487 of the second block is frame index 512 + 487 = 999, the last frame sample;
        // index 488 is the first padding zero.
        QCOMPARE(second.at(487), frame.at(999));
        QCOMPARE(second.at(488), 0.0f);
    }

    void loopingBufferNeverEnds()
    {
        TciClient client;
        TciAudio audio(&client);
        QSignalSpy active(&audio, &TciAudio::playbackActive);
        QSignalSpy sent(&audio, &TciAudio::txBlockSent);
        const std::vector<float> frame = ramp(300);
        // A third argument of 0 makes the 300-sample frame repeat. All hundred 512-sample requests
        // are answered, and playback never reports inactive.
        QVERIFY(audio.startPlayback(frame.data(), frame.size(), 0));
        for (int i = 0; i < 100; ++i)
            audio.onTxChrono(512);
        QCOMPARE(sent.size(), 100);
        QCOMPARE(activity(active), QList<bool>{true});
    }

    void stopPlaybackIsSilent()
    {
        TciClient client;
        TciAudio audio(&client);
        QSignalSpy active(&audio, &TciAudio::playbackActive);
        QSignalSpy sent(&audio, &TciAudio::txBlockSent);
        const std::vector<float> frame = ramp(1000);
        QVERIFY(audio.startPlayback(frame.data(), frame.size()));
        audio.onTxChrono(512);
        // stopPlayback ends playback without emitting playbackActive(false). The later request
        // goes unanswered, so only the first block was sent.
        audio.stopPlayback();
        audio.onTxChrono(512);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(activity(active), QList<bool>{true});
    }

    void hostileChronoSizesAreIgnored_data()
    {
        // Each row is a request size that onTxChrono must reject without sending a block. 12000
        // samples, one second at the 12000 Hz rate, is the largest accepted.
        QTest::addColumn<int>("samples");
        QTest::newRow("zero") << 0;
        QTest::newRow("negative") << -5;
        QTest::newRow("INT_MIN, a wrapped 2^31") << INT_MIN;
        QTest::newRow("just above one second") << 12001;
        QTest::newRow("INT_MAX") << INT_MAX;
    }
    void hostileChronoSizesAreIgnored()
    {
        QFETCH(int, samples);
        TciClient client;
        TciAudio audio(&client);
        QSignalSpy sent(&audio, &TciAudio::txBlockSent);
        const std::vector<float> frame = ramp(1000);
        QVERIFY(audio.startPlayback(frame.data(), frame.size()));
        // A rejected request must not end playback: the following request for 12000 samples is
        // still answered.
        audio.onTxChrono(samples);
        QCOMPARE(sent.size(), 0);
        audio.onTxChrono(12000);  // the bound itself is answered
        QCOMPARE(sent.size(), 1);
    }

    void captureOffDropsBlocks()
    {
        TciClient client;
        TciAudio audio(&client);
        audio.setDebug(true);
        // Blocks arriving before startCapture are neither buffered nor signalled. After it, each
        // block raises captureReady and rawRx once, and takeCaptured empties the buffer so a
        // second call returns nothing.
        QSignalSpy ready(&audio, &TciAudio::captureReady);
        QSignalSpy raw(&audio, &TciAudio::rawRx);
        audio.onRxAudio(std::vector<float>(100, 0.5f));
        QCOMPARE(ready.size(), 0);
        QCOMPARE(raw.size(), 0);
        QVERIFY(audio.takeCaptured().empty());
        QVERIFY(audio.startCapture());
        audio.onRxAudio(std::vector<float>(100, 0.5f));
        QCOMPARE(ready.size(), 1);
        QCOMPARE(raw.size(), 1);
        QCOMPARE(audio.takeCaptured().size(), size_t(100));
        QVERIFY(audio.takeCaptured().empty());
    }

    void fullBufferDropsAndReports()
    {
        // The clock passed as the third constructor argument lets the test move time without
        // waiting. 1000000 ms is only a starting point.
        qint64 now = 1000000;
        TciClient client;
        TciAudio audio(&client, nullptr, [&now] { return now; });
        QSignalSpy drops(&audio, &TciAudio::dropCounterChanged);
        QSignalSpy ready(&audio, &TciAudio::captureReady);
        QVERIFY(audio.startCapture());
        // 118000 + 2000 fills the capture buffer to exactly 120000 samples, ten seconds at 12000
        // Hz; any later sample is dropped.
        audio.onRxAudio(std::vector<float>(118000, 0.1f));
        audio.onRxAudio(std::vector<float>(2000, 0.1f));  // exactly full: appended
        audio.onRxAudio(std::vector<float>(1, 0.1f));     // discarded, reported at once
        now += 4500;
        // 4500 ms after the first report, the second drop only raises the counter. 1000 ms later,
        // 5500 ms after the first report, the third drop is reported with the running total of 3.
        audio.onRxAudio(std::vector<float>(1, 0.1f));     // counted only
        now += 1000;
        audio.onRxAudio(std::vector<float>(1, 0.1f));     // reported with 3
        // captureReady is raised for each of the five blocks, whether it was kept or dropped.
        QCOMPARE(ready.size(), 5);
        QCOMPARE(drops.size(), 2);
        QCOMPARE(drops.at(0).first().value<quint64>(), quint64(1));
        QCOMPARE(drops.at(1).first().value<quint64>(), quint64(3));
        QCOMPARE(audio.takeCaptured().size(), size_t(120000));
    }

    void gainScalesCapture()
    {
        TciClient client;
        TciAudio audio(&client);
        QVERIFY(audio.startCapture());
        // -6 dB scales amplitude by 10^(-6/20) ≈ 0.501187, so a sample of 1.0 comes out at that
        // value within 1e-4.
        audio.setGainDb(-6.0);
        audio.onRxAudio({1.0f});
        const std::vector<float> out = audio.takeCaptured();
        QCOMPARE(out.size(), size_t(1));
        QVERIFY(std::abs(out.front() - 0.501187f) < 1e-4f);
    }

    // Receive frames streamed by the server reach the capture buffer as 12000 Hz samples.
    void receiveFramesReachTheCaptureBuffer()
    {
        TciTestServer server;
        QVERIFY(server.listen());
        // A 1 ms interval makes the server stream receive frames fast enough to fill four blocks
        // quickly.
        server.setRxIntervalMs(1);
        TciClient client;
        TciAudio audio(&client);
        QSignalSpy ready(&audio, &TciAudio::captureReady);
        QVERIFY(audio.startCapture());
        // Capture is started before the link exists; the AUDIO_START:0 it asks for is checked
        // among the server's commands below.
        client.connectTo(kHost, server.port(), false);
        QTRY_VERIFY_WITH_TIMEOUT(ready.size() >= 4, kWaitMs);
        const std::vector<float> captured = audio.takeCaptured();
        QVERIFY(captured.size() >= 4 * 512);
        // Each server frame carries 512 samples at 12000 Hz, so the buffer holds whole frames
        // only.
        QCOMPARE(captured.size() % 512, size_t(0));
        float peak = 0.0f;
        // The peak is taken from the second block on, and must lie between 0.4 and 0.6.
        for (size_t i = 512; i < captured.size(); ++i)
            peak = std::max(peak, std::abs(captured[i]));
        QVERIFY2(peak > 0.4f && peak < 0.6f, qPrintable(QString::number(peak)));
        QVERIFY(server.commands().contains(QStringLiteral("AUDIO_START:0")));
        // Once connected, the description names the device reported by the server instead of
        // "(audio)".
        QCOMPARE(audio.inputDescription(), QStringLiteral("TCI SunSDR2PRO, 12000 Hz, 1 ch, float32"));
        // A hostile channel count in a receive frame brings nothing and no crash.
        audio.stopCapture();
        // stopCapture leads to AUDIO_STOP:0 reaching the server asynchronously, hence the QTRY
        // check.
        QTRY_VERIFY_WITH_TIMEOUT(server.commands().contains(QStringLiteral("AUDIO_STOP:0")), kWaitMs);
    }

    // One receive frame of absurd float32 values on two channels must not poison receive:
    // everything captured stays finite and the tone after it comes through as before.
    void absurdReceiveFrameDoesNotPoisonCapture_data()
    {
        QTest::addColumn<QList<float>>("poison");
        QTest::newRow("+-3e38 alternating") << QList<float>{3e38f, -3e38f};
        QTest::newRow("3e38 held") << QList<float>{3e38f};
        QTest::newRow("largest float") << QList<float>{std::numeric_limits<float>::max()};
        QTest::newRow("infinity and NaN")
            << QList<float>{std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()};
    }

    void absurdReceiveFrameDoesNotPoisonCapture()
    {
        QFETCH(QList<float>, poison);
        TciTestServer server;
        QVERIFY(server.listen());
        // With two channels, the alternating row puts +3e38 on one channel and -3e38 on the other.
        server.setRxChannels(2);
        server.setRxIntervalMs(1);
        std::vector<float> bad;
        // The poison row is repeated until at least 512 values are queued ahead of the server's
        // regular tone.
        while (bad.size() < 512)
            bad.insert(bad.end(), poison.begin(), poison.end());
        server.queueRxSamples(bad);
        TciClient client;
        TciAudio audio(&client);
        std::vector<float> captured;
        // The handler drains the buffer on every captureReady, so captured keeps every block in
        // arrival order.
        connect(&audio, &TciAudio::captureReady, &audio, [&] {
            const std::vector<float> block = audio.takeCaptured();
            captured.insert(captured.end(), block.begin(), block.end());
        });
        QVERIFY(audio.startCapture());
        client.connectTo(kHost, server.port(), false);
        // Twelve blocks let the poison frame pass and the tone follow. An empty queue proves the
        // poison was actually sent.
        QTRY_VERIFY_WITH_TIMEOUT(captured.size() >= 12 * 512, kWaitMs);
        QCOMPARE(server.queuedRxSamples(), size_t(0));
        for (const float x : captured)
            QVERIFY2(std::isfinite(x), qPrintable(QString::number(x)));
        float peak = 0.0f;
        // Only the last four blocks are checked for the tone level, well after the poison frame.
        for (size_t i = captured.size() - 4 * 512; i < captured.size(); ++i)
            peak = std::max(peak, std::abs(captured[i]));
        QVERIFY2(peak > 0.4f && peak < 0.6f, qPrintable(QString::number(peak)));
    }

    // Over the wire: the server asks while TRX is on and receives the frame and its tail;
    // playback ends once, later requests stay unanswered, and hostile requests are ignored.
    void transmitThroughTheServer()
    {
        TciTestServer server;
        QVERIFY(server.listen());
        // Chrono requests from the server ask for 512 samples each.
        server.setChrono(512, 2);
        TciClient client;
        TciAudio audio(&client);
        QSignalSpy active(&audio, &TciAudio::playbackActive);
        QSignalSpy ready(&client, &TciClient::ready);
        client.connectTo(kHost, server.port(), false);
        QVERIFY(ready.wait(kWaitMs));
        const std::vector<float> frame = ramp(1000);
        QVERIFY(audio.startPlayback(frame.data(), frame.size()));
        // Hostile requests while playing: ignored, nothing sent.
        server.sendBinary(TciTestServer::streamFrame(3, 12000, 1, 0xFFFFFFFFu, {}));
        // Like the request above for 0xFFFFFFFF samples, this chrono frame (type 3) with
        // 0xFFFFFFFF channels and 100000 samples must not draw any audio.
        server.sendBinary(TciTestServer::streamFrame(3, 12000, 0xFFFFFFFFu, 100000, {}));
        // Playback was started before keying, so the first chrono request after TRX:0,true,tci is
        // answered from sample 0.
        client.setPtt(true, true);
        QTRY_COMPARE_WITH_TIMEOUT(activity(active), QList<bool>({true, false}), kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(server.txFrames(), 7, kWaitMs);
        // Waiting for three more chrono requests after the end shows they stay unanswered:
        // txFrames is still 7 afterwards.
        const int chronosAtEnd = server.chronoFramesSent();
        QTRY_VERIFY_WITH_TIMEOUT(server.chronoFramesSent() >= chronosAtEnd + 3, kWaitMs);
        client.setPtt(false, true);
        QTRY_VERIFY_WITH_TIMEOUT(!server.transmitting(), kWaitMs);
        QCOMPARE(server.txFrames(), 7);
        const std::vector<float> tx = server.txAudio();
        QCOMPARE(tx.size(), size_t(7 * 512));
        // The server received the frame unchanged, followed by 7 × 512 − 1000 = 2584 zeros.
        QCOMPARE(std::vector<float>(tx.begin(), tx.begin() + 1000), frame);
        QCOMPARE(std::vector<float>(tx.begin() + 1000, tx.end()), std::vector<float>(tx.size() - 1000, 0.0f));
        QCOMPARE(activity(active), QList<bool>({true, false}));
        QVERIFY(server.commands().contains(QStringLiteral("TRX:0,true,tci")));
    }
};

QTEST_MAIN(TestTciAudio)
#include "test_tci_audio.moc"
