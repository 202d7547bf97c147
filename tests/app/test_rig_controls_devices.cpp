// The rig controls against a real peer, a dummy rig behind rigctld on loopback, and the typed
// frequency in a VOX transmission's frame (played on the window's sound card stand-in).
#include "app_controller.h"
#include "cat/cat_client.h"
#include "log_entry.h"
#include "movra_modem_blocks.h"
#include "peer_process.h"
#include "support_window_fixture.h"
#include "widget_test_main.h"

#include <QLineEdit>
#include <QSignalSpy>

using namespace movra;
using movra::test::WindowFixture;

namespace {

// Replaces whatever the frequency field holds the way an operator would: focus, select all, erase,
// type the keys, then Return to commit them.
void typeFrequency(WindowFixture &f, const QString &keys)
{
    auto *edit = f.find<QLineEdit>(QStringLiteral("freqEdit"));
    edit->setFocus();
    edit->selectAll();
    // Backspace on the full selection empties the field, so the new keys are not added to the old
    // value.
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, keys);
    QTest::keyClick(edit, Qt::Key_Return);
}

} // namespace

class RigControlsDevicesTest : public QObject
{
    Q_OBJECT

private slots:
    void outOfBandFrequencyNeverReachesTheRig();
    void voxTransmissionCarriesTheTypedFrequency();
};

void RigControlsDevicesTest::outOfBandFrequencyNeverReachesTheRig()
{
    MOVRA_REQUIRE_PEER(!test::rigctldProgram().isEmpty(), QStringLiteral("rigctld"));
    test::PeerProcess rig;
    const quint16 port = test::freeLoopbackPort();
    QVERIFY(test::startDummyRigctld(rig, port));
    // The settings make the window reach the dummy rig through rigctld on this port, starting at
    // 14074000 Hz.
    WindowFixture f([port](AppSettings &s) {
        test::useRigctldPtt(s, port);
        s.setOpFreqHz(14074000);
    });
    f.window().show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window()));
    AppController *controller = f.window().stationController();
    // Waits until the controller's CAT client gets answers from rigctld, so the commands that
    // follow have a peer to reach.
    QVERIFY(test::waitForAnsweringRigctld(*controller->catClient()));
    QStringList sent;
    // Only the outgoing command lines are kept, so the test can check later that none of them
    // carried the bad frequency.
    connect(controller->catClient(), &cat::CatClient::commandLogged, this,
            [&sent](bool isSent, const QString &line) {
                if (isSent)
                    sent << line;
            });

    typeFrequency(f, QStringLiteral("7074000"));
    // The rig itself is asked for its frequency, with up to 15 seconds allowed for the new one to
    // arrive.
    QTRY_COMPARE_WITH_TIMEOUT(test::askRigctld(port, "f"), QStringLiteral("7074000"), 15000);

    // 140.740.000 Hz (a slip for 14.074.000) lies in no amateur band.
    typeFrequency(f, QStringLiteral("140.740.000"));
    // The bad entry is flagged with the danger property on the field.
    QVERIFY(f.find<QLineEdit>(QStringLiteral("freqEdit"))->property("danger").toBool());
    // Waits until the count of sent lines stops changing, so a late send of the bad frequency
    // would still be caught.
    test::waitUntilSteady([&sent] { return int(sent.size()); });
    for (const QString &line : sent)
        QVERIFY2(!line.contains(QStringLiteral("140740000")), qPrintable(line));
    // Both the rig and the stored setting keep the last valid frequency, 7074000 Hz.
    QCOMPARE(test::askRigctld(port, "f"), QStringLiteral("7074000"));
    QCOMPARE(f.settings().opFreqHz(), qint64(7074000));
}

void RigControlsDevicesTest::voxTransmissionCarriesTheTypedFrequency()
{
    WindowFixture f([](AppSettings &s) { s.setCallsign(QStringLiteral("UA3XYZ")); });
    f.window().show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window()));
    AppController *controller = f.window().stationController();
    // The callsign is set on the controller as well as in the settings.
    controller->setMyCallsign(QStringLiteral("UA3XYZ"));
    typeFrequency(f, QStringLiteral("7074000"));

    QSignalSpy logged(controller, &AppController::logEntryReady);
    // A true result means the message to DL1ABC was accepted for sending.
    QVERIFY(controller->sendMessage(QStringLiteral("DL1ABC"), QStringLiteral("HELLO")));
    // Logged once the frame is on the air: built under the sanitizers, which a busy machine
    // makes slow.
    QTRY_VERIFY_WITH_TIMEOUT(!logged.isEmpty(), 300000);
    const LogEntry entry = logged.at(0).at(0).value<LogEntry>();
    QVERIFY(entry.outgoing);
    // meta_raw is the frame's metadata block, which the modem's TLV readers parse.
    const auto *block = reinterpret_cast<const uint8_t *>(entry.meta_raw.constData());
    uint64_t decihertz = 0;
    QCOMPARE(movra_modem_tlv_get_freq(block, size_t(entry.meta_raw.size()), &decihertz), 0);
    // The frequency is stored in tenths of a hertz: 7074000 Hz times 10 is 70740000.
    QCOMPARE(decihertz, uint64_t(70740000));
    uint8_t modulation = 0;
    uint8_t submode = 0;
    QCOMPARE(movra_modem_tlv_get_mode(block, size_t(entry.meta_raw.size()), &modulation, &submode),
             0);
    QCOMPARE(int(modulation), 1); // SSB
    // Ends the controller's activity before the fixture is destroyed.
    controller->stopActivity();
}

MOVRA_WIDGET_TEST_MAIN(RigControlsDevicesTest)
#include "test_rig_controls_devices.moc"
