// A PulseAudio server of one test's own that joins two stations over the air: each station
// plays into an air sink of its own and records the other's through a remapped monitor, and
// a third sink, not the first in the server's list, is the default output where the station's
// own sounds belong. The test can kill it as a crash would and start it again, the same way,
// on the same socket. Stopped by its pid.
#pragma once

#include "test_sound_server.h"

#include <QString>
#include <QStringList>

namespace movra::test {

class AirSoundServer {
public:
    // Station A plays into airA and records inA (airB's monitor); B the other way round.
    static inline const QString kAirA = QStringLiteral("airA");
    static inline const QString kAirB = QStringLiteral("airB");
    static inline const QString kInputA = QStringLiteral("inA");
    static inline const QString kInputB = QStringLiteral("inB");
    // The server's default output, made last so that it is not the first sink.
    static inline const QString kSpeaker = QStringLiteral("speaker");

    AirSoundServer();

    // Whether pulseaudio and pactl are installed.
    static bool installed();
    // Starts the server (again, on the same socket) with the sinks, the sources and the
    // default output, and waits until it answers with them; false after timeoutMs.
    bool start(int timeoutMs = 60000);
    // Ends the server at once with SIGKILL.
    void kill();
    // The address for PULSE_SERVER: "unix:" and the socket path.
    QString address() const;
    // The server's log so far, for failure messages.
    QString log() const;

    // Runs pactl against this server; false when it failed or did not answer in timeoutMs.
    // Its standard output goes to output when given.
    bool pactl(const QStringList& arguments, QString* output = nullptr,
               int timeoutMs = 10000) const;
    // The names of the sinks in the server's order.
    QStringList sinkNames() const;
    // The server's default sink; empty when it does not answer.
    QString defaultSink() const;
    // The server's default source; empty when it does not answer.
    QString defaultSource() const;
    // Whether some client records from the source of this name.
    bool somebodyRecordsFrom(const QString& source) const;
    // The names of the sources that the client process with this pid records from, one for
    // each of its streams, into sources; false when the server did not answer.
    bool sourcesRecordedBy(qint64 pid, QStringList* sources) const;
    // The short lists of sinks, sources, sink inputs and source outputs, for failure messages.
    QString describe() const;

private:
    TestSoundServer server_;
};

} // namespace movra::test
