// One station program on the test's own display, data folder and sound server.
#include "support_lone_station.h"

#include "support_air_frame.h"
#include "support_program_window.h"
#include "support_station_setup.h"

#include "app_settings.h"
#include "data_paths.h"
#include "log_entry.h"
#include "message_store.h"
#include "peer_process.h"

#include <QDir>
#include <QFile>

namespace movra::test {

namespace {

// The debug purpose's value in the settings.
constexpr int kDebugPurpose = 1;
// How long a program under the sanitizers on a loaded machine may take to show its window.
constexpr int kWindowGiveUpMs = 300000;

// Reads the message file afresh on each call, so the counts follow what the program has written by
// then; a file that does not load reads as no messages.
QList<LogEntry> storedMessages()
{
    MessageStore store(messagesFilePath());
    return store.load() ? store.entries() : QList<LogEntry>();
}

// A client configuration that forbids starting a sound server: the program and the test's
// players only ever reach the server the test names.
QString writeClientConfig(const QString& folder)
{
    // An empty path is returned when the file could not be opened or written, and start() then
    // does not start the program.
    const QString path = QDir(folder).filePath(QStringLiteral("client.conf"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write("autospawn = no\n") < 0)
        return QString();
    return path;
}

} // namespace

LoneStation::LoneStation()
{
    // The clock runs from construction, so startedAtMs() and the times in diagnosis() count from
    // when the station was made.
    clock_.start();
}

bool LoneStation::peersInstalled()
{
    // The first peer program that findProgram cannot find ends the check; the sound server's own
    // check comes last.
    for (const char* program : {"Xvfb", "xdotool", "pacat"}) {
        if (findProgram(QLatin1String(program)).isEmpty())
            return false;
    }
    return AirSoundServer::installed();
}

bool LoneStation::prepare(const LoneStationSetup& setup)
{
    // The steps run in this order and stop at the first failure, with error_ naming it; the
    // settings are written only after the display has started.
    if (!scratch_.isValid()) {
        error_ = QStringLiteral("no scratch folder");
        return false;
    }
    if (!program_.prepare()) {
        error_ = program_.error();
        return false;
    }
    if (!display_.start()) {
        error_ = QStringLiteral("the virtual display did not start");
        return false;
    }
    if (!writeSettings(setup)) {
        error_ = QStringLiteral("the settings were not saved");
        return false;
    }
    return true;
}

bool LoneStation::writeSettings(const LoneStationSetup& setup)
{
    AppSettings settings;
    // Keyed by the VOX tones, through the sound card alone.
    useLoopbackDefaults(settings);
    settings.setCallsign(kStationCallsign);
    settings.setLanguage(QStringLiteral("en"));
    settings.setAudioInput(setup.input);
    settings.setAudioOutput(setup.output);
    // Speed, band and FEC are fixed so every run transmits and receives the same way.
    settings.setPhySpeed(5);
    settings.setPhyBand(1);
    settings.setPhyFec(5);
    settings.setDefaultAddr(kStationCorrespondent);
    // Only what the test types goes on the air.
    settings.setAutoAnswer(false);
    // Without debugPurpose the purpose stays as the loopback defaults left it, and no event log is
    // to be expected.
    if (setup.debugPurpose)
        settings.setPurpose(kDebugPurpose);
    return settings.save();
}

bool LoneStation::start()
{
    // Both files go into the scratch folder; an empty path from either means it was not written,
    // and the program is not started.
    const QString suppressions = writeLeakSuppressions(scratch_.path());
    const QString clientConfig = writeClientConfig(scratch_.path());
    if (suppressions.isEmpty() || clientConfig.isEmpty())
        return false;
    QProcessEnvironment env = programEnvironment(display_, data_.path(), suppressions);
    // PULSE_SERVER names the test's server even while it is not running; with autospawn off in the
    // client configuration, no other server is started in its place.
    env.insert(QStringLiteral("PULSE_SERVER"), server_.address());
    env.insert(QStringLiteral("PULSE_CLIENTCONFIG"), clientConfig);
    // Standard error is kept so diagnosis() can show its end.
    program_.keepErrorOutput();
    // Taken just before the start on the station clock, the same clock the rig card watch and
    // diagnosis() use.
    startedAtMs_ = clock_.elapsed();
    // The program chooses the X11 platform itself, talks to no web service and finds its
    // devices by the names in its settings.
    if (!program_.start(env, {QStringLiteral("QT_QPA_PLATFORM"),
                              QStringLiteral("MOVRA_SERVICE_URL"), QStringLiteral("PULSE_SINK"),
                              QStringLiteral("PULSE_SOURCE")}))
        return false;
    // running() is checked after the window wait because the program may end right after its
    // window showed.
    return waitForProgramWindow(program_, display_, kProgramWindowTitle, nullptr, kWindowGiveUpMs)
        && program_.running();
}

bool LoneStation::playFrame(const QString& sink, const QString& text, quint64 messageId)
{
    // An empty frame means it could not be built, and nothing is played.
    const std::vector<float> frame =
        textFrameAudio(kStationCorrespondent, kStationCallsign, text, messageId);
    return !frame.empty() && playIntoSink(server_.address(), sink, frame, kFrameRate);
}

int LoneStation::receivedCopies(const QString& text) const
{
    int copies = 0;
    // Only incoming entries from the correspondent to this station with exactly this text count,
    // so the station's own sent copies and other traffic are left out.
    for (const LogEntry& entry : storedMessages()) {
        if (!entry.outgoing && entry.from == kStationCorrespondent && entry.to == kStationCallsign
            && entry.text == text)
            ++copies;
    }
    return copies;
}

int LoneStation::sentCopies(const QString& text) const
{
    int copies = 0;
    // Any outgoing entry with the text counts, whatever its addressee.
    for (const LogEntry& entry : storedMessages()) {
        if (entry.outgoing && entry.text == text)
            ++copies;
    }
    return copies;
}

bool LoneStation::waitUntilStored(const QString& text, int giveUpMs)
{
    // Polls at waitFor's default one-second step, reading the message file again each time.
    return waitFor([&] { return receivedCopies(text) > 0; }, giveUpMs);
}

QString LoneStation::eventLog() const
{
    // Read from the program's dumps folder; a missing file gives an empty string, which
    // diagnosis() then leaves out.
    QFile file(QDir(program_.dumpsDir()).filePath(QStringLiteral("event_log.log")));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QString LoneStation::diagnosis()
{
    QStringList stored;
    // Each message reads as its direction, sender>addressee and text, e.g. "got A>B hello".
    for (const LogEntry& entry : storedMessages())
        stored << (entry.outgoing ? QStringLiteral("sent ") : QStringLiteral("got ")) + entry.from
                      + QStringLiteral(">") + entry.to + QStringLiteral(" ") + entry.text;
    QStringList parts;
    // Seconds on the station clock with one decimal, e.g. 12345 ms gives "12.3".
    parts << QStringLiteral("at %1 s, the program %2; stored [%3]")
                 .arg(clock_.elapsed() / 1000.0, 0, 'f', 1)
                 .arg(program_.running() ? QStringLiteral("running") : QStringLiteral("ended"),
                      stored.join(QStringLiteral("; ")));
    const QString events = eventLog();
    if (!events.isEmpty())
        parts << QStringLiteral("event log (end):\n") + events.right(3000);
    parts << QStringLiteral("standard error (end):\n")
            + program_.errorOutput().right(3000);
    parts << server_.describe();
    parts << QStringLiteral("sound server log (end):\n") + server_.log().right(1500);
    return parts.join(QLatin1Char('\n'));
}

void LoneStation::close()
{
    // Nothing is done when the program has already ended, so close() can follow a crash or be
    // called twice.
    if (!program_.running())
        return;
    // The program's own wait is handed in, so the end is judged by the process and not by the
    // window.
    const bool ended = display_.closeUntilEnded(
        kProgramWindowTitle, [this](int waitMs) { return program_.waitForEnd(waitMs); });
    qInfo("the program %s", ended ? qPrintable(QStringLiteral("ended with status %1")
                                                   .arg(program_.exitCode()))
                                  : "did not end when its window was closed");
}

} // namespace movra::test
