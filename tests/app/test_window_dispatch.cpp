// The protocol buttons, the mode-change and wait dialogs and the commands tab's send, carried
// out by a whole window whose sound card is one end of the simulated air link: each test reads
// the outgoing entry the controller logged when the frame went on the air.
#include "air_link.h"
#include "air_wait.h"
#include "air_log.h"
#include "app_controller.h"
#include "command_plan.h"
#include "commands_tab.h"
#include "compose_bar.h"
#include "scripted_prompts.h"
#include "support_two_windows.h"
#include "widget_test_main.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QSignalSpy>

#include <memory>
#include <optional>

using movra::LogEntry;
using movra::test::WindowFixture;

namespace {

// kOwn is this window's callsign and kTarget is put in its To field. kOther is the sender of a
// heard message, used when a reply must go somewhere other than the To field.
const QString kOwn = QStringLiteral("DL1AAA");
const QString kTarget = QStringLiteral("OK2XY");
const QString kOther = QStringLiteral("DL2BBB");
// Give-up of a wait for a frame to go out, in seconds of air: a frame takes about 20.
constexpr double kAirGiveUpS = 300.0;

// One window on end A of a running link, its To field on kTarget.
class LinkedWindow {
public:
    // The order matters: the window is built on station A and its To field is set before the link
    // starts. The spy attaches before the start, so no entry logged once frames flow is missed.
    LinkedWindow()
    {
        movra::sim::AirLinkOptions options;
        options.speed = 10.0;
        link_ = std::make_unique<movra::sim::AirLink>(options);
        window_ = movra::test::windowOnLink(link_->stationA(), kOwn, {});
        bar()->setTo(kTarget);
        sent_ = std::make_unique<QSignalSpy>(controller(), &movra::AppController::logEntryReady);
        link_->start();
    }
    // Stops the link before the window is released, so the window does not go away while the link
    // still runs.
    ~LinkedWindow()
    {
        link_->stop();
        window_.reset();
    }

    WindowFixture &f() { return *window_; }
    movra::AppController *controller() { return window_->window().stationController(); }
    ComposeBar *bar() { return window_->find<ComposeBar>(QStringLiteral("composeBar")); }

    // The first outgoing entry, waited for; nothing when none went out within airSeconds.
    std::optional<LogEntry> outgoing(double airSeconds = kAirGiveUpS)
    {
        // On each wake-up, scans every recorded emission and keeps the first outgoing entry. The
        // wait's own result is ignored, so an empty optional means nothing went out in time.
        std::optional<LogEntry> found;
        movra::sim::waitOnAir(*link_, [this, &found] {
            for (const QList<QVariant> &args : *sent_) {
                const LogEntry e = args.at(0).value<LogEntry>();
                if (e.outgoing) {
                    found = e;
                    return true;
                }
            }
            return false;
        }, airSeconds);
        return found;
    }
    // Nothing went out within a short while (the window sends synchronously or not at all).
    bool nothingSent() { return !outgoing(10.0).has_value(); }
    // Event-log lines so far.
    QStringList events()
    {
        // Unlike the stored-files helper, this assumes the event list exists and does not check it
        // for null.
        auto *list = window_->find<QListWidget>(QStringLiteral("eventList"));
        QStringList lines;
        for (int i = 0; i < list->count(); ++i)
            lines << list->item(i)->text();
        return lines;
    }

private:
    // Members are destroyed in reverse order: spy, then window, then link.
    std::unique_ptr<movra::sim::AirLink> link_;
    std::unique_ptr<WindowFixture> window_;
    std::unique_ptr<QSignalSpy> sent_;
};

// Matches on the end of each line, so any text before the refusal is ignored.
bool anyEndsWith(const QStringList &lines, const QString &text)
{
    for (const QString &line : lines) {
        if (line.endsWith(text))
            return true;
    }
    return false;
}

} // namespace

class WindowDispatchTest : public QObject
{
    Q_OBJECT

private slots:
    void commandsWithoutASelection_data();
    void commandsWithoutASelection();
    void selectionCommandsNeedASelection_data();
    void selectionCommandsNeedASelection();
    void waitDialog_data();
    void waitDialog();
    void modeChangeFromASelectedMessage();
    void commandsTabLengthLimit_data();
    void commandsTabLengthLimit();
    void commandsTabRowWithoutRecipientGoesToTheTarget();
};

// Commands that need no selected entry must go to the To field's target with dlg 1 and with text
// starting with the given letters.
void WindowDispatchTest::commandsWithoutASelection_data()
{
    QTest::addColumn<QString>("cmd");
    QTest::addColumn<QString>("textStart");
    QTest::addColumn<int>("dlg");
    QTest::newRow("query") << "query" << "?" << 1;
    QTest::newRow("version") << "ver" << "V" << 1;
    QTest::newRow("end") << "end" << "Q 73" << 1;
}

void WindowDispatchTest::commandsWithoutASelection()
{
    QFETCH(QString, cmd);
    QFETCH(QString, textStart);
    QFETCH(int, dlg);
    LinkedWindow w;
    emit w.bar()->commandRequested(cmd);
    const std::optional<LogEntry> e = w.outgoing();
    QVERIFY(e.has_value());
    QCOMPARE(e->to, kTarget);
    QVERIFY2(e->text.startsWith(textStart), qPrintable(e->text));
    QCOMPARE(e->dlg, dlg);
}

// Without a selected entry, each of these must send nothing and open no dialog. This includes
// "Query", which differs from "query" only in case.
void WindowDispatchTest::selectionCommandsNeedASelection_data()
{
    QTest::addColumn<QString>("cmd");
    QTest::newRow("report") << "report";
    QTest::newRow("ack") << "ack";
    QTest::newRow("nak") << "nak";
    QTest::newRow("mode change") << "modeB";
    QTest::newRow("unknown") << "Query";
}

void WindowDispatchTest::selectionCommandsNeedASelection()
{
    QFETCH(QString, cmd);
    LinkedWindow w;
    ScriptedPrompts prompts;
    emit w.bar()->commandRequested(cmd);
    QVERIFY(w.nothingSent());
    QVERIFY(prompts.dialogs.isEmpty());
}

// The item is an index into waitMinuteChoices(): 0 gives "W T=60" and the last, 10, gives "W
// T=3600".
void WindowDispatchTest::waitDialog_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("text");
    QTest::newRow("first, one minute") << 0 << "W T=60";
    QTest::newRow("last, an hour") << 10 << "W T=3600";
}

void WindowDispatchTest::waitDialog()
{
    QFETCH(int, item);
    QFETCH(QString, text);
    LinkedWindow w;
    ScriptedPrompts prompts;
    prompts.nextItem(item);
    emit w.bar()->commandRequested(QStringLiteral("wait"));
    QCOMPARE(prompts.inputs.size(), 1);
    QCOMPARE(prompts.inputs.at(0).title, QStringLiteral("Wait (W)"));
    QCOMPARE(prompts.inputs.at(0).items, waitMinuteChoices());
    const std::optional<LogEntry> e = w.outgoing();
    QVERIFY(e.has_value());
    QCOMPARE(e->to, kTarget);
    QCOMPARE(e->text, text);
    QCOMPARE(e->dlg, 1);

    // A fresh window is used so the earlier entry in the first window's spy does not count. A
    // cancelled wait dialog must send nothing.
    LinkedWindow cancelled;
    prompts.nextInputCancelled();
    emit cancelled.bar()->commandRequested(QStringLiteral("wait"));
    QVERIFY(cancelled.nothingSent());
}

// The selected heard entry has an SNR of 12, so the dialog must show "SNR 12.0 dB". Choosing speed
// index 0 must give "B S=200". The frame goes to the entry's sender, kOther, not to the To field's
// target.
void WindowDispatchTest::modeChangeFromASelectedMessage()
{
    LinkedWindow w;
    LogEntry heard;
    heard.from = kOther;
    heard.to = kOwn;
    heard.text = QStringLiteral("HELLO");
    heard.has_quality = true;
    heard.snr_db = 12.0;
    heard.has_message_id = true;
    heard.message_id = {1, 2, 3, 4, 5, 6, 7, 8};
    emit w.f().window().findChild<AirLog *>()->entrySelected(heard);
    ScriptedPrompts prompts;
    QString info;
    prompts.nextDialog([&info](QDialog *dialog) {
        info = dialog->findChild<QLabel *>(QStringLiteral("modeInfo"))->text();
        dialog->findChild<QComboBox *>(QStringLiteral("modeSpeed"))->setCurrentIndex(0);
        return int(QDialog::Accepted);
    });
    emit w.bar()->commandRequested(QStringLiteral("modeB"));
    QCOMPARE(info, QStringLiteral("Signal quality: SNR 12.0 dB."));
    const std::optional<LogEntry> e = w.outgoing();
    QVERIFY(e.has_value());
    QCOMPARE(e->to, kOther);
    QVERIFY2(e->text.startsWith(QStringLiteral("B S=200 B=")), qPrintable(e->text));
    QCOMPARE(e->dlg, 1);
}

// 682 characters is the largest body accepted. At 683 the window must log a refusal line and send
// nothing.
void WindowDispatchTest::commandsTabLengthLimit_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("sent");
    QTest::newRow("682") << 682 << true;
    QTest::newRow("683") << 683 << false;
}

void WindowDispatchTest::commandsTabLengthLimit()
{
    QFETCH(int, length);
    QFETCH(bool, sent);
    LinkedWindow w;
    auto *tab = w.f().find<CommandsTab>(QStringLiteral("commandsTab"));
    // The body is the command letter, a blank and the row's text.
    emit tab->sendRequested(kTarget, QString(length - 2, QLatin1Char('A')),
                            QStringLiteral("command"), QStringLiteral("R"));
    const QString refusal = QStringLiteral("Command is too long (max 682 characters)");
    QCOMPARE(anyEndsWith(w.events(), refusal), !sent);
    if (!sent) {
        QVERIFY(w.nothingSent());
        return;
    }
    const std::optional<LogEntry> e = w.outgoing();
    QVERIFY(e.has_value());
    QCOMPARE(e->to, kTarget);
    QCOMPARE(e->text.size(), length);
}

// A row with an empty recipient must go to the To field's target, and it is expected with dlg 0,
// unlike the buttons' dlg 1.
void WindowDispatchTest::commandsTabRowWithoutRecipientGoesToTheTarget()
{
    LinkedWindow w;
    auto *tab = w.f().find<CommandsTab>(QStringLiteral("commandsTab"));
    emit tab->sendRequested(QString(), QStringLiteral("SNR"), QStringLiteral("command"),
                            QStringLiteral("R"));
    const std::optional<LogEntry> e = w.outgoing();
    QVERIFY(e.has_value());
    QCOMPARE(e->to, kTarget);
    QCOMPARE(e->text.left(5), QStringLiteral("R SNR"));
    QCOMPARE(e->dlg, 0);
}

MOVRA_WIDGET_TEST_MAIN(WindowDispatchTest)
#include "test_window_dispatch.moc"
