// The station program from end to end, as an operator's machine runs it: the built program on a
// private X display, with a fresh data folder and settings written beforehand, against real
// peers on loopback - the test sound server, rigctld with its dummy rig keying the transmitter,
// and the web service over TLS. A frame from the air reaches the inbox folder and the service;
// a request from the outbox folder goes on the air keyed by rigctld and decodes back; closing
// the window ends the program cleanly, reports the station offline, and leaves data files that
// open with everything the session showed.
#include "support_air_frame.h"
#include "support_controller_fixture.h"
#include "support_frame_roundtrip.h"
#include "support_kept_data.h"
#include "support_program_window.h"
#include "support_ptt_watch.h"
#include "support_sound_paths.h"
#include "support_station_program.h"
#include "support_station_setup.h"

#include "app_settings.h"
#include "data_paths.h"
#include "fake_service.h"
#include "message_store.h"
#include "peer_process.h"
#include "test_sound_server.h"
#include "session_log.h"
#include "test_certificate.h"
#include "virtual_display.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace movra;
using namespace movra::test;

namespace {

// Every message of the stored list that the service is to get is marked published: the program
// has taken the service's answers, so closing asks nothing.
bool everyMessagePublishedOnDisk()
{
    MessageStore stored(messagesFilePath());
    if (!stored.load())
        return false;
    for (const LogEntry& entry : stored.entries()) {
        if (entry.has_message_id && !entry.aborted && !entry.srv_sent)
            return false;
    }
    return true;
}

constexpr int kAirRate = kFrameRate;
const QString& kCallsign = kStationCallsign;
const QString& kCorrespondent = kStationCorrespondent;
const QString kHeardText = QStringLiteral("HELLO FROM THE AIR");
const QString kOutboxText = QStringLiteral("TNX FOR THE CALL");
const QString kTypedText = QStringLiteral("73 AND GOOD DX");

// A frame from the correspondent to the station.
std::vector<float> frameFromCorrespondent(const QString& text)
{
    return textFrameAudio(kCorrespondent, kCallsign, text, 0x0908070605040302ULL);
}

// The JSON objects of the files in a folder.
QList<QJsonObject> jsonFilesIn(const QString& dir)
{
    QList<QJsonObject> objects;
    const QStringList names = QDir(dir).entryList({QStringLiteral("*.json")}, QDir::Files);
    for (const QString& name : names) {
        QFile file(QDir(dir).filePath(name));
        if (file.open(QIODevice::ReadOnly))
            objects << QJsonDocument::fromJson(file.readAll()).object();
    }
    return objects;
}

// The publication of a text in one direction ("rx" or "tx"); empty while there is none.
QJsonObject publicationOf(const FakeService& service, const QString& text, const QString& origin)
{
    for (const QJsonObject& published : service.publishedMessages()) {
        if (published.value(QStringLiteral("text")).toString() == text
            && published.value(QStringLiteral("origin")).toString() == origin)
            return published;
    }
    return {};
}

// The requests the service has seen, one "METHOD target" a line, for failure messages.
QString requestsSeen(const FakeService& service)
{
    QStringList lines;
    for (const RecordedRequest& request : service.requests())
        lines << QString::fromUtf8(request.method + ' ' + request.target);
    return QStringLiteral("requests seen by the service:\n") + lines.join(QLatin1Char('\n'));
}

// Whether a file's values hold this text anywhere at the top level.
bool holdsText(const QJsonObject& object, const QString& text)
{
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (it.value().toString() == text)
            return true;
    }
    return false;
}

} // namespace

class TestStationEndToEnd : public QObject {
    Q_OBJECT
private:
    TestDataFolder data_;
    QTemporaryDir scratch_;
    TestCertificate certificate_;
    FakeService service_;
    QString stationId_;
    PeerProcess rig_;
    quint16 rigPort_ = 0;
    std::unique_ptr<SoundPaths> sound_;
    VirtualDisplay display_;
    StationProgram program_;
    QList<quint32> windows_;
    quint64 messageIdsBefore_ = 0;

    void startPeers();
    void writeSettings();
    void startProgram();
    // Sends one message (by the outbox or the keyboard, through start) and checks what went
    // on the air around the key.
    void checkTransmission(const QString& text, const std::function<void()>& start);

private slots:
    void initTestCase();
    void cleanupTestCase();
    void sessionResumedAndStationOnline();
    void frameFromTheAirReachesInboxAndService();
    void outboxRequestGoesOnTheAir();
    void typedMessageGoesOnTheAir();
    void closingTheWindowEndsTheProgramAndReportsOffline();
    void dataFilesReopenWithTheSession();
};

void TestStationEndToEnd::initTestCase()
{
    QCoreApplication::setOrganizationName(QStringLiteral("MOVRA"));
    QCoreApplication::setApplicationName(QStringLiteral("movra-app"));
    for (const char* program : {"Xvfb", "xdotool", "pactl", "pacat", "openssl"})
        MOVRA_REQUIRE_PEER(!findProgram(QLatin1String(program)).isEmpty(), QLatin1String(program));
    MOVRA_REQUIRE_PEER(!rigctldProgram().isEmpty(), QStringLiteral("rigctld"));
    MOVRA_REQUIRE_PEER(soundServerAvailable(), QStringLiteral("the test sound server"));
    MOVRA_REQUIRE_PEER(StationProgram::canGiveOwnCertificateFolder(),
                       QStringLiteral("unshare with a mount namespace of the test's own"));
    QVERIFY2(program_.prepare(), qPrintable(program_.error()));
    startPeers();
    if (QTest::currentTestFailed())
        return;
    writeSettings();
    if (QTest::currentTestFailed())
        return;
    startProgram();
}

void TestStationEndToEnd::startPeers()
{
    certificate_ = makeTestCertificate(scratch_, QStringLiteral("e2e"));
    QVERIFY2(certificate_.isValid(), qPrintable(certificate_.error));
    QVERIFY(service_.startTls(serverTlsConfiguration(certificate_)));
    stationId_ = addServiceStation(service_);

    rigPort_ = freeLoopbackPort();
    QVERIFY2(startDummyRigctld(rig_, rigPort_), qPrintable(rig_.output()));

    sound_ = std::make_unique<SoundPaths>(
        QStringLiteral("movra_e2e_%1").arg(QCoreApplication::applicationPid()));
    QVERIFY2(sound_->create(), qPrintable(sound_->error()));

    QVERIFY(display_.start());
}

void TestStationEndToEnd::writeSettings()
{
    AppSettings settings;
    useKeyedStation(settings, rigPort_, *sound_);
    settings.setAutoSaveInbox(true);
    settings.setAutoSendOutbox(true);
    useKeptServiceSession(settings, service_, stationId_);
    QVERIFY(settings.save());
    AppSettings stored;
    stored.load();
    messageIdsBefore_ = stored.messageIdCounter();
}

void TestStationEndToEnd::startProgram()
{
    // The program trusts the test's CA and nothing else.
    const QString caFile = scratch_.filePath(QStringLiteral("ca.pem"));
    QFile ca(caFile);
    QVERIFY(ca.open(QIODevice::WriteOnly));
    ca.write(certificate_.ca.toPem());
    ca.close();
    QVERIFY2(program_.trustOnly(caFile), qPrintable(program_.error()));
    const QString suppressions = writeLeakSuppressions(scratch_.path());
    QVERIFY(!suppressions.isEmpty());

    QProcessEnvironment env = programEnvironment(display_, data_.path(), suppressions);
    env.insert(QStringLiteral("MOVRA_SERVICE_URL"), service_.baseUrl());
    // The program chooses the X11 platform itself.
    QVERIFY(program_.start(env, {QStringLiteral("QT_QPA_PLATFORM")}));
    QVERIFY2(waitForProgramWindow(program_, display_, kProgramWindowTitle, &windows_),
             "the program ended before showing its window");
}

void TestStationEndToEnd::sessionResumedAndStationOnline()
{
    QVERIFY(!windows_.isEmpty());
    // The stored session opens the service's WebSocket without a login.
    QTRY_VERIFY2_WITH_TIMEOUT(service_.openWebSocketCount() == 1, qPrintable(requestsSeen(service_)),
                              300000);
    QVERIFY(service_.requestsTo(QStringLiteral("/auth/login")).isEmpty());
    // The stored station binding is used as it is: the presence goes to that station.
    const QString presencePath = QStringLiteral("/stations/%1/presence").arg(stationId_);
    QTRY_VERIFY2_WITH_TIMEOUT(!service_.requestsTo(presencePath).isEmpty(),
                              qPrintable(requestsSeen(service_)), 300000);
    QCOMPARE(service_.presences().first().value(QStringLiteral("is_online")).toBool(), true);
}

void TestStationEndToEnd::frameFromTheAirReachesInboxAndService()
{
    QVERIFY(!windows_.isEmpty());
    const std::vector<float> air = frameFromCorrespondent(kHeardText);
    QVERIFY(!air.empty());
    QVERIFY(sound_->playIntoAir(air, kAirRate));

    QTRY_VERIFY_WITH_TIMEOUT(!publicationOf(service_, kHeardText, QStringLiteral("rx")).isEmpty(),
                             300000);
    const QJsonObject published = publicationOf(service_, kHeardText, QStringLiteral("rx"));
    QCOMPARE(published.value(QStringLiteral("src")).toString(), kCorrespondent);
    QCOMPARE(published.value(QStringLiteral("protocol_message_id")).toString(),
             QStringLiteral("0908070605040302"));

    QTRY_VERIFY_WITH_TIMEOUT(jsonFilesIn(program_.inboxDir()).size() == 1, 300000);
    QVERIFY(holdsText(jsonFilesIn(program_.inboxDir()).first(), kHeardText));
}

void TestStationEndToEnd::checkTransmission(const QString& text,
                                            const std::function<void()>& start)
{
    QVERIFY(!windows_.isEmpty());
    TransmitRecorder recorder;
    QVERIFY(recorder.start(sound_->playbackDevice(), kAirRate));
    PttWatch ptt(rigPort_, [&recorder] {
        recorder.pump();
        return qint64(recorder.samples().size());
    });
    ptt.start();
    QTRY_VERIFY_WITH_TIMEOUT(!ptt.answers().isEmpty(), 300000);
    QVERIFY2(!ptt.answers().first().keyed, "the transmitter was keyed before the message");

    start();
    // Keyed once, then released.
    QTRY_VERIFY_WITH_TIMEOUT(ptt.changes().size() >= 3, 300000);
    QTRY_VERIFY_WITH_TIMEOUT(!publicationOf(service_, text, QStringLiteral("tx")).isEmpty(),
                             300000);
    recorder.stop();
    QCOMPARE(ptt.changes().size(), 3);

    // The recording runs behind the sink by its short latency and never ahead of it; the
    // program keys 200 ms of silence before the frame and after it. A question sent once the
    // recording held audible audio and answered before it held the last of it was therefore
    // answered while the audio played: the transmitter must have been keyed.
    const LoudSpan sound = loudSpan(recorder.samples(), 0.01f);
    QVERIFY2(sound.first >= 0, "nothing was heard on the transmit path");
    int askedDuringSound = 0;
    for (const PttAnswer& answer : ptt.answers()) {
        if (answer.askedAt < sound.first || answer.answeredAt >= sound.end)
            continue;
        ++askedDuringSound;
        QVERIFY2(answer.keyed, qPrintable(QStringLiteral("not keyed at sample %1 of audio %2..%3")
                                              .arg(answer.askedAt)
                                              .arg(sound.first)
                                              .arg(sound.end)));
    }
    QVERIFY(askedDuringSound > 0);
    const PttAnswer keyed = ptt.changes().at(1);
    const PttAnswer released = ptt.changes().at(2);
    QVERIFY2(released.answeredAt >= sound.end,
             qPrintable(QStringLiteral("released at sample %1, audio until sample %2")
                            .arg(released.answeredAt)
                            .arg(sound.end)));
    qInfo("keyed at sample %lld, audio %lld..%lld, released at %lld; %d questions during the "
          "audio", keyed.askedAt, sound.first, sound.end, released.answeredAt, askedDuringSound);

    const std::vector<float> onAir(recorder.samples().begin() + sound.first,
                                   recorder.samples().begin() + sound.end);
    const DecodedRequest heard = decodeAudio(onAir);
    if (!heard.decoded) {
        // Kept for a look: raw 32-bit float samples at the air rate, beside the test program.
        QFile kept(QCoreApplication::applicationDirPath() + QStringLiteral("/e2e-undecoded.f32"));
        if (kept.open(QIODevice::WriteOnly))
            kept.write(reinterpret_cast<const char*>(recorder.samples().data()),
                       qint64(recorder.samples().size() * sizeof(float)));
        qWarning("the whole recording is in %s", qPrintable(kept.fileName()));
    }
    QVERIFY2(heard.decoded, "the transmitted audio does not decode");
    QCOMPARE(heard.text, text);
    QCOMPARE(heard.from, kCallsign);
    QCOMPARE(heard.to, kCorrespondent);
}

void TestStationEndToEnd::outboxRequestGoesOnTheAir()
{
    const QString request = QDir(program_.outboxDir()).filePath(QStringLiteral("reply.json"));
    checkTransmission(kOutboxText, [&] {
        QSaveFile file(request);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(QJsonObject{{QStringLiteral("to"), kCorrespondent},
                                             {QStringLiteral("text"), kOutboxText}})
                       .toJson());
        QVERIFY(file.commit());
    });
    // A sent request is taken away.
    QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(request), 300000);
}

void TestStationEndToEnd::typedMessageGoesOnTheAir()
{
    checkTransmission(kTypedText, [&] {
        // Typed through the X server's test extension, as a keyboard types: into the focused
        // window, whose focused widget after the start is the message line. Return sends to
        // the correspondent in the To field.
        const QString id = QString::number(windows_.constLast());
        QVERIFY(display_.xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), id}));
        QVERIFY(display_.xdotool({QStringLiteral("type"), kTypedText}));
        QVERIFY(display_.xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
    });
}

void TestStationEndToEnd::closingTheWindowEndsTheProgramAndReportsOffline()
{
    QVERIFY(!windows_.isEmpty());
    // The service has the publications; the program marks them once it has read the answers,
    // and with one still unmarked closing would rightly ask first.
    QTRY_VERIFY_WITH_TIMEOUT(everyMessagePublishedOnDisk(), 300000);
    const qint64 pid = program_.pid();
    const bool ended = display_.closeUntilEnded(
        kProgramWindowTitle, [this](int waitMs) { return program_.waitForEnd(waitMs); });
    QVERIFY2(ended, qPrintable(QStringLiteral("still open: ") + display_.windowTitles().join(", ")
                               + QStringLiteral("; threads: ")
                               + threadStatesOf(pid).join(QStringLiteral("; "))));
    QCOMPARE(program_.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program_.exitCode(), 0);
    QVERIFY(!service_.presences().isEmpty());
    QCOMPARE(service_.presences().last().value(QStringLiteral("is_online")).toBool(), false);
}

void TestStationEndToEnd::dataFilesReopenWithTheSession()
{
    QVERIFY(!program_.running());
    const QStringList expectedSent{kOutboxText, kTypedText};
    AppSettings settings;
    settings.load();
    QCOMPARE(settings.callsign(), kCallsign);
    QCOMPARE(settings.srvStationId(), stationId_);
    QVERIFY(!settings.srvToken().isEmpty());
    QCOMPARE(settings.audioOutput(), sound_->playbackDevice());
    // Each transmission took a message id of its own.
    QCOMPARE(settings.messageIdCounter(), messageIdsBefore_ + quint64(expectedSent.size()));

    MessageStore messages(messagesFilePath());
    QVERIFY(messages.load());
    QStringList heard;
    QStringList sent;
    for (const LogEntry& entry : messages.entries())
        (entry.outgoing ? sent : heard) << entry.text;
    QCOMPARE(heard, QStringList{kHeardText});
    QCOMPARE(sent, expectedSent);
    // The sessions file is written only when a session changed; once written, it opens.
    SessionLog sessions(sessionsFilePath());
    QVERIFY(!QFile::exists(sessionsFilePath()) || sessions.load());
}

void TestStationEndToEnd::cleanupTestCase()
{
    // Only when asked (the screenshots after a run); the data folder of a program that is
    // still running would be caught half written.
    const QString keep = qEnvironmentVariable(kKeepDataVariable);
    if (keep.isEmpty())
        return;
    if (program_.running()) {
        qWarning("%s: the program still runs; its data folder is not kept", kKeepDataVariable);
        return;
    }
    QVERIFY2(copyFolder(appLocalDataDir(), keep),
             qPrintable(QStringLiteral("the data folder was not kept whole in ") + keep));
}

QTEST_GUILESS_MAIN(TestStationEndToEnd)
#include "test_station_end_to_end.moc"
