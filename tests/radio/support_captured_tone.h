// What a sound-card transport captured, gathered on the test's thread, and the checks the
// sound-server tests make of it: a start tried until it takes, a tone heard at its frequency.
#pragma once

#include "support_capture_thread.h"

#include <QObject>

#include <functional>
#include <vector>

namespace movra::test {

// Every sample the transport captures, taken on the test's thread as it comes.
class CapturedSamples {
public:
    explicit CapturedSamples(AudioIo* io);
    // Samples louder than 0.05 of full scale.
    qsizetype loud() const;

    std::vector<float> samples;

private:
    QObject context_; // gone before the transport's thread ends: late signals are dropped
};

// Runs start on the transport's thread every 250 ms until it succeeds, as the controller tries
// again; false when giveUpMs passed first.
bool startsAgain(CaptureThread& audio, const std::function<bool()>& start, int giveUpMs);

// Fails the running test unless the strongest frequency captured (300 to 3000 Hz) is within
// 20 Hz of hz.
void verifyToneHeard(const CapturedSamples& captured, double hz);

} // namespace movra::test
