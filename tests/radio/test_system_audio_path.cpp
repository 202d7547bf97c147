// The system-audio path of the sound-card transport over a scripted capture: format and
// description, the 20 ms poll, silence, restarts, a capture that will not open, the wait it is
// given and a capture that breaks off.
#include "app_settings.h"
#include "audio_io.h"

#include <QTimer>
#include <QtTest>

#include <deque>

namespace {

// What the scripted captures did, shared with the test.
struct Script {
    // `opens` decides what every following open returns; `lost` is reported only while a capture
    // is open; `reads` are handed out one block per read.
    bool opens = true;
    bool lost = false;
    std::deque<QByteArray> reads;
    int opened = 0;
    int closed = 0;
    int destroyed = 0;
    // Reads the deadline at the moment `open` is entered, so the test can check that the transport
    // passed on its start wait.
    qint64 openWaitMs = -1; // what was left of the last open's deadline when it began
};

// A system capture whose results come from a shared Script, letting the transport's poll, restart
// and loss handling run without a sound server.
class ScriptedCapture : public SystemAudioCapture {
public:
    explicit ScriptedCapture(Script& script)
        : script_(script)
    {
    }
    // Closing first means a capture that was still open counts as closed as well as destroyed. One
    // that was already closed adds nothing to `closed`.
    ~ScriptedCapture() override
    {
        close();
        ++script_.destroyed;
    }
    bool open(const QDeadlineTimer& deadline) override
    {
        ++script_.opened;
        script_.openWaitMs = deadline.remainingTime();
        open_ = script_.opens;
        return open_;
    }
    // An empty array is what the transport sees as silence: nothing is returned while closed or
    // once the queue is empty.
    QByteArray read() override
    {
        if (!open_ || script_.reads.empty())
            return {};
        QByteArray bytes = script_.reads.front();
        script_.reads.pop_front();
        return bytes;
    }
    // Only an open capture adds to `closed`, so a close followed by destruction counts once. This
    // is why the restart test expects 1 closed after two starts.
    void close() override
    {
        if (open_)
            ++script_.closed;
        open_ = false;
    }
    // Always 48000 Hz stereo float, which the description test sees as "48000 Hz, 2 ch, fmt=4".
    QAudioFormat format() const override
    {
        QAudioFormat format;
        format.setSampleRate(48000);
        format.setChannelCount(2);
        format.setSampleFormat(QAudioFormat::Float);
        return format;
    }
    // A loss shows only while open, so once the transport closes the capture it cannot be reported
    // again.
    bool lost() const override { return open_ && script_.lost; }

private:
    Script& script_;
    bool open_ = false;
};

// count stereo float frames of a 1 kHz tone at 48000 Hz.
QByteArray stereoTone(int count)
{
    // Each frame is the same float written twice, 8 bytes in all. 4800 frames make 0.1 s at 48000
    // Hz.
    QByteArray bytes;
    for (int i = 0; i < count; ++i) {
        const float x = static_cast<float>(0.5 * std::sin(2.0 * M_PI * 1000.0 * i / 48000.0));
        bytes.append(reinterpret_cast<const char*>(&x), 4);
        bytes.append(reinterpret_cast<const char*>(&x), 4);
    }
    return bytes;
}

} // namespace

class SystemAudioPathTest : public QObject {
    Q_OBJECT

private:
    void useScript(AudioIo& io, Script& script)
    {
        // Every capture the transport makes shares this one Script by reference, so counts add up
        // across restarts.
        io.setSystemCaptureFactory([&script] { return std::make_unique<ScriptedCapture>(script); });
    }

private slots:
    // 4800 frames at 48000 Hz arrive as 1200 samples, a quarter as many, at 12000 Hz in one
    // `captureReady`.
    void capturedBlocksReachTheBufferAt12000Hz()
    {
        AppSettings settings;
        settings.setAudioInput(AudioIo::kSystemLoopbackId);
        AudioIo io(settings);
        Script script;
        useScript(io, script);
        QSignalSpy ready(&io, &AudioTransport::captureReady);
        QVERIFY(io.startCapture());
        QCOMPARE(io.inputDescription(), QStringLiteral("System audio (loopback), 48000 Hz, 2 ch, fmt=4"));
        QCOMPARE(io.sampleRate(), 48000);
        QVERIFY(!io.isCapturing());
        script.reads.push_back(stereoTone(4800));
        QTRY_COMPARE(ready.count(), 1);
        QCOMPARE(io.takeCaptured().size(), size_t(1200));
    }

    // With nothing queued, every read returns empty, and 200 ms of 20 ms polls raise no
    // `captureReady`.
    void silenceDeliversNothing()
    {
        AppSettings settings;
        settings.setAudioInput(AudioIo::kSystemLoopbackId);
        AudioIo io(settings);
        Script script;
        useScript(io, script);
        QSignalSpy ready(&io, &AudioTransport::captureReady);
        QVERIFY(io.startCapture());
        QTest::qWait(200);
        QCOMPARE(ready.count(), 0);
    }

    // A second start closes and destroys the first capture before opening another, and keeps one
    // poll timer as the transport's only QTimer child.
    void restartClosesTheFirstCaptureAndReusesThePoll()
    {
        AppSettings settings;
        settings.setAudioInput(AudioIo::kSystemLoopbackId);
        AudioIo io(settings);
        Script script;
        useScript(io, script);
        QVERIFY(io.startCapture());
        QVERIFY(io.startCapture());
        QCOMPARE(script.opened, 2);
        QCOMPARE(script.closed, 1);
        QCOMPARE(script.destroyed, 1);
        QCOMPARE(io.findChildren<QTimer*>().size(), 1);
        io.stopCapture();
        QCOMPARE(script.destroyed, 2);
        // After a stop nothing is polled any more.
        QSignalSpy ready(&io, &AudioTransport::captureReady);
        script.reads.push_back(stereoTone(4800));
        QTest::qWait(100);
        QCOMPARE(ready.count(), 0);
    }

    // A capture that fails to open raises `captureFailed` once, `startCapture` returns false, and
    // the capture is destroyed rather than kept.
    void captureThatWillNotOpenIsReportedAndDropped()
    {
        AppSettings settings;
        settings.setAudioInput(AudioIo::kSystemLoopbackId);
        AudioIo io(settings);
        Script script;
        script.opens = false;
        useScript(io, script);
        QSignalSpy failed(&io, &AudioTransport::captureFailed);
        QVERIFY(!io.startCapture());
        QCOMPARE(failed.count(), 1);
        QCOMPARE(failed.at(0).at(0).toString(), QStringLiteral("System audio loopback unavailable"));
        QCOMPARE(script.destroyed, 1);
    }

    void theCaptureWaitsAsLongAsASoundCardStart_data()
    {
        QTest::addColumn<int>("startWaitMs");
        QTest::newRow("the program's") << 3000;
        QTest::newRow("a busy test machine's") << 60000;
    }

    // The controller waits a fixed time for a start on the capture thread: the system audio
    // must give up within the same bound as the sound card, which it is given.
    void theCaptureWaitsAsLongAsASoundCardStart()
    {
        // The capture is handed the transport's start wait as its open deadline. The remaining
        // time, read at once, must lie above half the wait and not exceed it.
        QFETCH(int, startWaitMs);
        AppSettings settings;
        settings.setAudioInput(AudioIo::kSystemLoopbackId);
        AudioIo io(settings);
        io.setStartTimeoutMs(startWaitMs);
        Script script;
        useScript(io, script);
        QVERIFY(io.startCapture());
        QVERIFY2(script.openWaitMs > startWaitMs / 2 && script.openWaitMs <= startWaitMs,
                 qPrintable(QString::number(script.openWaitMs)));
    }

    // When the capture reports loss, it is reported once and destroyed, and polling stops. A later
    // start opens a fresh capture, which is heard again without a second loss.
    void aLostCaptureIsReportedOnceClosedAndOpensAgain()
    {
        AppSettings settings;
        settings.setAudioInput(AudioIo::kSystemLoopbackId);
        AudioIo io(settings);
        Script script;
        useScript(io, script);
        QSignalSpy lost(&io, &AudioTransport::captureLost);
        QSignalSpy ready(&io, &AudioTransport::captureReady);
        QVERIFY(io.startCapture());
        script.lost = true;
        QTRY_COMPARE(lost.count(), 1);
        QVERIFY(!lost.at(0).at(0).toString().isEmpty());
        QCOMPARE(script.destroyed, 1);
        // Closed: nothing more is polled, heard or reported.
        script.reads.push_back(stereoTone(4800));
        QTest::qWait(200);
        QCOMPARE(lost.count(), 1);
        QCOMPARE(ready.count(), 0);
        script.lost = false;
        QVERIFY(io.startCapture());
        QCOMPARE(script.opened, 2);
        QTRY_COMPARE(ready.count(), 1);
        QCOMPARE(lost.count(), 1);
    }
};

QTEST_MAIN(SystemAudioPathTest)
#include "test_system_audio_path.moc"
