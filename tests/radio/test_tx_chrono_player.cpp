// Transmit audio handed out by TX chrono requests: the frame, its silent tail and looping.
#include "tci/tx_chrono_player.h"

#include <QtTest>

#include <numeric>

using movra::tci::TxChronoPlayer;

namespace {

// The values run from 1 to count, so a frame never holds zero and any zero in the output must be
// padding.
std::vector<float> ramp(size_t count)
{
    std::vector<float> samples(count);
    for (size_t i = 0; i < count; ++i)
        samples[i] = float(i + 1);
    return samples;
}

} // namespace

class TestTxChronoPlayer : public QObject {
    Q_OBJECT
private slots:
    // 1000 samples asked for 512 at a time: 0-511, then 512-999 and 24 zeros, then zero
    // blocks until the tail reaches 2400; the fifth zero block (2584) ends it.
    void frameThenSilentTail()
    {
        const std::vector<float> frame = ramp(1000);
        TxChronoPlayer player;
        // The third argument is the loop point; a value equal to the frame size plays the frame
        // once.
        player.start(frame.data(), frame.size(), frame.size());
        TxChronoPlayer::Block b = player.next(512);
        QCOMPARE(b.samples, std::vector<float>(frame.begin(), frame.begin() + 512));
        QCOMPARE(b.padding, size_t(0));
        QCOMPARE(player.trailingZeros(), uint64_t(0));
        b = player.next(512);
        std::vector<float> second(frame.begin() + 512, frame.end());
        second.resize(512, 0.0f);
        QCOMPARE(b.samples, second);
        // 1000 - 512 leaves 488 real samples, and the 24 zeros after them are reported as padding
        // and begin the tail.
        QCOMPARE(b.padding, size_t(24));
        QCOMPARE(player.trailingZeros(), uint64_t(24));
        // Each further all-zero block adds 512 to the tail: 24 + 512 = 536, and so on up to 2072,
        // all still below 2400.
        const QList<uint64_t> tails{536, 1048, 1560, 2072};
        for (uint64_t tail : tails) {
            b = player.next(512);
            QCOMPARE(b.samples, std::vector<float>(512, 0.0f));
            QVERIFY(!b.finished);
            QCOMPARE(player.trailingZeros(), tail);
        }
        // 2072 + 512 = 2584 reaches the 2400 tail, so this block is the last and playback stops.
        b = player.next(512);
        QVERIFY(b.finished);
        QCOMPARE(player.trailingZeros(), uint64_t(2584));
        QVERIFY(!player.isPlaying());
    }

    void loopingNeverEnds()
    {
        const std::vector<float> frame = ramp(300);
        TxChronoPlayer player;
        // Loop point 0 wraps to the start, so a 512 block holds all 300 samples and then the first
        // 212 again.
        player.start(frame.data(), frame.size(), 0);
        TxChronoPlayer::Block b = player.next(512);
        std::vector<float> expected(frame);
        expected.insert(expected.end(), frame.begin(), frame.begin() + 212);
        QCOMPARE(b.samples, expected);
        for (int i = 0; i < 200; ++i) {
            b = player.next(512);
            QCOMPARE(b.padding, size_t(0));
            QVERIFY(!b.finished);
            // Since the ramp holds no zero, any zero here would mean silence was put in at a wrap.
            QVERIFY(std::find(b.samples.begin(), b.samples.end(), 0.0f) == b.samples.end());
        }
        QVERIFY(player.isPlaying());
    }

    void loopFromMiddle()
    {
        const std::vector<float> frame = ramp(10);
        TxChronoPlayer player;
        // After the tenth sample playback returns to index 8, so the values 9 and 10 repeat.
        player.start(frame.data(), frame.size(), 8);
        const TxChronoPlayer::Block b = player.next(14);
        QCOMPARE(b.samples, std::vector<float>({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 9, 10, 9, 10}));
    }

    void loopPointBeyondTheEndPlaysOnce()
    {
        const std::vector<float> frame = ramp(10);
        TxChronoPlayer player;
        // A loop point past the end acts as one-shot: 10 samples and then 2 zeros of tail.
        player.start(frame.data(), frame.size(), 11);
        const TxChronoPlayer::Block b = player.next(12);
        QCOMPARE(b.padding, size_t(2));
        QCOMPARE(player.trailingZeros(), uint64_t(2));
    }

    void stopForgetsTheFrame()
    {
        const std::vector<float> frame = ramp(10);
        TxChronoPlayer player;
        player.start(frame.data(), frame.size(), 10);
        // stop clears the playing state and resets the tail count to 0.
        player.stop();
        QVERIFY(!player.isPlaying());
        QCOMPARE(player.trailingZeros(), uint64_t(0));
    }
};

QTEST_MAIN(TestTxChronoPlayer)
#include "test_tx_chrono_player.moc"
