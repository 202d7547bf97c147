// Capture delivery: the byte cap, whole-block drops, the throttled drop report, gain and take.
#include "capture_buffer.h"
#include "support_test_transport.h"

#include <QtTest>

#include <cmath>

namespace {

// A constant-free block: the DC blocker passes an alternating signal almost unchanged.
std::vector<float> block(size_t count, float value = 0.25f)
{
    // Builds a block that alternates +value and -value, so its mean is zero; for example, a count
    // of 4 with value 0.25 gives 0.25, -0.25, 0.25, -0.25.
    std::vector<float> out(count);
    for (size_t i = 0; i < count; ++i)
        out[i] = (i % 2) ? -value : value;
    return out;
}

} // namespace

class CaptureBufferTest : public QObject {
    Q_OBJECT

private slots:
    void capIsCheckedForTheWholeBlock_data()
    {
        QTest::addColumn<int>("held");
        QTest::addColumn<int>("incoming");
        QTest::addColumn<bool>("appended");
        // At 4 bytes per float, the 480000-byte cap is 120000 samples. 118000 + 2000 fills it
        // exactly; 118001 + 2000 is one sample over, and the whole block is dropped rather than
        // trimmed.
        QTest::newRow("fills exactly to 480000 bytes") << 118000 << 2000 << true;
        QTest::newRow("one sample over is dropped whole") << 118001 << 2000 << false;
        QTest::newRow("empty buffer, oversize block") << 0 << 120001 << false;
        QTest::newRow("full buffer, one sample") << 120000 << 1 << false;
    }

    void capIsCheckedForTheWholeBlock()
    {
        QFETCH(int, held);
        QFETCH(int, incoming);
        QFETCH(bool, appended);
        // A fixed clock keeps drop reporting independent of the time at which the test runs.
        CaptureBuffer buffer([] { return qint64(1000); });
        if (held > 0)
            QVERIFY(buffer.deliver(block(held).data(), held).reachedBuffer);
        const CaptureBuffer::Delivery d = buffer.deliver(block(incoming).data(), incoming);
        // A discarded block still counts as having reached the buffer; only the discarded flag
        // tells it apart.
        QVERIFY(d.reachedBuffer);
        QCOMPARE(d.discarded, !appended);
        QCOMPARE(buffer.bufferedSamples(), size_t(appended ? held + incoming : held));
        QCOMPARE(buffer.dropCount(), quint64(appended ? 0 : 1));
        // Only the row that fills the buffer exactly checks that take returns kCapacityBytes worth
        // of samples.
        if (appended && held + incoming == 120000)
            QCOMPARE(buffer.take().size() * sizeof(float), CaptureBuffer::kCapacityBytes);
    }

    void dropReportsAreThrottledToEveryFiveSeconds()
    {
        qint64 now = 1'000'000;
        CaptureBuffer buffer([&now] { return now; });
        // Fills the buffer to capacity, so every later block is discarded.
        buffer.deliver(block(120000).data(), 120000);
        struct Step {
            qint64 at;
            bool report;
            quint64 drops;
        };
        // Reports need 5000 clock units since the last report: 4500 after the first is silent,
        // 5500 is reported, then 4999 after that report is silent and exactly 5000 is reported.
        // drops counts every discard, reported or not.
        const Step steps[] = {
            { 1'000'000, true, 1 }, // the first discard ever is reported at once
            { 1'004'500, false, 2 },
            { 1'005'500, true, 3 },
            { 1'006'500, false, 4 },
            { 1'010'499, false, 5 },
            { 1'010'500, true, 6 },
        };
        for (const Step& step : steps) {
            now = step.at;
            const CaptureBuffer::Delivery d = buffer.deliver(block(10).data(), 10);
            QVERIFY(d.reachedBuffer && d.discarded);
            QCOMPARE(d.reportDrops, step.report);
            QCOMPARE(d.drops, step.drops);
        }
    }

    void firstReportAtClockZeroStillThrottles()
    {
        // The first discard happens at clock 0 and is still reported, and one at 10 is not, so
        // "never reported" is kept apart from a last-report time of zero.
        qint64 now = 0;
        CaptureBuffer buffer([&now] { return now; });
        buffer.deliver(block(120000).data(), 120000);
        QVERIFY(buffer.deliver(block(4).data(), 4).reportDrops);
        now = 10;
        QVERIFY(!buffer.deliver(block(4).data(), 4).reportDrops);
    }

    void takeEmptiesAndKeepsOrder()
    {
        CaptureBuffer buffer;
        const std::vector<float> a = block(6, 0.5f);
        buffer.deliver(a.data(), a.size());
        buffer.deliver(a.data(), a.size());
        const std::vector<float> taken = buffer.take();
        QCOMPARE(taken.size(), size_t(12));
        // The thresholds allow for slight attenuation by the DC blocker while still checking that
        // the order and sign of the samples are kept.
        QVERIFY(taken[0] > 0.49f && taken[1] < -0.45f);
        QVERIFY(buffer.take().empty());
        // A zero-length delivery never reaches the buffer.
        QVERIFY(buffer.deliver(a.data(), 0).reachedBuffer == false);
    }

    void gainScalesAfterTheDcBlocker_data()
    {
        QTest::addColumn<double>("gainDb");
        QTest::addColumn<double>("factor");
        QTest::newRow("0 dB") << 0.0 << 1.0;
        // The factor is 10^(dB/20): -6 dB gives 0.501187 and +20 dB gives 10.
        QTest::newRow("-6 dB") << -6.0 << 0.501187;
        QTest::newRow("+20 dB") << 20.0 << 10.0;
    }

    void gainScalesAfterTheDcBlocker()
    {
        QFETCH(double, gainDb);
        QFETCH(double, factor);
        CaptureBuffer plain;
        CaptureBuffer scaled;
        scaled.setGainDb(gainDb);
        // A small amplitude keeps the +20 dB output near 0.5.
        const std::vector<float> input = block(50, 0.05f);
        plain.deliver(input.data(), input.size());
        scaled.deliver(input.data(), input.size());
        const std::vector<float> a = plain.take();
        const std::vector<float> b = scaled.take();
        for (size_t i = 0; i < a.size(); ++i) {
            // At 0 dB the output must match exactly. At other gains it must be within 1e-6 of the
            // plain output times the factor, which shows that the gain scales the already-filtered
            // signal.
            if (gainDb == 0.0)
                QCOMPARE(b[i], a[i]);
            else
                QVERIFY(std::fabs(b[i] - static_cast<float>(a[i] * factor)) <= 1e-6f);
        }
        // gain() is exactly 1.0 only for the 0 dB row.
        QCOMPARE(scaled.gain() == 1.0, gainDb == 0.0);
    }

    void dcOffsetIsRemoved()
    {
        CaptureBuffer buffer;
        // A constant 0.3 input for 24000 samples must be filtered down to below 1e-4 by its last
        // sample.
        const std::vector<float> offset(24000, 0.3f);
        buffer.deliver(offset.data(), offset.size());
        QVERIFY(std::fabs(buffer.take().back()) < 1e-4f);
    }

    void transportSignalsEveryBlockThatReachesTheBuffer()
    {
        qint64 now = 5000;
        TestTransport transport([&now] { return now; });
        QSignalSpy ready(&transport, &AudioTransport::captureReady);
        QSignalSpy drops(&transport, &AudioTransport::dropCounterChanged);
        // The first block fills to the cap, and the second is discarded but still signals
        // captureReady along with the first drop report. The empty third block signals nothing,
        // which gives two ready signals and one drop report with count 1.
        transport.feedCapture(block(120000));
        transport.feedCapture(block(100));
        transport.feedCapture({});
        QCOMPARE(ready.count(), 2);
        QCOMPARE(drops.count(), 1);
        QCOMPARE(drops.at(0).at(0).toULongLong(), quint64(1));
    }

    void dropReportIsSignalledOutsideTheLock()
    {
        TestTransport transport;
        transport.feedCapture(block(120000));
        size_t takenInSlot = 0;
        // A directly connected slot that takes samples would deadlock if the lock were held.
        connect(&transport, &AudioTransport::dropCounterChanged, &transport,
            [&] { takenInSlot = transport.takeCaptured().size(); }, Qt::DirectConnection);
        // This discard emits dropCounterChanged; the directly connected slot takes all 120000 held
        // samples during the emit.
        transport.feedCapture(block(10));
        QCOMPARE(takenInSlot, size_t(120000));
    }
};

QTEST_MAIN(CaptureBufferTest)
#include "test_capture_buffer.moc"
