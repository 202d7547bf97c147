// The status bar says that sound is lost, input or output, for as long as it is: from the
// capture's loss or failed start until it runs again, and from a failed playback until one
// starts.
#include "app_controller.h"
#include "compose_bar.h"
#include "support_sound_card_stand_in.h"
#include "support_window_fixture.h"
#include "widget_test_main.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStatusBar>

#include <memory>

using movra::test::SoundCardStandIn;
using movra::test::WindowFixture;
using Playback = SoundCardStandIn::Playback;

namespace {

// Generous: a loaded machine builds a frame slowly under the sanitizers.
constexpr int kGiveUpMs = 60000;

// Sends a message from the compose bar and waits for its transmission's end.
bool sendAndWaitForTheEnd(WindowFixture &f, const QString &text)
{
    QSignalSpy finished(f.window().stationController(), &movra::AppController::txFinished);
    auto *bar = f.find<ComposeBar>(QStringLiteral("composeBar"));
    emit bar->sendRequested(QStringLiteral("DL1ABC"), text);
    return finished.wait(kGiveUpMs);
}

// A station window on the stand-in sound card, which tries a lost input again every 20 ms.
std::unique_ptr<WindowFixture> windowOn(SoundCardStandIn &card)
{
    return std::make_unique<WindowFixture>(
        [](AppSettings &s) { s.setCallsign(QStringLiteral("DK0XX")); },
        [&card](movra::ControllerOptions &o) {
            o.soundCardStandIn = &card;
            o.timings.captureRestartMs = 20;
        });
}

} // namespace

class TestSoundWarning : public QObject
{
    Q_OBJECT

private slots:
    void lostSoundStaysInTheStatusBarUntilItIsBack()
    {
        SoundCardStandIn card;
        auto window = windowOn(card);
        WindowFixture &f = *window;
        auto *warning = f.window().statusBar()->findChild<QLabel *>(QStringLiteral("soundWarning"));
        QVERIFY(warning);
        QVERIFY(warning->isHidden());

        card.loseInput();
        QVERIFY(!warning->isHidden());
        QCOMPARE(warning->text(), QStringLiteral("No RX audio"));
        QCOMPARE(warning->toolTip(),
                 QStringLiteral("Audio input lost: the sound server stopped it (error: fatal)"));

        // While the input is away a message cannot be played either.
        card.setPlayback(Playback::Refused);
        QVERIFY(sendAndWaitForTheEnd(f, QStringLiteral("HELLO")));
        QCOMPARE(warning->text(), QStringLiteral("No audio"));
        // The output's own reason, which comes after the refusal, replaces the general one.
        const QString outputReason = QStringLiteral("Audio output error: QAudioSink start error 4");
        QTRY_VERIFY_WITH_TIMEOUT(warning->toolTip().endsWith(outputReason), kGiveUpMs);
        // The input's part names the reason of its latest attempt.
        QVERIFY(warning->toolTip().startsWith(QStringLiteral("Audio input error: no sound server")));

        card.giveInputBack();
        QTRY_COMPARE_WITH_TIMEOUT(warning->text(), QStringLiteral("No TX audio"), kGiveUpMs);
        QVERIFY(!warning->isHidden());

        card.setPlayback(Playback::PlaysOut);
        QVERIFY(sendAndWaitForTheEnd(f, QStringLiteral("HELLO AGAIN")));
        QVERIFY(warning->isHidden());
        QVERIFY(f.window().stationController()->audioOutputTrouble().isEmpty());
    }

    // A station started before its sound server shows the warning from the start, with the
    // reason, until the input is there and capture runs again by itself.
    void deafStartStaysInTheStatusBarUntilTheInputComes()
    {
        SoundCardStandIn card;
        card.withholdInput();
        auto window = windowOn(card);
        WindowFixture &f = *window;
        auto *warning = f.window().statusBar()->findChild<QLabel *>(QStringLiteral("soundWarning"));
        QVERIFY(warning);
        QVERIFY(!warning->isHidden());
        QCOMPARE(warning->text(), QStringLiteral("No RX audio"));
        QCOMPARE(warning->toolTip(), QStringLiteral("Audio input error: no sound server"));
        QVERIFY(!f.window().stationController()->isReceiving());

        card.giveInputBack();
        QTRY_VERIFY_WITH_TIMEOUT(warning->isHidden(), kGiveUpMs);
        QVERIFY(f.window().stationController()->isReceiving());
    }
};

MOVRA_WIDGET_TEST_MAIN(TestSoundWarning)
#include "test_sound_warning.moc"
