// Resampler and DC blocker: block continuity, filter design and the worked numbers.
#include "dc_blocker.h"
#include "resampler.h"

#include <QtTest>

#include <cmath>
#include <limits>
#include <numeric>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Phase is zero at sample 0, so calls with the same arguments give the same samples.
std::vector<float> sine(double frequency, double rate, size_t count, double amplitude = 0.5)
{
    std::vector<float> out(count);
    for (size_t i = 0; i < count; ++i)
        out[i] = static_cast<float>(amplitude * std::sin(2.0 * kPi * frequency * i / rate));
    return out;
}

// Starting at from leaves the filter's start-up transient out of the peak.
float peakOf(const std::vector<float>& samples, size_t from)
{
    float peak = 0.0f;
    for (size_t i = from; i < samples.size(); ++i)
        peak = std::max(peak, std::fabs(samples[i]));
    return peak;
}

// Values run start, start + 1, and so on, so an interpolated output shows the input position it
// was taken at.
std::vector<float> ramp(size_t count, float start = 0.0f)
{
    std::vector<float> out(count);
    std::iota(out.begin(), out.end(), start);
    return out;
}

} // namespace

class AudioConversionTest : public QObject {
    Q_OBJECT

private slots:
    // A whole factor of 4: each 480-sample block gives exactly 120 outputs and leaves no
    // fractional position to carry.
    void reductionByFourGivesFixedBlocks()
    {
        Resampler resampler;
        resampler.setRates(48000, 12000);
        const std::vector<float> input = sine(1000.0, 48000.0, 480 * 10);
        for (size_t block = 0; block < 10; ++block) {
            const std::vector<float> out = resampler.process(input.data() + block * 480, 480);
            QCOMPARE(out.size(), size_t(120));
            QCOMPARE(resampler.position(), 0.0);
        }
    }

    // An upward conversion builds no filter. Outputs step by 0.25 input samples from 0 to
    // 11998.75, which is 11999 × 4 = 47996 outputs; position -1 points at the held last sample
    // 11999, which leads the next block.
    void increaseCarriesPositionAcrossBlocks()
    {
        Resampler resampler;
        resampler.setRates(12000, 48000);
        QVERIFY(resampler.taps().empty());
        const std::vector<float> first = ramp(12000);
        const std::vector<float> out = resampler.process(first.data(), first.size());
        QCOMPARE(out.size(), size_t(47996));
        QCOMPARE(out.front(), 0.0f);
        QCOMPARE(out.back(), 11998.75f);
        QCOMPARE(resampler.position(), -1.0);
        const std::vector<float> second = ramp(4, 12000.0f);
        const std::vector<float> next = resampler.process(second.data(), second.size());
        QVERIFY(next.size() >= 4);
        // 11999, 11999.25, 11999.5 and 11999.75 come out, then 12000 at index 4, the first sample
        // of the new block.
        QCOMPARE(next[0], 11999.0f);
        QCOMPARE(next[1], 11999.25f);
        QCOMPARE(next[4], 12000.0f);
    }

    void equalRatesDelayByOneSample()
    {
        Resampler resampler;
        resampler.setRates(12000, 12000);
        const std::vector<float> a = { 1.0f, 2.0f, 3.0f };
        const std::vector<float> b = { 4.0f, 5.0f };
        // One sample is held back: three in give two out, and the held 3 leads the next block.
        QCOMPARE(resampler.process(a.data(), a.size()), (std::vector<float>{ 1.0f, 2.0f }));
        QCOMPARE(resampler.process(b.data(), b.size()), (std::vector<float>{ 3.0f, 4.0f }));
    }

    void singleSampleWaitsForTheNextBlock()
    {
        Resampler resampler;
        resampler.setRates(12000, 12000);
        const float one = 7.0f;
        // A lone sample is held, so nothing comes out until the next block.
        QVERIFY(resampler.process(&one, 1).empty());
        const std::vector<float> more = { 8.0f, 9.0f };
        QCOMPARE(resampler.process(more.data(), more.size()), (std::vector<float>{ 7.0f, 8.0f }));
    }

    void filterIsBuiltOnlyForReductionsFromAbove7000_data()
    {
        QTest::addColumn<int>("inRate");
        QTest::addColumn<int>("outRate");
        QTest::addColumn<bool>("filtered");
        QTest::newRow("8000 to 12000") << 8000 << 12000 << false;
        QTest::newRow("12000 to 48000") << 12000 << 48000 << false;
        QTest::newRow("12000 to 12000") << 12000 << 12000 << false;
        QTest::newRow("16000 to 12000") << 16000 << 12000 << true;
        // A reduction that starts at 7000 or below builds no filter.
        QTest::newRow("7000 to 6000") << 7000 << 6000 << false;
        QTest::newRow("48000 to 12000") << 48000 << 12000 << true;
    }

    void filterIsBuiltOnlyForReductionsFromAbove7000()
    {
        QFETCH(int, inRate);
        QFETCH(int, outRate);
        QFETCH(bool, filtered);
        Resampler resampler;
        resampler.setRates(inRate, outRate);
        QCOMPARE(resampler.taps().empty(), !filtered);
        if (filtered) {
            QCOMPARE(resampler.taps().size(), size_t(Resampler::kTapCount));
            // fc is the cutoff as a fraction of the input rate.
            const double fc = Resampler::kCutoffHz / inRate;
            const double sum = std::accumulate(resampler.taps().begin(), resampler.taps().end(), 0.0);
            // Taps summing to 1 pass a constant unchanged.
            QVERIFY(std::fabs(sum - 1.0) < 1e-5);
            // The window is 1 at the centre, so the centre tap is 2 fc over the raw sum.
            QVERIFY(resampler.taps()[47] > 0.0f && resampler.taps()[47] < 2.0 * fc + 1e-3);
        }
    }

    void lowpassOf48000MatchesTheWorkedNumbers()
    {
        Resampler resampler;
        resampler.setRates(48000, 12000);
        const float centre = resampler.taps()[47];
        // 2 × 3500 / 48000 = 0.1458333 is the raw centre tap; dividing it by the raw sum 1.0020251
        // gives 0.1455386.
        QVERIFY(std::fabs(centre - 0.1455386) < 1e-6);
        const double rawSum = (2.0 * 3500.0 / 48000.0) / centre;
        QVERIFY(std::fabs(rawSum - 1.0020251) < 1e-6);
        // The end taps match, as in a filter symmetric about tap 47.
        QCOMPARE(resampler.taps()[0], resampler.taps()[94]);
    }

    void filterDelaysAnImpulseBy47Samples()
    {
        Resampler resampler;
        resampler.setRates(48000, 12000);
        std::vector<float> impulse(200, 0.0f);
        impulse[0] = 1.0f;
        std::vector<float> out;
        // Fed an impulse, the output reproduces the taps in order, so the peak at tap 47 is a
        // 47-sample delay; by sample 100 the impulse has left the filter.
        resampler.filterBlock(impulse.data(), impulse.size(), out);
        for (int j = 0; j < Resampler::kTapCount; ++j)
            QCOMPARE(out[j], resampler.taps()[j]);
        QCOMPARE(out[100], 0.0f);
    }

    void reductionPassesTheBandAndRejectsAliases()
    {
        Resampler pass;
        pass.setRates(48000, 12000);
        const std::vector<float> inBand = sine(1000.0, 48000.0, 48000);
        // With the first 100 outputs skipped, a 1 kHz tone of amplitude 0.5 comes out within 0.02
        // of 0.5.
        QVERIFY(std::fabs(peakOf(pass.process(inBand.data(), inBand.size()), 100) - 0.5f) < 0.02f);
        Resampler reject;
        reject.setRates(48000, 12000);
        // 7 kHz would fold to 5 kHz at 12000 Hz without the low-pass.
        const std::vector<float> alias = sine(7000.0, 48000.0, 48000);
        // Below 0.01 from a 0.5 input is about 34 dB down.
        QVERIFY(peakOf(reject.process(alias.data(), alias.size()), 100) < 0.01f);
    }

    void zeroRateKeepsEverything()
    {
        Resampler resampler;
        resampler.setRates(16000, 12000);
        const std::vector<float> taps = resampler.taps();
        const std::vector<float> block = ramp(10);
        resampler.process(block.data(), block.size());
        const double position = resampler.position();
        // A zero rate on either side is ignored entirely: rates, taps and position keep their
        // values.
        resampler.setRates(0, 48000);
        resampler.setRates(44100, 0);
        QCOMPARE(resampler.inputRate(), 16000);
        QCOMPARE(resampler.outputRate(), 12000);
        QCOMPARE(resampler.taps(), taps);
        QCOMPARE(resampler.position(), position);
        // A zero count gives an empty result.
        QVERIFY(resampler.process(block.data(), 0).empty());
    }

    void dcBlockerCoefficient_data()
    {
        QTest::addColumn<double>("cutoff");
        QTest::addColumn<double>("rate");
        QTest::addColumn<double>("expected");
        // 0.9391014 is exp(-2π × 120 / 12000); a cutoff or rate that is not positive falls back to
        // 0.95.
        QTest::newRow("120 Hz at 12000") << 120.0 << 12000.0 << 0.9391014;
        QTest::newRow("no cut-off") << 0.0 << 12000.0 << 0.95;
        QTest::newRow("no rate") << 120.0 << 0.0 << 0.95;
        QTest::newRow("negative cut-off") << -5.0 << 12000.0 << 0.95;
    }

    void dcBlockerCoefficient()
    {
        QFETCH(double, cutoff);
        QFETCH(double, rate);
        QFETCH(double, expected);
        DcBlocker blocker;
        blocker.setCutoff(cutoff, rate);
        QVERIFY(std::fabs(blocker.coefficient() - expected) < 1e-7);
    }

    // Absurd input (a hostile or broken source) must not leave the filter's state infinite:
    // the outputs stay finite and a tone after it comes out as from a fresh filter.
    void dcBlockerRecoversFromAbsurdInput_data()
    {
        // 3e38 − (−3e38) is past the float maximum near 3.4e38, so differences of these inputs
        // overflow.
        const float huge = 3e38f;
        const float inf = std::numeric_limits<float>::infinity();
        const float nan = std::numeric_limits<float>::quiet_NaN();
        const float most = std::numeric_limits<float>::max();
        QTest::addColumn<QList<float>>("poison");
        QTest::newRow("+-3e38 alternating") << QList<float>{huge, -huge, huge, -huge};
        QTest::newRow("3e38 held") << QList<float>{huge, huge, huge, huge};
        QTest::newRow("largest float, then lowest") << QList<float>{most, -most};
        QTest::newRow("infinities") << QList<float>{inf, -inf, inf};
        QTest::newRow("not a number") << QList<float>{nan, 0.25f, nan};
        QTest::newRow("just beyond the bound") << QList<float>{8.5f, -8.5f};
    }

    void dcBlockerRecoversFromAbsurdInput()
    {
        QFETCH(QList<float>, poison);
        DcBlocker blocker;
        blocker.setCutoff(120.0, 12000.0);
        // The copy has the same coefficient and untouched state, and serves as the reference for
        // the tone.
        DcBlocker fresh = blocker;
        std::vector<float> block;
        for (int i = 0; i < 128; ++i)
            block.insert(block.end(), poison.begin(), poison.end());
        // Bounded input keeps the state below 2 x bound / (1 - R).
        const float stateLimit = float(2.0 * DcBlocker::kInputLimit / (1.0 - blocker.coefficient()));
        for (const float y : blocker.process(block.data(), block.size()))
            QVERIFY2(std::isfinite(y) && std::fabs(y) <= stateLimit, qPrintable(QString::number(y)));
        // 2400 samples are 0.2 s at 12000 Hz; only the second half is compared.
        const std::vector<float> tone = sine(1000.0, 12000.0, 2400);
        const std::vector<float> after = blocker.process(tone.data(), tone.size());
        const std::vector<float> expected = fresh.process(tone.data(), tone.size());
        // Within 0.1 s the remains of the poison have decayed below any audible level.
        for (size_t i = 1200; i < tone.size(); ++i)
            QVERIFY2(std::fabs(after[i] - expected[i]) < 1e-4f, qPrintable(QString::number(after[i])));
    }

    void dcBlockerDecaysAConstant()
    {
        DcBlocker blocker;
        blocker.setCutoff(120.0, 12000.0);
        const float r = static_cast<float>(blocker.coefficient());
        const std::vector<float> input(4, 0.5f);
        // A constant 0.5 gives 0.5 R^k at sample k: the first output passes whole, then each
        // output decays by R.
        const std::vector<float> out = blocker.process(input.data(), input.size());
        QCOMPARE(out[0], 0.5f);
        QCOMPARE(out[1], 0.5f * r);
        QCOMPARE(out[2], 0.5f * r * r);
        const std::vector<float> longer(12000, 0.5f);
        // After 12000 more samples, R to that power is far below 1e-4.
        QVERIFY(std::fabs(blocker.process(longer.data(), longer.size()).back()) < 1e-4f);
        blocker.reset();
        // reset clears the state, so the first output equals the input again.
        QCOMPARE(blocker.process(input.data(), 1).front(), 0.5f);
        QVERIFY(blocker.process(input.data(), 0).empty());
    }
};

// QTEST_MAIN supplies a main that runs every private slot; the moc include is needed because the
// Q_OBJECT class is declared in this file.
QTEST_MAIN(AudioConversionTest)
#include "test_audio_conversion.moc"
