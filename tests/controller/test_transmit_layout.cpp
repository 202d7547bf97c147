// The played audio of a transmission, its timing figures and the tone test's phases.
#include "tone_test_plan.h"
#include "transmit_layout.h"
#include "transmit_status_texts.h"

#include "movra_modem_blocks.h"

#include <QtTest>

#include <cmath>

using namespace movra;

namespace {

std::vector<float> filled(size_t n, float value)
{
    return std::vector<float>(n, value);
}

// The comparison is exact, and a count of zero returns true, which lets rows with no lead, tail or
// CAT tail pass.
bool allEqual(const std::vector<float>& v, size_t from, size_t count, float value)
{
    for (size_t i = from; i < from + count; ++i) {
        if (v[i] != value)
            return false;
    }
    return true;
}

// At 12000 Hz these give a 1200-sample lead tone, a 600-sample lead gap, a 300-sample tail gap and
// a 900-sample tail tone.
VoxToneParams shortVox()
{
    VoxToneParams p;
    p.leadMs = 100.0;
    p.leadGapMs = 50.0;
    p.tailGapMs = 25.0;
    p.tailMs = 75.0;
    return p;
}

} // namespace

class TransmitLayoutTest : public QObject {
    Q_OBJECT

private slots:
    void playedLayout_data();
    void playedLayout();
    void voxAndCatTailChoice();
    void timing();
    void toneTestKinds();
    void toneTestToneLengths_data();
    void toneTestToneLengths();
    void toneTestSignal();
    void toneTestPhases_data();
    void toneTestPhases();
    void toneTestRefusals();
    void toneTestPower();
    void toneTestTimeLimit();
};

void TransmitLayoutTest::playedLayout_data()
{
    QTest::addColumn<int>("leadLen");
    QTest::addColumn<int>("tailLen");
    QTest::addColumn<bool>("catTail");
    QTest::addColumn<double>("level");
    QTest::newRow("plain") << 0 << 0 << false << 1.0;
    QTest::newRow("vox tones") << 1200 << 900 << false << 1.0;
    QTest::newRow("cat tail, half level") << 0 << 0 << true << 0.5;
    QTest::newRow("vox and cat") << 300 << 200 << true << 0.8;
}

// The expected layout is kTxLeadZeros zeros, the lead, the scaled frame, a repeat of its last
// sample, the tail, and kTxCatTailZeros zeros only when the CAT tail is on.
void TransmitLayoutTest::playedLayout()
{
    QFETCH(int, leadLen);
    QFETCH(int, tailLen);
    QFETCH(bool, catTail);
    QFETCH(double, level);
    std::vector<float> frame = filled(1000, 0.4f);
    // A different last sample makes its repeat visible in the output.
    frame.back() = 0.2f;
    const std::vector<float> lead = filled(size_t(leadLen), 0.7f);
    const std::vector<float> tail = filled(size_t(tailLen), -0.7f);
    const std::vector<float> out = assembleTxAudio(frame, level, lead, tail, catTail);

    const size_t catLen = catTail ? kTxCatTailZeros : 0;
    // For the "vox and cat" row this is kTxLeadZeros + 300 + 1000 + 1 + 200 + kTxCatTailZeros.
    QCOMPARE(out.size(), kTxLeadZeros + lead.size() + frame.size() + 1 + tail.size() + catLen);
    size_t at = 0;
    QVERIFY(allEqual(out, at, kTxLeadZeros, 0.0f));
    at += kTxLeadZeros;
    QVERIFY(allEqual(out, at, lead.size(), 0.7f));
    at += lead.size();
    // At level 1.0 the raw samples are expected exactly; otherwise the product is formed in double
    // and rounded to float, so 0.4 at level 0.5 expects float(0.2).
    const float body = float(0.4 * level);
    const float last = float(double(0.2f) * level);
    QVERIFY(allEqual(out, at, frame.size() - 1, level == 1.0 ? 0.4f : body));
    at += frame.size() - 1;
    QCOMPARE(out[at], level == 1.0 ? 0.2f : last);
    QCOMPARE(out[at + 1], out[at]); // the last frame sample is played twice
    // This skips the last frame sample and its copy.
    at += 2;
    QVERIFY(allEqual(out, at, tail.size(), -0.7f));
    at += tail.size();
    QVERIFY(allEqual(out, at, catLen, 0.0f));
}

void TransmitLayoutTest::voxAndCatTailChoice()
{
    // VOX tones depend only on the push-to-talk path, never on capture.
    QVERIFY(txUsesVoxTones("vox", false));
    // Capture being set removes the VOX tones even on the vox path, and the cat path never has
    // them.
    QVERIFY(!txUsesVoxTones("vox", true));
    QVERIFY(!txUsesVoxTones("cat", false));
    // The CAT tail is added only when the first argument is true and the second is false.
    QVERIFY(txAppendsCatTail(true, false));
    QVERIFY(!txAppendsCatTail(true, true));
    QVERIFY(!txAppendsCatTail(false, false));
    // The level factor is the percentage divided by 100, so 35 gives 0.35.
    QCOMPARE(txLevelFactor(100), 1.0);
    QCOMPARE(txLevelFactor(35), 0.35);

    // The real VOX tones at 12000 Hz frame the audio.
    const VoxToneParams vox = shortVox();
    const std::vector<float> lead = makeToneThenGap(vox, kTxSampleRate);
    const std::vector<float> tail = makeGapThenTone(vox, kTxSampleRate);
    // That is 1200 tone + 600 gap before the audio and 300 gap + 900 tone after it.
    QCOMPARE(lead.size(), size_t(1800));
    QCOMPARE(tail.size(), size_t(1200));
    const std::vector<float> out = assembleTxAudio(filled(600, 0.1f), 1.0, lead, tail, false);
    // That is 2400 lead zeros, the 1800-sample lead, 600 frame samples plus the repeated last one,
    // and the 1200-sample tail.
    QCOMPARE(out.size(), size_t(2400 + 1800 + 601 + 1200));
}

void TransmitLayoutTest::timing()
{
    // At 12000 samples per second, 12011 samples is 1000.9 ms and expects 1000, so the time is cut
    // down; 599 samples (49.9 ms) and 0 samples both give the 50 ms floor.
    QCOMPARE(txExpectedMs(0), 50);
    QCOMPARE(txExpectedMs(599), 50);
    QCOMPARE(txExpectedMs(12000), 1000);
    QCOMPARE(txExpectedMs(12011), 1000);
    // Both rows fit the watchdog being the expected time plus 2000 ms: 2000 gives 4000, and 50
    // gives 2050.
    QCOMPARE(txWatchdogMs(txExpectedMs(24000)), 4000);
    QCOMPARE(txWatchdogMs(txExpectedMs(100)), 2050);
    // The percentage is clamped to 0..100, and a zero total counts as complete.
    QCOMPARE(txProgressPercent(0, 1000), 0);
    QCOMPARE(txProgressPercent(250, 1000), 25);
    QCOMPARE(txProgressPercent(5000, 1000), 100);
    QCOMPARE(txProgressPercent(-10, 1000), 0);
    QCOMPARE(txProgressPercent(10, 0), 100);
}

void TransmitLayoutTest::toneTestKinds()
{
    // Only 0 and 1 select the lowest and the highest tone; every other value, including negative
    // ones, plays every tone.
    QCOMPARE(toneTestKind(0), ToneTestLowest);
    QCOMPARE(toneTestKind(1), ToneTestHighest);
    QCOMPARE(toneTestKind(2), ToneTestEveryTone);
    QCOMPARE(toneTestKind(5), ToneTestEveryTone);
    QCOMPARE(toneTestKind(-1), ToneTestEveryTone);

    const std::vector<int> set = toneTestFrequencies();
    // The frequency set must have more than one entry, be sorted and free of duplicates, and start
    // above zero.
    QVERIFY(set.size() > 1);
    QVERIFY(std::is_sorted(set.begin(), set.end()));
    QVERIFY(std::adjacent_find(set.begin(), set.end()) == set.end());
    QVERIFY(set.front() > 0);
    // Every tone of every band is in the set, in whole Hz.
    for (unsigned band = 0; band < 5; ++band) {
        for (unsigned tone = 0; tone < movra_modem_band_tone_count(band); ++tone) {
            const int f = int(std::lround(movra_modem_tone_frequency(tone, band)));
            if (f > 0)
                QVERIFY(std::binary_search(set.begin(), set.end(), f));
        }
    }
    QVERIFY(toneTestPlayList(ToneTestLowest) == std::vector<int>{set.front()});
    QVERIFY(toneTestPlayList(ToneTestHighest) == std::vector<int>{set.back()});
    QVERIFY(toneTestPlayList(ToneTestEveryTone) == set);
}

void TransmitLayoutTest::toneTestToneLengths_data()
{
    QTest::addColumn<int>("frequency");
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("cycles");
    QTest::addColumn<int>("samples");
    // The rows fit a tone of about 0.2 s rounded to whole cycles, with at least one cycle, and
    // samples = cycles × rate / frequency. For 1003 Hz that is 200.6 cycles, rounded to 201, and
    // 201 × 12000 / 1003 = 2404.8, giving 2405; 2 Hz keeps 1 cycle, which is 6000 samples.
    QTest::newRow("800 Hz") << 800 << 12000 << 160 << 2400;
    QTest::newRow("1000 Hz") << 1000 << 12000 << 200 << 2400;
    QTest::newRow("half cycle rounds up") << 1003 << 12000 << 201 << 2405; // 200.6 cycles
    QTest::newRow("1600 Hz") << 1600 << 12000 << 320 << 2400;
    QTest::newRow("very low tone keeps one cycle") << 2 << 12000 << 1 << 6000;
    QTest::newRow("other rate") << 800 << 48000 << 160 << 9600;
    // With a zero rate both the cycles and the samples are zero.
    QTest::newRow("no rate") << 800 << 0 << 0 << 0;
}

void TransmitLayoutTest::toneTestToneLengths()
{
    QFETCH(int, frequency);
    QFETCH(int, rate);
    QFETCH(int, cycles);
    QFETCH(int, samples);
    const ToneTestToneLength length = toneTestToneLength(frequency, rate);
    QCOMPARE(int(length.cycles), cycles);
    QCOMPARE(int(length.samples), samples);
}

void TransmitLayoutTest::toneTestSignal()
{
    // A zero rate yields an empty signal.
    QVERIFY(buildToneTestSignal(0, 0).empty());
    const std::vector<int> set = toneTestFrequencies();
    // Each kind's length is the sum of its tones' lengths.
    for (int kind : {0, 1, 2, 7}) {
        size_t expected = 0;
        for (int f : toneTestPlayList(toneTestKind(kind)))
            expected += toneTestToneLength(f, 12000).samples;
        QCOMPARE(buildToneTestSignal(kind, 12000).size(), expected);
    }
    // The single lowest tone starts at phase 0, peaks at 0.95 and is that tone.
    const std::vector<float> low = buildToneTestSignal(0, 12000);
    QCOMPARE(low.front(), 0.0f);
    float peak = 0.0f;
    for (float s : low)
        peak = std::max(peak, std::fabs(s));
    QVERIFY(peak <= 0.95f + 1e-6f && peak > 0.9f);
    // Sample 5 must equal 0.95 × sin(5 × 2π f / 12000) for the lowest frequency f, which checks
    // both the pitch and the starting phase.
    const double step = 2.0 * M_PI * set.front() / 12000.0;
    QVERIFY(std::fabs(low[5] - 0.95 * std::sin(5 * step)) < 1e-4);
}

void TransmitLayoutTest::toneTestPhases_data()
{
    QTest::addColumn<bool>("vox");
    QTest::addColumn<bool>("useVox");
    QTest::addColumn<bool>("tciAudio");
    QTest::addColumn<bool>("pttCat");
    QTest::addColumn<int>("leadLen");
    QTest::addColumn<int>("closingLen");
    // shortVox at 12000 Hz: lead 1200 + 600 gap, tail 300 gap + 900.
    QTest::newRow("vox with tones") << true << true << false << false << 1800 << 1200;
    QTest::newRow("vox without tones ends at once") << true << false << false << false << 0 << 0;
    QTest::newRow("vox over tci audio") << true << true << true << false << 0 << 0;
    QTest::newRow("cat: zeros before release") << false << true << false << true << 0 << 2400;
    QTest::newRow("cat over tci audio") << false << false << true << true << 0 << 0;
    QTest::newRow("tci") << false << true << true << false << 0 << 0;
}

void TransmitLayoutTest::toneTestPhases()
{
    QFETCH(bool, vox);
    QFETCH(bool, useVox);
    QFETCH(bool, tciAudio);
    QFETCH(bool, pttCat);
    QFETCH(int, leadLen);
    QFETCH(int, closingLen);
    const VoxToneParams params = shortVox();
    QCOMPARE(int(toneTestLeadIn(vox, useVox, tciAudio, params, 12000).size()), leadLen);
    const std::vector<float> closing =
        toneTestClosingPart(vox, useVox, tciAudio, pttCat, params, 12000);
    QCOMPARE(int(closing.size()), closingLen);
    // On the CAT path the last kToneTestCatTailZeros samples of the closing part must be silent.
    if (pttCat && closingLen > 0)
        QVERIFY(allEqual(closing, closing.size() - kToneTestCatTailZeros, kToneTestCatTailZeros,
                         0.0f));
}

void TransmitLayoutTest::toneTestRefusals()
{
    QVERIFY(toneTestRefusal(false, false, false) == nullptr);
    // With all three flags set, only kListenOnly comes back, so listen-only is checked before a
    // running transmission, and that before the test tone's availability.
    QCOMPARE(QString(toneTestRefusal(true, true, true)), QString(TxStatusText::kListenOnly));
    QCOMPARE(QString(toneTestRefusal(false, true, true)),
             QString(TxStatusText::kTransmissionInProgress));
    QCOMPARE(QString(toneTestRefusal(false, false, true)),
             QString(TxStatusText::kTestToneUnavailable));
}

void TransmitLayoutTest::toneTestPower()
{
    QVERIFY(toneTestPowerApplies(true, true, false, false, false));
    QVERIFY(toneTestPowerApplies(true, false, true, true, false)); // TCI ignores the Icom profile
    // With the fourth argument set, the first pair of flags is refused unless the fifth argument
    // is also set, as the next row shows.
    QVERIFY(!toneTestPowerApplies(true, true, false, true, false));
    QVERIFY(toneTestPowerApplies(true, true, false, true, true));
    QVERIFY(!toneTestPowerApplies(false, true, false, false, false));
    QVERIFY(!toneTestPowerApplies(true, false, false, false, false)); // VOX: no power path

    // A maximum of 0 W is raised to 1 W, and the bounded power is clamped between 1 W and the
    // maximum.
    QCOMPARE(toneTestMaxPowerW(0), 1);
    QCOMPARE(toneTestBoundedPowerW(500, 100), 100);
    QCOMPARE(toneTestBoundedPowerW(0, 100), 1);
    // The TCI drive is the power as a percentage of the maximum: 25 of 50 gives 50, and 1 of 3
    // gives 33, so the fraction is dropped.
    QCOMPARE(tciDriveForPowerW(toneTestBoundedPowerW(500, 100), 100), 100);
    QCOMPARE(tciDriveForPowerW(25, 50), 50);
    QCOMPARE(tciDriveForPowerW(1, 3), 33);
    QCOMPARE(toneTestRestorePowerW(0, 0, 100), 1);    // nothing known: 1 W
    QCOMPARE(toneTestRestorePowerW(40, 10, 100), 40); // the rig's read-back wins
    // Without a read-back, the 250 W fallback is clamped to the 100 W maximum.
    QCOMPARE(toneTestRestorePowerW(0, 250, 100), 100);
}

void TransmitLayoutTest::toneTestTimeLimit()
{
    // The limit is 60000 ms, and reaching it exactly already counts as over time.
    QCOMPARE(kToneTestMaxMs, 60000);
    QVERIFY(!toneTestOverTime(59999));
    QVERIFY(toneTestOverTime(60000));
}

QTEST_GUILESS_MAIN(TransmitLayoutTest)
#include "test_transmit_layout.moc"
