// The controller's requests on the air: each frame, as the modem decodes it back from the
// played audio, carries the request's text, class, reply flag and reference; the session
// records follow the requests that went out.
#include "support_controller_fixture.h"
#include "support_frame_roundtrip.h"
#include "support_playback_transport.h"

#include "protocol_words.h"
#include "transmit_metadata.h"
#include "transmit_texts.h"

#include <QSignalSpy>
#include <QtTest>

#include <functional>
#include <memory>

using namespace movra;
using namespace movra::test;

namespace {

// One request and what a receiver must read from its frame.
struct RequestCase {
    // Sends each kind of request through AppController with a PlaybackTransport as its sound card,
    // then decodes the played audio to check what a receiver would read. Each RequestCase pairs a
    // send call with the expected recipient, text, class and dialogue code, and whether the
    // frame's binary part starts with the reference record of kAnswered. Expected report texts
    // come from the same reportText helpers, fed the settings' profile fields. A second test
    // checks that the peer records take the ids of sent requests at send time, and that a request
    // made while another is on the air is refused.
    const char* name;
    // Returns whether the controller took the request for sending.
    std::function<bool(AppController&)> send;
    QString to;
    QString text;
    int msgClass;
    int dlg;
    // True when the frame's binary part must start with the reference record of kAnswered.
    bool referencesAnswered;
};

// Id of the message being answered; a case that names it must carry it as its reference.
const MessageId kAnswered = {1, 2, 3, 4, 5, 6, 7, 8};

} // namespace

class TestControllerRequests : public QObject {
    Q_OBJECT
private:
    TestDataFolder data_;

private slots:
    void framesDecodeToTheRequestTexts()
    {
        AppSettings settings;
        useLoopbackDefaults(settings);
        // PTT mode "man" is set the same way in both tests before any request is sent.
        settings.setPttMode(QStringLiteral("man"));
        PlaybackTransport transport;
        ControllerOptions options = testOptions(data_.path() + QStringLiteral("/dumps"));
        // Played audio goes to the transport, not a sound card, so decodeAudio can read it back.
        options.soundCardStandIn = &transport;
        AppController controller(settings, nullptr, options);
        controller.setMyCallsign(QStringLiteral("DK0XX"));
        // A fast mode keeps each frame short.
        controller.setTxMode(2, 5, 4);

        // The answer holds only the QTHLOC field asked for. Both expected texts use empty
        // ReportFigures.
        const QString answer = reportText(
            true, selectedReportFields(settings.profileFields(), {QStringLiteral("QTHLOC")}, false,
                                       ReportFigures{}));
        const QString report =
            reportText(false, profileReportFields(settings.profileFields(), ReportFigures{}));
        // Traced from the expectations: queries put SNR SER first unless the caller orders them,
        // and the connection flag becomes P=T or P=F. A message is upper-cased with its whitespace
        // squeezed; commands are trimmed, and extension commands get "X ". Answers use dialogue
        // code 2, queries 1, negative acknowledgements 3, and plain requests 0.
        const QList<RequestCase> cases = {
            {"query with connection",
             [](AppController& c) { return c.sendQuery("DL1ABC", {"QTHLOC"}, true); },
             "DL1ABC", "? SNR SER QTHLOC P=T", 2, 1, false},
            {"query, order kept",
             [](AppController& c) { return c.sendQuery("DL1ABC", {"SER", "SNR"}, false); },
             "DL1ABC", "? SER SNR P=F", 2, 1, false},
            {"poll bounded",
             [](AppController& c) { return c.sendPoll({}, 0, 500); },
             "*", "? SNR SER W=1 N=100", 2, 1, false},
            {"message prepared",
             [](AppController& c) { return c.sendMessage("DL1ABC", "hello\tworld  "); },
             "DL1ABC", "HELLO WORLD", 0, 0, false},
            {"answer to a query",
             [](AppController& c) { return c.sendReport("DL1ABC", false, &kAnswered, "? QTHLOC", true); },
             "DL1ABC", answer, 2, 2, true},
            {"unsolicited report",
             [](AppController& c) { return c.sendReport("DL1ABC", false, nullptr, QString(), false); },
             "DL1ABC", report, 2, 0, false},
            {"version answer",
             [](AppController& c) { return c.sendCommand("DL1ABC", "V", QString(), 0, false, &kAnswered); },
             "DL1ABC", "VER=" + appIdentityText(), 2, 2, true},
            {"wait answer",
             [](AppController& c) { return c.sendCommand("DL1ABC", "W", QString(), 0, false, &kAnswered); },
             "DL1ABC", "", 2, 2, true},
            {"plain wait command",
             [](AppController& c) { return c.sendCommand("DL1ABC", " W T=30 ", QString(), 0, false, nullptr); },
             "DL1ABC", "W T=30", 2, 0, false},
            {"extension command",
             [](AppController& c) { return c.sendExtCommand("DL1ABC", "  PING "); },
             "DL1ABC", "X PING", 2, 0, false},
            {"negative acknowledgement",
             [](AppController& c) { return c.sendAck("DL1ABC", false, &kAnswered); },
             "DL1ABC", "", 2, 3, true},
        };
        // Each case waits for txFinished before the next, since a request sent while another is on
        // the air is refused.
        for (const RequestCase& request : cases) {
            QSignalSpy finished(&controller, &AppController::txFinished);
            QVERIFY2(request.send(controller), request.name);
            QVERIFY2(finished.wait(30000), request.name);
            const DecodedRequest got = decodeAudio(transport.played());
            QVERIFY2(got.decoded, request.name);
            QCOMPARE(got.text, request.text);
            QCOMPARE(got.to, request.to);
            QCOMPARE(got.from, QStringLiteral("DK0XX"));
            QCOMPARE(int(got.msgClass), request.msgClass);
            QCOMPARE(int(got.dlg), request.dlg);
            // Checks both ways: cases without a reference must not start with kAnswered's record.
            QCOMPARE(got.binary.startsWith(referenceIdRecord(kAnswered)), request.referencesAnswered);
        }
    }

    void sessionRecordsFollowSentRequests()
    {
        AppSettings settings;
        useLoopbackDefaults(settings);
        settings.setPttMode(QStringLiteral("man"));
        PlaybackTransport transport;
        ControllerOptions options = testOptions(data_.path() + QStringLiteral("/dumps"));
        options.soundCardStandIn = &transport;
        AppController controller(settings, nullptr, options);
        controller.setMyCallsign(QStringLiteral("DK0XX"));
        controller.setTxMode(2, 5, 4);
        QCOMPARE(controller.pairStatus(QStringLiteral("DL1ABC")), PairStatus::None);
        QVERIFY(!controller.peerSessions().hasPeer(QStringLiteral("DL1ABC")));

        QSignalSpy finished(&controller, &AppController::txFinished);
        // The record and its queryId exist as soon as sendQuery returns, before the frame has
        // finished playing.
        QVERIFY(controller.sendQuery(QStringLiteral("DL1ABC"), {}, true));
        const PeerState* peer = controller.peerSessions().findPeer(QStringLiteral("DL1ABC"));
        QVERIFY(peer);
        QVERIFY(peer->queryId.matches(controller.lastSentId()));
        QVERIFY(finished.wait(30000));

        // A "Q" command puts its id into the same record's endId.
        QVERIFY(controller.sendCommand(QStringLiteral("DL1ABC"), QStringLiteral("Q"), QString(), 0,
                                       false, nullptr));
        QVERIFY(controller.peerSessions().findPeer(QStringLiteral("DL1ABC"))->endId.matches(
            controller.lastSentId()));
        // While that one is on the air a second request is refused and changes nothing.
        const MessageId endId = controller.lastSentId();
        // Refused while "Q" is on the air; it creates no DL2XYZ record and leaves lastSentId
        // alone.
        QVERIFY(!controller.sendCommand(QStringLiteral("DL2XYZ"), QStringLiteral("B"), QString(),
                                        0, false, nullptr));
        QVERIFY(!controller.peerSessions().hasPeer(QStringLiteral("DL2XYZ")));
        QCOMPARE(controller.lastSentId(), endId);
        // Lets the "Q" frame finish so the controller is idle when it is destroyed.
        QVERIFY(finished.wait(30000));
    }
};

QTEST_MAIN(TestControllerRequests)
#include "test_controller_requests.moc"
