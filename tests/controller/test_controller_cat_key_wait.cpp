// The wait of a frame's audio for the CAT key's answer: it is counted from when the key command
// goes out to the rig, so time the key spends queued behind other rig commands is not taken
// from the rig's share.
#include "support_controller_fixture.h"
#include "support_playback_transport.h"

#include "cat/cat_client.h"
#include "transmission_outcome.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QtTest>

#include <memory>

using namespace movra;
using namespace movra::test;

namespace {

// How long the stand-in holds its answer to every line but push-to-talk: below the CAT
// client's time-out of a line, and long enough that a few such lines in a row outlast the
// controller's wait for the key's answer.
constexpr int kHeldAnswerMs = 200;

// A rigctld stand-in on loopback: it answers push-to-talk at once and every other line only
// after kHeldAnswerMs, and notes in events when it answers the key.
class SlowRig {
public:
    explicit SlowRig(QStringList* events) : events_(events)
    {
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
            while (QTcpSocket* peer = server_.nextPendingConnection())
                take(peer);
        });
    }

    bool listen() { return server_.listen(QHostAddress::LocalHost, 0); }
    quint16 port() const { return server_.serverPort(); }

private:
    void take(QTcpSocket* peer)
    {
        auto partial = std::make_shared<QByteArray>();
        QObject::connect(peer, &QTcpSocket::readyRead, peer, [this, peer, partial] {
            *partial += peer->readAll();
            for (qsizetype nl; (nl = partial->indexOf('\n')) >= 0;) {
                const QByteArray line = partial->left(nl);
                partial->remove(0, nl + 1);
                answer(peer, line);
            }
        });
    }

    void answer(QTcpSocket* peer, const QByteArray& line)
    {
        if (!line.startsWith("\\set_ptt")) {
            QTimer::singleShot(kHeldAnswerMs, peer, [peer] { peer->write("RPRT 0\n"); });
            return;
        }
        if (line == "\\set_ptt 1")
            *events_ << QStringLiteral("key answered");
        peer->write("RPRT 0\n");
    }

    QTcpServer server_;
    QStringList* events_;
};

} // namespace

class TestControllerCatKeyWait : public QObject {
    Q_OBJECT
private:
    TestDataFolder data_;

private slots:
    // The key queues behind rig commands that together take longer than the wait for its
    // answer; the rig then answers the key at once, and the audio starts only after that.
    void audioWaitsForTheKeyQueuedBehindOtherCommands()
    {
        QStringList events;
        SlowRig rig(&events);
        QVERIFY(rig.listen());
        AppSettings settings;
        useLoopbackDefaults(settings);
        useRigctldPtt(settings, rig.port());
        PlaybackTransport transport;
        transport.setEventLog([&events](const QString& event) { events << event; });
        ControllerOptions options = testOptions(data_.path() + QStringLiteral("/dumps"));
        options.soundCardStandIn = &transport;
        // A give-up only: the key must go out on a busy machine too.
        options.timings.catKeySendWaitMs = 120000;
        AppController controller(settings, nullptr, options);
        controller.setMyCallsign(QStringLiteral("DK0XX"));
        QVERIFY(waitForAnsweringRigctld(*controller.catClient()));
        QVERIFY(options.timings.catKeyWaitMs < 3 * kHeldAnswerMs);
        // The moment before keying: whatever is in flight (the frame's own mode change, or
        // the first of these), the operator's tuning leaves three held lines ahead of the key.
        QObject context;
        connect(&controller, &AppController::txActive, &context, [&controller](bool on) {
            if (!on)
                return;
            controller.catClient()->setFrequency(7074000);
            controller.catClient()->setFrequency(7074500);
            controller.catClient()->setMode(QStringLiteral("usb"), QString());
        });
        QSignalSpy finished(&controller, &AppController::txFinished);
        QSignalSpy outcome(&controller, &AppController::txOutcome);

        QVERIFY(controller.transmit(QStringLiteral("DL1ABC"), 0, 0, 2, QByteArray(),
                                    QStringLiteral("HELLO")));
        QVERIFY(finished.wait(120000));
        QVERIFY2(events.indexOf(QStringLiteral("key answered")) >= 0, qPrintable(events.join(", ")));
        QVERIFY2(events.indexOf(QStringLiteral("key answered"))
                     < events.indexOf(QStringLiteral("audio start")),
                 qPrintable(events.join(", ")));
        QCOMPARE(outcome.count(), 1);
        QCOMPARE(outcome.at(0).at(0).value<TransmissionOutcome>(), TransmissionOutcome::Sent);
    }
};

QTEST_MAIN(TestControllerCatKeyWait)
#include "test_controller_cat_key_wait.moc"
