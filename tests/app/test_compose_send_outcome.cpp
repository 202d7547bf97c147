// The message line as the operator uses it: the keyboard stays there after a command button, a
// send refused while the channel is busy says why by the line and keeps the text, and a message
// the sound card could not play comes back to the line instead of being lost or listed as sent.
#include "air_log.h"
#include "app_controller.h"
#include "compose_bar.h"
#include "data_paths.h"
#include "list_rows.h"
#include "message_store.h"
#include "support_sound_card_stand_in.h"
#include "support_window_fixture.h"
#include "unsent_message.h"
#include "widget_test_main.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>

using movra::LogEntry;
using movra::test::SoundCardStandIn;
using movra::test::WindowFixture;
using Playback = SoundCardStandIn::Playback;

namespace {

// Generous: a loaded machine builds a frame slowly under the sanitizers.
constexpr int kGiveUpMs = 60000;

// A window of station DK0XX calling DL1ABC, whose sound card is the stand-in.
std::unique_ptr<WindowFixture> stationWith(SoundCardStandIn &card)
{
    auto fixture = std::make_unique<WindowFixture>(
        [](AppSettings &s) { s.setCallsign(QStringLiteral("DK0XX")); },
        [&card](movra::ControllerOptions &o) { o.soundCardStandIn = &card; });
    fixture->find<ComposeBar>(QStringLiteral("composeBar"))->setTo(QStringLiteral("DL1ABC"));
    return fixture;
}

// Shows the window and makes it the one the keyboard types into.
bool showActive(QWidget &window)
{
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

// Types as the operator's keyboard does: into whichever widget has the focus.
void typeAtFocus(const QString &keys)
{
    QTest::keyClicks(nullptr, keys);
}

void pressReturnAtFocus()
{
    QTest::keyClick(static_cast<QWidget *>(nullptr), Qt::Key_Return);
}

} // namespace

class TestComposeSendOutcome : public QObject
{
    Q_OBJECT

private slots:
    void commandButtonLeavesTheKeyboardAtTheMessageLine_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("CQ") << QStringLiteral("poll");
        QTest::newRow("AUTO QSO") << QStringLiteral("autoqso");
        QTest::newRow("RST?") << QStringLiteral("query");
    }

    // A command starts a transmission, which disables the whole command row; the keyboard
    // must not slide down the tab chain into the frequency field.
    void commandButtonLeavesTheKeyboardAtTheMessageLine()
    {
        QFETCH(QString, command);
        SoundCardStandIn card;
        card.setPlayback(Playback::Never);
        auto f = stationWith(card);
        QVERIFY(showActive(f->window()));
        auto *line = f->find<QLineEdit>(QStringLiteral("composeText"));
        auto *freq = f->find<QLineEdit>(QStringLiteral("freqEdit"));
        const QString freqShown = freq->text();
        const qint64 freqHz = f->settings().opFreqHz();
        auto *button = f->find<QPushButton>(QStringLiteral("cmd_") + command);
        QVERIFY(button->isEnabled());

        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(f->window().stationController()->isChannelBusy(), kGiveUpMs);
        QVERIFY(!button->isEnabled());
        typeAtFocus(QStringLiteral("TNX 599"));

        QCOMPARE(QApplication::focusWidget(), line);
        QCOMPARE(line->text(), QStringLiteral("TNX 599"));
        QCOMPARE(freq->text(), freqShown);
        QCOMPARE(f->settings().opFreqHz(), freqHz);
    }

    // The frequency field takes typed text once the operator has clicked into it.
    void frequencyFieldTakesTextOnlyWhenClicked()
    {
        SoundCardStandIn card;
        auto f = stationWith(card);
        QVERIFY(showActive(f->window()));
        auto *freq = f->find<QLineEdit>(QStringLiteral("freqEdit"));
        QTest::mouseClick(freq, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), freq);
        freq->selectAll();
        typeAtFocus(QStringLiteral("7074000"));
        QCOMPARE(freq->text().remove(QLatin1Char('.')), QStringLiteral("7074000"));
    }

    // Return while the channel is busy sends nothing, says why by the message line and keeps
    // the text, so the next message is not glued to it unseen.
    void busyReturnSaysWhyAndKeepsTheText()
    {
        SoundCardStandIn card;
        card.setPlayback(Playback::Never);
        auto f = stationWith(card);
        QVERIFY(showActive(f->window()));
        auto *controller = f->window().stationController();
        auto *line = f->find<QLineEdit>(QStringLiteral("composeText"));
        auto *notice = f->find<QLabel>(QStringLiteral("composeNotice"));
        QVERIFY(notice);
        QSignalSpy built(controller, &movra::AppController::logEntryReady);

        typeAtFocus(QStringLiteral("REPLY A1AAA NR 1"));
        pressReturnAtFocus();
        QCOMPARE(line->text(), QString());
        QVERIFY(controller->isChannelBusy());
        QVERIFY(notice->isHidden());

        typeAtFocus(QStringLiteral("REPLY A1AAA NR 2"));
        pressReturnAtFocus();
        QCOMPARE(line->text(), QStringLiteral("REPLY A1AAA NR 2"));
        QVERIFY(notice->isVisible());
        QCOMPARE(notice->text(),
                 QString::fromUtf8("Not sent: Channel busy — transmission blocked"));
        QCOMPARE(notice->textFormat(), Qt::PlainText);

        // The notice was about the text as it stood; editing it takes the notice away.
        typeAtFocus(QStringLiteral("3"));
        QVERIFY(notice->isHidden());
        QTRY_COMPARE_WITH_TIMEOUT(built.count(), 1, kGiveUpMs);
        QCOMPARE(built.at(0).at(0).value<LogEntry>().text, QStringLiteral("REPLY A1AAA NR 1"));
    }

    void unplayableMessageComesBack_data()
    {
        QTest::addColumn<int>("playback");
        QTest::addColumn<bool>("listed"); // its playback started, so it was listed, as aborted
        QTest::newRow("refused at the start") << int(Playback::Refused) << false;
        QTest::newRow("breaks off") << int(Playback::BreaksOff) << true;
    }

    // A message accepted for sending whose sound never went out (whole) is back in the message
    // line with the reason, and nowhere listed or stored as sent.
    void unplayableMessageComesBack()
    {
        QFETCH(int, playback);
        QFETCH(bool, listed);
        SoundCardStandIn card;
        card.setPlayback(Playback(playback));
        auto f = stationWith(card);
        QVERIFY(showActive(f->window()));
        auto *controller = f->window().stationController();
        QSignalSpy finished(controller, &movra::AppController::txFinished);
        auto *line = f->find<QLineEdit>(QStringLiteral("composeText"));
        auto *notice = f->find<QLabel>(QStringLiteral("composeNotice"));

        typeAtFocus(QStringLiteral("HELLO"));
        pressReturnAtFocus();
        QCOMPARE(line->text(), QString());
        QVERIFY(finished.wait(kGiveUpMs));
        QCOMPARE(card.playbackStarts(), 1);

        QCOMPARE(line->text(), QStringLiteral("HELLO"));
        QVERIFY(notice->isVisible());
        QCOMPARE(notice->text(), QStringLiteral("Not sent (Audio output unavailable): the message "
                                                "is back in the line"));
        QCOMPARE(QApplication::focusWidget(), line);
        const QList<LogEntry> shown = f->window().findChild<AirLog *>()->entries();
        QCOMPARE(shown.size(), listed ? 1 : 0);
        for (const LogEntry &e : shown)
            QVERIFY(e.aborted);
        const QStringList events =
            widget_test::listTexts(f->find<QListWidget>(QStringLiteral("eventList")));
        QVERIFY2(!events.filter(QString::fromUtf8("TX failed — not sent")).isEmpty(),
                 qPrintable(events.join('|')));

        f->closeWindow();
        MessageStore stored(messagesFilePath());
        stored.load();
        QCOMPARE(stored.entries().size(), listed ? 1 : 0);
        for (const LogEntry &e : stored.entries())
            QVERIFY(e.aborted);
    }

    void unsentMessageGoesBackOnlyIntoABlankLine_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("putBack");
        QTest::addColumn<QString>("notice");
        const QString back = QStringLiteral("Not sent (Audio output unavailable): the message is "
                                            "back in the line");
        QTest::newRow("empty") << QString() << true << back;
        QTest::newRow("blanks") << QStringLiteral("  ") << true << back;
        QTest::newRow("typed since")
            << QStringLiteral("NEXT") << false
            << QStringLiteral("Not sent (Audio output unavailable): \"HELLO %1\"");
    }

    // A message typed while the failed one was on its way stays; the failed one is quoted.
    void unsentMessageGoesBackOnlyIntoABlankLine()
    {
        QFETCH(QString, line);
        const QString reason = txFailureText(QStringLiteral("audio_unavailable"));
        const UnsentMessage unsent = unsentMessage(line, QStringLiteral("HELLO %1"), reason);
        QTEST(unsent.putBack, "putBack");
        QTEST(unsent.notice, "notice");
    }
};

MOVRA_WIDGET_TEST_MAIN(TestComposeSendOutcome)
#include "test_compose_send_outcome.moc"
