// One station program, the built one, on a display, a data folder and a PulseAudio server of
// the test's own (the air server's sinks: it plays into one, and hears what the test plays into
// another or into the default output), for the tests of its receive audio through the sound
// server's absence, loss and return. Frames from its correspondent are played into its air, and
// what it stores, what it writes to its standard error and, in the debug purpose, its event log
// are read from outside.
#pragma once

#include "support_air_sound_server.h"
#include "support_controller_fixture.h"
#include "support_station_program.h"

#include "virtual_display.h"

#include <QElapsedTimer>
#include <QString>
#include <QTemporaryDir>

namespace movra::test {

// The devices and purpose the station is started with.
struct LoneStationSetup {
    QString input;            // the audio input setting: a device name or the system audio
    QString output;           // the audio output setting
    bool debugPurpose = false; // keeps the event log in the dumps folder
};

class LoneStation {
public:
    // Points the test's data folder at the station's; call after the application's names are
    // set.
    LoneStation();

    // Whether the programs and the sound server the station needs are installed.
    static bool peersInstalled();
    // Places the program's copy, starts the display and writes the station's settings; false
    // with error() on a failure.
    bool prepare(const LoneStationSetup& setup);
    QString error() const { return error_; }
    // Starts the program on its display, its PULSE_SERVER naming the test's server (running or
    // not), and waits until its window shows; false when it ended first or showed none.
    bool start();
    // When start() began, on clock().
    qint64 startedAtMs() const { return startedAtMs_; }

    AirSoundServer& server() { return server_; }
    const QElapsedTimer& clock() const { return clock_; }
    StationProgram& program() { return program_; }
    VirtualDisplay& display() { return display_; }

    // Plays a frame from the correspondent to the station with this text and message id into
    // sink; false when it was not played.
    bool playFrame(const QString& sink, const QString& text, quint64 messageId);
    // How many copies of text from the correspondent the station has stored as received.
    int receivedCopies(const QString& text) const;
    // How many copies of text the station has stored as sent.
    int sentCopies(const QString& text) const;
    // Waits until the station has stored text from the correspondent; false after giveUpMs.
    bool waitUntilStored(const QString& text, int giveUpMs);

    // The event log file the program writes in the debug purpose; empty while there is none.
    QString eventLog() const;
    // What the station, its program and the sound server show, for failure messages.
    QString diagnosis();
    // Closes the window until the program ends, and says how it ended.
    void close();

private:
    bool writeSettings(const LoneStationSetup& setup);

    TestDataFolder data_;
    QTemporaryDir scratch_;
    QElapsedTimer clock_;
    AirSoundServer server_;
    VirtualDisplay display_;
    StationProgram program_;
    qint64 startedAtMs_ = 0;
    QString error_;
};

} // namespace movra::test
