// A hung sound server for tests of the program's start: a PulseAudio server of the test's own,
// stopped with SIGSTOP once it answers, so its socket still takes connections and nothing
// answers them; a program given its address waits in its start. It can be let go on, and it is
// stopped by its own pid.
#pragma once

#include "test_sound_server.h"

#include <QString>

namespace movra::test {

class HungSoundServer {
public:
    HungSoundServer();
    // Lets the server go on and stops it.
    ~HungSoundServer();
    HungSoundServer(const HungSoundServer&) = delete;
    HungSoundServer& operator=(const HungSoundServer&) = delete;

    // Starts the server, waits until it answers, and stops it; false (with error()) when
    // pulseaudio or pactl is missing or it did not answer within timeoutMs.
    bool startHung(int timeoutMs = 60000);
    QString error() const { return error_; }
    // True once a client has connected to the stopped server: it waits for an answer that
    // does not come.
    bool holdsAClient() const;
    // Lets the stopped server go on (SIGCONT); false when it does not run.
    bool goOn();
    // The address for PULSE_SERVER: "unix:" and the socket path.
    QString address() const;

private:
    TestSoundServer server_;
    QString error_;
};

} // namespace movra::test
