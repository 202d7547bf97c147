// The private PulseAudio server that tools/test.sh starts for a test run, a server of a test's
// own that it can kill and start again, and signal helpers for audio tests.
#pragma once

#include "test_sound_server.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace movra::test {

// The frequency in [fromHz, toHz] (1 Hz steps) with the largest Goertzel power in samples.
double strongestFrequency(const std::vector<float>& samples, double rate, double fromHz, double toHz);

// A PulseAudio server of one test program's own, set up like the shared one (a null sink
// "movra_test_out" as the default output, a remap of its monitor "movra_test_in" as the default
// input), which the test can kill as a crash would and start again on the same socket, or
// hang (SIGSTOP) and let go on. Stopped by its pid when destroyed.
class OwnSoundServer {
public:
    // extraSinks: null sinks made before the default one (so the server lists them first),
    // each with a remap of its monitor named after it with "_in" added.
    explicit OwnSoundServer(const QStringList& extraSinks = {});
    // Lets a hung server go on, so that it takes its stop.
    ~OwnSoundServer();

    // Starts the server (again, on the same socket) and waits until it answers with its
    // defaults set; false when pulseaudio or pactl is missing or it does not answer in time.
    bool start(int timeoutMs = 120000);
    // Ends the server at once with SIGKILL.
    void kill();
    // Stops the server with SIGSTOP: its sockets stay open and nothing answers on them;
    // false when it does not run.
    bool hang();
    // Lets a stopped server go on (SIGCONT); false when it does not run.
    bool goOn();
    // Makes the sink called name the server's default output; false when it has none.
    bool setDefaultSink(const QString& name) const;
    // Suspends the sink called name (it plays nothing, while the server answers as usual) or
    // lets it play again; false when it has none.
    bool suspendSink(const QString& name, bool suspended) const;
    // Takes the extra sink called name and its input away, as a USB sound card switched off
    // takes its devices; false when the server refused.
    bool unplugCard(const QString& name) const;
    // Brings them back under the same names; false when the server refused.
    bool plugCard(const QString& name) const;
    // The address for PULSE_SERVER: "unix:" and the socket path.
    QString address() const;
    // The server's log so far, for failure messages.
    QString log() const;

private:
    QStringList extraSinks_;
    TestSoundServer server_;
};

// A sine of count samples.
std::vector<float> toneSamples(double frequencyHz, double rate, size_t count, double amplitude);

} // namespace movra::test
