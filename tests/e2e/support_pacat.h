// pacat for the end-to-end tests: raw mono sample streams played into or recorded from a
// sound server's devices, started and ended by the test, and the recorded samples read.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <vector>

namespace movra::test {

// pacat's arguments for raw mono samples of format (as pacat names it: "s16le",
// "float32le") at rate.
QStringList pacatRawMono(const QString& format, int rate);

// Starts pacat in process with arguments; false when it did not start.
bool startPacat(QProcess& process, const QStringList& arguments);

// Appends bytes, as a float32le recorder wrote them, to partial and moves every whole sample
// at its front to samples; what is left in partial is the start of the next sample.
void takeWholeFloats(QByteArray& partial, const QByteArray& bytes, std::vector<float>& samples);

// Ends a program the test started: SIGTERM to its pid, and SIGKILL when it has not ended
// within a few seconds; nothing when it has ended already.
void endProcess(QProcess& process);

} // namespace movra::test
