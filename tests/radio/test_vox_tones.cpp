// VOX tones: lengths, ramps and peak, taken from the settings.
#include "app_settings.h"
#include "vox_tones.h"

#include <QtTest>

#include <algorithm>
#include <cmath>

namespace {

// Largest absolute value in [from, to); 0 for an empty range.
float peakOf(const std::vector<float>& samples, size_t from, size_t to)
{
    float peak = 0.0f;
    for (size_t i = from; i < to; ++i)
        peak = std::max(peak, std::fabs(samples[i]));
    return peak;
}

// True for an empty range.
bool allZero(const std::vector<float>& samples, size_t from, size_t to)
{
    return std::all_of(samples.begin() + from, samples.begin() + to, [](float x) { return x == 0.0f; });
}

} // namespace

class VoxTonesTest : public QObject {
    Q_OBJECT

private slots:
    void defaultSettingsGiveTheDefaultLeadInAndTail()
    {
        AppSettings settings;
        // At 12000 Hz the defaults are expected to give a 6000-sample tone (500 ms) and a
        // 1800-sample gap (150 ms), a tail of 2400 zeros and 2400 tone samples (200 ms each), and
        // a peak of 0.75.
        const VoxToneParams params = voxToneParamsFrom(settings);
        const std::vector<float> lead = makeToneThenGap(params, 12000);
        QCOMPARE(lead.size(), size_t(6000 + 1800));
        QVERIFY(allZero(lead, 6000, lead.size()));
        QVERIFY(std::fabs(peakOf(lead, 0, 6000) - 0.75f) < 1e-3f);
        const std::vector<float> tail = makeGapThenTone(params, 12000);
        QCOMPARE(tail.size(), size_t(2400 + 2400));
        QVERIFY(allZero(tail, 0, 2400));
        QVERIFY(std::fabs(peakOf(tail, 2400, tail.size()) - 0.75f) < 1e-3f);
    }

    void changedSettingsTakeEffect()
    {
        AppSettings settings;
        settings.setVoxFreq(1000.0);
        settings.setVoxDurMs(100.0);
        settings.setVoxGapMs(0.0);
        settings.setVoxTailGapMs(50.0);
        settings.setVoxTailMs(0.0);
        settings.setVoxAmp(0.3);
        const VoxToneParams params = voxToneParamsFrom(settings);
        const std::vector<float> lead = makeToneThenGap(params, 12000);
        // 100 ms at 12000 Hz is 1200 samples, with no gap added. At index 603 the phase is
        // 2*pi*50.25, where the sine is 1, so the sample equals the amplitude.
        QCOMPARE(lead.size(), size_t(1200));
        QVERIFY(std::fabs(peakOf(lead, 0, lead.size()) - 0.3f) < 1e-3f);
        // 1000 Hz at 12000 Hz: a full cycle every 12 samples in the flat middle.
        QVERIFY(std::fabs(lead[603] - 0.3f) < 1e-5f);
        const std::vector<float> tail = makeGapThenTone(params, 12000);
        // The 50 ms gap gives 600 zeros; a 0 ms tone adds nothing.
        QCOMPARE(tail.size(), size_t(600));
        QVERIFY(allZero(tail, 0, tail.size()));
    }

    void envelopeRampsOverTenMilliseconds()
    {
        // A 3000 Hz tone peaks every 4 samples, so the envelope shows at i = 1, 5, 9, ...
        const std::vector<float> tone = makeTone(3000.0, 500.0, 0.5, 12000);
        // Ramp length r = 10 ms at 12000 Hz = 120 samples; 500 ms gives 6000. The sine is 0 at i =
        // 0, hence tone[0] is exactly 0.
        QCOMPARE(tone.size(), size_t(6000));
        QCOMPARE(tone[0], 0.0f);
        QVERIFY(std::fabs(tone[1] - 0.5f * 1.0f / 120.0f) < 1e-6f);
        QVERIFY(std::fabs(tone[61] - 0.5f * 61.0f / 120.0f) < 1e-6f);
        QVERIFY(std::fabs(tone[121] - 0.5f) < 1e-6f);
        // 6000 - 5877 = 123 is still at least 120, so the sample keeps full envelope; at 5997 only
        // 3 samples remain, giving 3/120.
        QVERIFY(std::fabs(tone[5877] - 0.5f) < 1e-6f);
        QVERIFY(std::fabs(tone[5997] - 0.5f * 3.0f / 120.0f) < 1e-6f);
        // The last sample has the envelope 1 / r.
        QVERIFY(std::fabs(tone[5999]) <= 0.5f / 120.0f + 1e-6f);
    }

    void shortToneRisesThenFalls()
    {
        // 150 samples: below r = 120 it rises, from 120 on it falls.
        const std::vector<float> tone = makeTone(3000.0, 12.5, 1.0, 12000);
        // 12.5 ms at 12000 Hz is 150 samples. At 117 the rising ramp gives 117/120. At 121 the
        // falling ramp, (150 - 121)/120 = 29/120, has taken over, although the two ramps overlap.
        QCOMPARE(tone.size(), size_t(150));
        QVERIFY(std::fabs(tone[117] - 117.0f / 120.0f) < 1e-5f);
        QVERIFY(std::fabs(tone[121] - 29.0f / 120.0f) < 1e-5f);
    }

    void lengthsAreTruncated_data()
    {
        // Lengths are floor(ms × rate / 1000): 0.09 × 12 = 1.08 gives 1, 0.08 × 12 = 0.96 gives 0,
        // and 10 × 48 = 480. Negative durations give 0.
        QTest::addColumn<double>("durationMs");
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("expected");
        QTest::newRow("500 ms") << 500.0 << 12000 << 6000;
        QTest::newRow("0 ms") << 0.0 << 12000 << 0;
        QTest::newRow("0.09 ms") << 0.09 << 12000 << 1;
        QTest::newRow("0.08 ms") << 0.08 << 12000 << 0;
        QTest::newRow("negative") << -10.0 << 12000 << 0;
        QTest::newRow("48 kHz") << 10.0 << 48000 << 480;
    }

    void lengthsAreTruncated()
    {
        QFETCH(double, durationMs);
        QFETCH(int, rate);
        QFETCH(int, expected);
        QCOMPARE(makeTone(600.0, durationMs, 0.5, rate).size(), size_t(expected));
        // makeSilence follows the same truncation as makeTone.
        QCOMPARE(makeSilence(durationMs, rate).size(), size_t(expected));
    }
};

QTEST_MAIN(VoxTonesTest)
#include "test_vox_tones.moc"
