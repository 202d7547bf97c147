// Frames on the test's air: a text frame built by the modem as a correspondent's transmitter
// sends it, and played into a sink of a sound server by pacat.
#pragma once

#include <QString>
#include <QtGlobal>

#include <vector>

namespace movra::test {

// The sample rate of the frames built here.
inline constexpr int kFrameRate = 12000;

// A text frame from one callsign to another with the message id given (big-endian, as the
// frame carries it), built by the modem in speed 5, band 1, in a second of silence each side,
// at half scale; empty when the modem refused to build it.
std::vector<float> textFrameAudio(const QString& from, const QString& to, const QString& text,
                                  quint64 messageId);

// Plays mono samples at rate into sink on the server at serverAddress (empty: the one the
// test's PULSE_SERVER names) and waits until pacat has played them out, handling the test's
// events meanwhile; false when pacat failed or had not ended within timeoutMs.
bool playIntoSink(const QString& serverAddress, const QString& sink,
                  const std::vector<float>& samples, int rate, int timeoutMs = 60000);

} // namespace movra::test
