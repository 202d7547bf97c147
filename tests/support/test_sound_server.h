// Sound servers for tests: the probe for the run's shared private server, and a PulseAudio
// server of one test's own, started with only the modules the test names and stopped by its pid.
#pragma once

#include "peer_process.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace movra::test {

// True when PULSE_SERVER names a sound server that answers (the private one of the test run).
bool soundServerAvailable();

// A PulseAudio server in a runtime folder of its own, with no default modules (nothing but the
// native socket and the test's modules exists, nothing is restored from an earlier run). It runs
// in the foreground, so the pid held is the server's own; stopped by that pid when destroyed.
class TestSoundServer {
public:
    // folderPrefix names the runtime folder made below the system's temporary folder.
    explicit TestSoundServer(const QString& folderPrefix);
    ~TestSoundServer();
    TestSoundServer(const TestSoundServer&) = delete;
    TestSoundServer& operator=(const TestSoundServer&) = delete;

    // Whether pulseaudio and pactl are installed.
    static bool installed();
    // Starts the server (again, on the same socket) with each of modules loaded and, when
    // given, defaultSink made the default output, all before the socket opens (as a real
    // server restores its default before any program connects); waits until it answers. False
    // (with error()) when it is not installed, does not start or does not answer within
    // timeoutMs.
    bool start(const QStringList& modules, int timeoutMs, const QString& defaultSink = {});
    // Why the last start failed.
    QString error() const { return error_; }
    // Ends the server at once with SIGKILL.
    void kill();
    // The running server's pid, or 0.
    qint64 pid() const { return server_.pid(); }
    // The server's socket path, and the address for PULSE_SERVER: "unix:" and that path.
    QString socketPath() const;
    QString address() const;
    // The server's log so far, for failure messages.
    QString log() const;
    // Runs pactl against this server; false when it failed or did not end within timeoutMs.
    // Its standard output, trimmed, goes to output when given.
    bool pactl(const QStringList& arguments, QString* output = nullptr, int timeoutMs = 60000) const;

private:
    // Writes the start-up script: the modules, the default output, then the socket.
    bool writeStartupScript(const QStringList& modules, const QString& defaultSink) const;
    // Where that script is kept, in the runtime folder.
    QString startupScriptPath() const;

    QTemporaryDir dir_;
    PeerProcess server_;
    QString error_;
};

} // namespace movra::test
