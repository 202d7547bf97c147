// Captured samples and the tone checks of the sound-server tests.
#include "support_captured_tone.h"

#include "support_sound_server.h"

#include <QDeadlineTimer>
#include <QTest>

#include <algorithm>
#include <cmath>

namespace movra::test {

CapturedSamples::CapturedSamples(AudioIo* io)
{
    // context_ lives on the test thread, so each captured block is taken there as a queued call,
    // and the connection ends when this object is destroyed.
    QObject::connect(io, &AudioTransport::captureReady, &context_, [this, io] {
        const std::vector<float> block = io->takeCaptured();
        samples.insert(samples.end(), block.begin(), block.end());
    });
}

qsizetype CapturedSamples::loud() const
{
    // Counts samples whose magnitude passes 0.05 of full scale.
    return std::count_if(samples.begin(), samples.end(), [](float x) { return std::fabs(x) > 0.05f; });
}

bool startsAgain(CaptureThread& audio, const std::function<bool()>& start, int giveUpMs)
{
    const QDeadlineTimer deadline(giveUpMs);
    // Each try is a blocking call on the transport's thread; qWait keeps the test thread's events
    // running, so captured blocks keep arriving between tries.
    while (!audio.call(start)) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(250);
    }
    return true;
}

void verifyToneHeard(const CapturedSamples& captured, double hz)
{
    const double found = strongestFrequency(captured.samples, 12000.0, 300.0, 3000.0);
    // Fails with the frequency found as its message.
    QVERIFY2(std::fabs(found - hz) <= 20.0, qPrintable(QString::number(found)));
}

} // namespace movra::test
