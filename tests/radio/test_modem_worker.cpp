// Modem worker: a frame built by the worker and played into a transport's capture decodes
// on the modem thread; gating, status throttle, one answer per build, receive dump.
#include "modem_worker.h"
#include "support_test_transport.h"

#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <random>

namespace {

constexpr quint64 kNoAnswer = ~quint64(0);

// Passed to every build and compared with the decoded frame's messageId.
const movra::MessageId kId = { 1, 2, 3, 4, 5, 6, 7, 8 };

// What a worker said, collected in the test's thread.
struct Answers {
    // Holds one pair per successful build: the request id and its samples. The frame bytes go to
    // frames in the same order.
    std::vector<std::pair<quint64, std::vector<float>>> built;
    std::vector<QByteArray> frames;
    std::vector<quint64> failed;
    std::vector<ModemEvent> events;
    // Holds the milliseconds since the test clock started at each statusChanged, or 0 when no
    // clock is given.
    std::vector<qint64> statusTimes;
    // Counts rxDumpStats signals; dumpSamples keeps the sample count carried by the latest one.
    int dumpStats = 0;
    quint64 dumpSamples = 0;

    // context decides where the lambdas run. When the worker lives on another thread, its signals
    // are queued into the test's thread, so these vectors are touched only there.
    void listen(ModemWorker* worker, QObject* context, QElapsedTimer* clock)
    {
        QObject::connect(worker, &ModemWorker::txBuilt, context,
            [this](quint64 id, std::vector<float> samples, QByteArray frame) {
                built.emplace_back(id, std::move(samples));
                frames.push_back(frame);
            });
        QObject::connect(worker, &ModemWorker::txBuildFailed, context,
            [this](quint64 id) { failed.push_back(id); });
        QObject::connect(worker, &ModemWorker::eventReady, context,
            [this](ModemEvent ev) { events.push_back(std::move(ev)); });
        QObject::connect(worker, &ModemWorker::statusChanged, context,
            [this, clock] { statusTimes.push_back(clock ? clock->elapsed() : 0); });
        QObject::connect(worker, &ModemWorker::rxDumpStats, context,
            [this](double, double, double, quint64 samples) {
                ++dumpStats;
                dumpSamples = samples;
            });
    }

    // Counts both outcomes for one request id. A build that answered twice, or both ways,
    // therefore gives more than 1.
    int answersFor(quint64 reqId) const
    {
        int n = int(std::count(failed.begin(), failed.end(), reqId));
        for (const auto& b : built)
            n += b.first == reqId ? 1 : 0;
        return n;
    }
};

// Returns Gaussian noise with standard deviation level. The fixed seed makes each block identical
// on every run.
std::vector<float> noise(size_t count, float level, unsigned seed)
{
    std::mt19937 random(seed);
    std::normal_distribution<float> gauss(0.0f, level);
    std::vector<float> out(count);
    for (float& x : out)
        x = gauss(random);
    return out;
}

// Only the request id, fec, speed, band, sender and text vary between tests. The id, the zeros,
// the fixed second callsign and the empty list are the same for every build.
void buildText(ModemWorker& worker, quint64 reqId, uint8_t fec, uint8_t speed, uint8_t band,
    const QString& from, const QString& text)
{
    worker.buildTx(reqId, kId, 0, 0, 0, 0, fec, speed, band, from, QStringLiteral("DL1ABC"), {}, text);
}

} // namespace

class ModemWorkerTest : public QObject {
    Q_OBJECT

private slots:
    void metatypesAreRegisteredByName()
    {
        // The name lookups run only after a worker has been constructed.
        ModemWorker worker(12000);
        QVERIFY(QMetaType::fromName("ModemEvent").isValid());
        QVERIFY(QMetaType::fromName("std::vector<float>").isValid());
        QVERIFY(QMetaType::fromName("movra_modem_rx_debug_t").isValid());
    }

    void builtFrameComesBackThroughCaptureOnTheModemThread()
    {
        QThread thread;
        // The name is read back inside the build call to show that the build ran on this thread.
        thread.setObjectName(QStringLiteral("movra-modem"));
        auto* worker = new ModemWorker(12000);
        worker->moveToThread(&thread);
        // The worker is handed to deleteLater once the thread finishes after quit.
        connect(&thread, &QThread::finished, worker, &QObject::deleteLater);
        QElapsedTimer clock;
        clock.start();
        Answers answers;
        QObject receiver; // gone before the locals, so late queued signals are dropped
        answers.listen(worker, &receiver, &clock);
        QString workerThreadName;
        thread.start();

        TestTransport transport;
        // The transport lives in the test's thread, so its captureReady reaches wake queued on the
        // modem thread.
        connect(&transport, &AudioTransport::captureReady, worker, &ModemWorker::wake);
        // Queued so that setTransport runs on the modem thread, posted ahead of the build request.
        QMetaObject::invokeMethod(worker, "setTransport", Qt::QueuedConnection,
            Q_ARG(QPointer<AudioTransport>, QPointer<AudioTransport>(&transport)));
        const QString text = QStringLiteral("HELLO FROM THE MODEM THREAD");
        // The functor is posted to the worker's thread, so the name lookup and buildText both run
        // there.
        QMetaObject::invokeMethod(worker, [worker, text, &workerThreadName] {
            workerThreadName = QThread::currentThread()->objectName();
            buildText(*worker, 42, 5, 5, 2, QStringLiteral("TE1ST"), text);
        });
        // The long time-outs leave room for slow machines. The build must answer once, with id 42.
        QTRY_COMPARE_WITH_TIMEOUT(answers.built.size(), size_t(1), 30000);
        QCOMPARE(workerThreadName, QStringLiteral("movra-modem"));
        QCOMPARE(answers.built[0].first, quint64(42));
        QVERIFY(answers.failed.empty());
        QVERIFY(!answers.frames[0].isEmpty());

        // Played into the capture in 100 ms blocks behind a second of quiet, with faint noise.
        std::vector<float> air = noise(12000, 0.001f, 7);
        const std::vector<float>& frame = answers.built[0].second;
        air.insert(air.end(), frame.begin(), frame.end());
        const std::vector<float> tail = noise(36000, 0.001f, 8);
        air.insert(air.end(), tail.begin(), tail.end());
        // A block of 1200 samples is 100 ms at the worker's 12000 Hz rate.
        for (size_t offset = 0; offset < air.size(); offset += 1200) {
            const size_t n = std::min<size_t>(1200, air.size() - offset);
            transport.feedCapture(std::vector<float>(air.begin() + offset, air.begin() + offset + n));
            // After every 20th block, which is two seconds of audio, the test waits until the
            // worker has emptied the buffer. This keeps the capture from overflowing, and
            // dropCount must stay 0.
            if ((offset / 1200) % 20 == 19)
                QTRY_COMPARE_WITH_TIMEOUT(transport.buffer().bufferedSamples(), size_t(0), 30000);
        }
        // Counts frame events only, since other kinds of event may also arrive.
        const auto decoded = [&answers] {
            return std::count_if(answers.events.begin(), answers.events.end(),
                [](const ModemEvent& ev) { return ev.kind == MOVRA_MODEM_EVENT_FRAME; });
        };
        QTRY_COMPARE_WITH_TIMEOUT(decoded(), 1, 30000);
        const auto frameEvent = std::find_if(answers.events.begin(), answers.events.end(),
            [](const ModemEvent& ev) { return ev.kind == MOVRA_MODEM_EVENT_FRAME; });
        QCOMPARE(QString::fromStdString(frameEvent->text), text);
        QCOMPARE(frameEvent->from, std::string("TE1ST"));
        QCOMPARE(frameEvent->messageId, kId);
        // 5 is a value passed to the build, and the decoded mode carries it back.
        QCOMPARE(frameEvent->mode[1], uint8_t(5));
        QCOMPARE(transport.buffer().dropCount(), quint64(0));

        // No flood: status signals at most once per 100 ms tick (plus one for the edges).
        const qint64 elapsed = clock.elapsed();
        QVERIFY(!answers.statusTimes.empty());
        // For example, 5000 ms allows at most 52 status signals.
        QVERIFY2(qint64(answers.statusTimes.size()) <= elapsed / 100 + 2,
            qPrintable(QStringLiteral("%1 status signals in %2 ms")
                           .arg(answers.statusTimes.size()).arg(elapsed)));

        thread.quit();
        // Waits up to ten seconds for the thread to stop after quit.
        QVERIFY(thread.wait(10000));
    }

    void statusIsThrottledToTheLastOfEachTick()
    {
        ModemWorker worker(12000);
        TestTransport transport;
        QSignalSpy status(&worker, &ModemWorker::statusChanged);
        worker.setTransport(&transport);
        // With no capture yet, a tick emits nothing.
        worker.onStatusTick();
        QCOMPARE(status.count(), 0);
        // Two blocks arrive, quiet then loud, before a single tick, and that tick sends one
        // signal. The second tick, with nothing new, sends none.
        transport.feedCapture(noise(1200, 0.01f, 1));
        worker.wake();
        transport.feedCapture(noise(1200, 0.2f, 2));
        worker.wake();
        worker.onStatusTick();
        worker.onStatusTick();
        QCOMPARE(status.count(), 1);
        // Argument 2 holds a level. It is compared below with a worker that heard only the quiet
        // block.
        const double loudLevel = status.at(0).at(2).toDouble();
        // A new block after the tick allows exactly one more signal on the next tick.
        transport.feedCapture(noise(1200, 0.01f, 3));
        worker.wake();
        worker.onStatusTick();
        QCOMPARE(status.count(), 2);
        // The signal carried the status after the loud (last) block, not after the quiet one.
        ModemWorker quietOnly(12000);
        QSignalSpy quietStatus(&quietOnly, &ModemWorker::statusChanged);
        quietOnly.setTransport(&transport);
        transport.feedCapture(noise(1200, 0.01f, 1));
        quietOnly.wake();
        quietOnly.onStatusTick();
        QCOMPARE(quietStatus.count(), 1);
        // Noise at 0.2 against 0.01 puts the loud level well above twice the quiet one.
        QVERIFY(loudLevel > 2.0 * quietStatus.at(0).at(2).toDouble());
    }

    void wakeWithoutTransportDoesNothing()
    {
        ModemWorker worker(12000);
        // Without a transport, wake creates no child timer.
        worker.wake();
        QVERIFY(worker.findChild<QTimer*>() == nullptr);
        TestTransport transport;
        worker.setTransport(&transport);
        worker.wake();
        // With a transport, wake starts an active child timer at 100 ms.
        QTimer* timer = worker.findChild<QTimer*>();
        QVERIFY(timer != nullptr);
        QVERIFY(timer->isActive());
        QCOMPARE(timer->interval(), 100);
    }

    void gatedSamplesNeverReachTheModemOrTheDump_data()
    {
        QTest::addColumn<bool>("muted");
        QTest::addColumn<bool>("warmup");
        QTest::newRow("muted") << true << false;
        QTest::newRow("warming up") << false << true;
        QTest::newRow("both") << true << true;
    }

    void gatedSamplesNeverReachTheModemOrTheDump()
    {
        QFETCH(bool, muted);
        QFETCH(bool, warmup);
        QTemporaryDir dir;
        ModemWorker worker(12000);
        Answers answers;
        answers.listen(&worker, this, nullptr);
        QSignalSpy status(&worker, &ModemWorker::statusChanged);
        TestTransport transport;
        worker.setTransport(&transport);
        worker.openRxDump(dir.filePath(QStringLiteral("rx_dump.wav")));
        worker.setRxMuted(muted);
        worker.setRxWarmup(warmup);
        // 2400 samples arrive while gated. wake takes them from the buffer but passes none to the
        // modem or the dump.
        transport.feedCapture(noise(2400, 0.1f, 4));
        worker.wake();
        // Ungating and waking again finds an empty buffer, so the gated samples are not replayed.
        worker.setRxMuted(false);
        worker.setRxWarmup(false);
        worker.wake();
        worker.onStatusTick();
        worker.requestRxDumpStats();
        QCOMPARE(answers.dumpStats, 0);
        QCOMPARE(status.count(), 0); // the modem was never fed
        QVERIFY(transport.buffer().bufferedSamples() == 0); // still taken, not left to fill up
        // Only these 1200 ungated samples reach the dump, and the next tick reports status once.
        transport.feedCapture(noise(1200, 0.1f, 5));
        worker.wake();
        worker.requestRxDumpStats();
        QCOMPARE(answers.dumpStats, 1);
        QCOMPARE(answers.dumpSamples, quint64(1200));
        worker.onStatusTick();
        QCOMPARE(status.count(), 1);
    }

    void dumpReportsItsResultAndCompletesOnClose()
    {
        QTemporaryDir dir;
        ModemWorker worker(12000);
        QSignalSpy opened(&worker, &ModemWorker::rxDumpOpened);
        // Opening a folder as a file fails, and the signal reports false together with the path.
        worker.openRxDump(dir.path()); // a folder cannot be a file
        QCOMPARE(opened.count(), 1);
        QCOMPARE(opened.at(0).at(0).toBool(), false);
        QCOMPARE(opened.at(0).at(1).toString(), dir.path());
        const QString path = dir.filePath(QStringLiteral("dumps/rx_dump.wav"));
        // dumps does not exist yet in the fresh temporary folder, and the open still reports true.
        worker.openRxDump(path);
        QCOMPARE(opened.at(1).at(0).toBool(), true);
        QSignalSpy stats(&worker, &ModemWorker::rxDumpStats);
        worker.requestRxDumpStats();
        QCOMPARE(stats.count(), 0); // open but empty
        TestTransport transport;
        worker.setTransport(&transport);
        transport.feedCapture(noise(600, 0.1f, 6));
        worker.wake();
        worker.closeRxDump();
        worker.requestRxDumpStats();
        QCOMPARE(stats.count(), 0); // closed
        // 600 samples at two bytes each, after a 44-byte header, give 1244 bytes once the dump is
        // closed.
        QCOMPARE(QFileInfo(path).size(), qint64(44 + 1200));
    }

    void everyBuildAnswersExactlyOnce_data()
    {
        QTest::addColumn<int>("fec");
        QTest::addColumn<int>("speed");
        QTest::addColumn<int>("band");
        QTest::addColumn<QString>("from");
        QTest::addColumn<bool>("built");
        // An out-of-range speed, band or fec still builds but keeps the previous mode. An
        // 80-character sender makes the build fail.
        QTest::newRow("valid mode") << 4 << 4 << 1 << QStringLiteral("TE1ST") << true;
        QTest::newRow("speed 0 keeps the mode") << 4 << 0 << 1 << QStringLiteral("TE1ST") << true;
        QTest::newRow("band 5 keeps the mode") << 4 << 4 << 5 << QStringLiteral("TE1ST") << true;
        QTest::newRow("fec 7 keeps the mode") << 7 << 4 << 1 << QStringLiteral("TE1ST") << true;
        QTest::newRow("sender too long") << 4 << 4 << 1 << QString(80, QLatin1Char('A')) << false;
    }

    void everyBuildAnswersExactlyOnce()
    {
        QFETCH(int, fec);
        QFETCH(int, speed);
        QFETCH(int, band);
        QFETCH(QString, from);
        QFETCH(bool, built);
        ModemWorker worker(12000);
        Answers answers;
        answers.listen(&worker, this, nullptr);
        const QString text = QStringLiteral("MODE CHECK");
        // A known mode first (fec 2, speed 3, band 0); invalid values must leave all three.
        buildText(worker, 1, 2, 3, 0, QStringLiteral("TE1ST"), text);
        // Both requests must answer exactly once, by txBuilt or by txBuildFailed.
        buildText(worker, 2, uint8_t(fec), uint8_t(speed), uint8_t(band), from, text);
        QCOMPARE(answers.answersFor(1), 1);
        QCOMPARE(answers.answersFor(2), 1);
        QCOMPARE(answers.failed.empty(), built);
        if (!built)
            return;
        // These are the valid ranges the test assumes: fec below 7, speed 1 to 5, band up to 4.
        const bool valid = fec < 7 && speed >= 1 && speed <= 5 && band <= 4;
        buildText(worker, 3, 2, 3, 0, QStringLiteral("TE1ST"), text);
        // built[1] is request 2 and built[2] is request 3, built in the known mode. Equal sample
        // counts are taken to mean the same mode, which only an invalid request 2 should give.
        const bool sameAsKnown = answers.built[1].second.size() == answers.built[2].second.size();
        QCOMPARE(sameAsKnown, !valid);
    }

    void withoutModemEveryRequestStillAnswers()
    {
        ModemWorker worker(1000); // no modem can run at this rate
        QSignalSpy failed(&worker, &ModemWorker::txBuildFailed);
        QSignalSpy squelch(&worker, &ModemWorker::squelchStateReply);
        QSignalSpy debug(&worker, &ModemWorker::rxDebugReply);
        // At this rate the build still answers, through txBuildFailed carrying id 9.
        buildText(worker, 9, 4, 4, 1, QStringLiteral("TE1ST"), QStringLiteral("X"));
        QCOMPARE(failed.count(), 1);
        QCOMPARE(failed.at(0).at(0).toULongLong(), quint64(9));
        worker.requestSquelchState();
        // Squelch and debug requests still answer, with zeros, rather than staying silent.
        QCOMPARE(squelch.at(0).at(0).toInt(), 0);
        QCOMPARE(squelch.at(0).at(1).toDouble(), 0.0);
        QCOMPARE(squelch.at(0).at(2).toInt(), 0);
        worker.requestRxDebug();
        const auto snapshot = debug.at(0).at(0).value<movra_modem_rx_debug_t>();
        QCOMPARE(snapshot.ring_fill, uint64_t(0));
        QCOMPARE(snapshot.locked, 0);
        TestTransport transport;
        worker.setTransport(&transport);
        transport.feedCapture(noise(1200, 0.1f, 9));
        worker.wake();
        QSignalSpy status(&worker, &ModemWorker::statusChanged);
        worker.onStatusTick();
        // Capture fed to a worker without a running modem produces no status.
        QCOMPARE(status.count(), 0);
    }

    void squelchFloorRoundTrips()
    {
        ModemWorker worker(12000);
        QSignalSpy squelch(&worker, &ModemWorker::squelchStateReply);
        // Setting a floor makes the reply carry 1, the floor and 1. Resetting the calibration
        // returns the third field to 0.
        worker.setSquelchFloor(9.5);
        worker.requestSquelchState();
        QCOMPARE(squelch.at(0).at(0).toInt(), 1);
        QCOMPARE(squelch.at(0).at(1).toDouble(), 9.5);
        QCOMPARE(squelch.at(0).at(2).toInt(), 1);
        worker.resetSquelchCalibration();
        worker.requestSquelchState();
        QCOMPARE(squelch.at(1).at(2).toInt(), 0);
    }
};

QTEST_MAIN(ModemWorkerTest)
#include "test_modem_worker.moc"
