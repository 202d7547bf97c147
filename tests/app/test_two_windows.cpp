// Two whole windows on the simulated air link, driven as an operator drives them: a message typed
// and sent in one shows in the other's air log and messages tab, an ACK to a request puts the
// positive badge on the answered entry, and an automatic contact started from one window
// completes on both and lands in both QSO logs.
#include "air_log.h"
#include "air_wait.h"
#include "app_controller.h"
#include "compose_bar.h"
#include "list_rows.h"
#include "scripted_prompts.h"
#include "support_two_windows.h"
#include "widget_test_main.h"

#include <QLineEdit>
#include <QListView>
#include <QPushButton>

#include <algorithm>
#include <optional>

using movra::LogEntry;
using movra::test::TwoWindows;
using movra::test::WindowFixture;

namespace {

const QString kA = QStringLiteral("DL1AAA");
const QString kB = QStringLiteral("DL2BBB");
// Give-up of a wait on a frame crossing the air, in seconds of air: a frame takes about 20.
constexpr double kAirGiveUpS = 600.0;

// Waits until done() holds or the link has carried kAirGiveUpS * times of air.
bool onAir(const TwoWindows &windows, const std::function<bool()> &done, double times = 1.0)
{
    return movra::sim::waitOnAir(windows.link(), done, kAirGiveUpS * times);
}

// Ten seconds of air per second, with a strong signal: a contact of six frames takes seconds.
movra::sim::AirLinkOptions fastLink()
{
    movra::sim::AirLinkOptions link;
    link.speed = 10.0;
    link.snrDb = 20.0;
    return link;
}

AirLog *airLogOf(WindowFixture &f)
{
    return f.window().findChild<AirLog *>();
}

std::optional<LogEntry> entryWithText(WindowFixture &f, const QString &text, bool outgoing)
{
    for (const LogEntry &e : airLogOf(f)->entries()) {
        if (e.text == text && e.outgoing == outgoing)
            return e;
    }
    return std::nullopt;
}

std::optional<LogEntry> entryWithDialog(WindowFixture &f, const QString &from, int dlg)
{
    for (const LogEntry &e : airLogOf(f)->entries()) {
        if (e.from == from && e.dlg == dlg && !e.outgoing)
            return e;
    }
    return std::nullopt;
}

bool listShows(WindowFixture &f, const QString &text)
{
    const QStringList rows = widget_test::listTexts(f.find<QListView>(QStringLiteral("messageList")));
    return std::any_of(rows.cbegin(), rows.cend(), [&text](const QString &row) { return row.contains(text); });
}

void typeAndSend(WindowFixture &f, const QString &to, const QString &text)
{
    f.find<ComposeBar>(QStringLiteral("composeBar"))->setTo(to);
    auto *edit = f.find<QLineEdit>(QStringLiteral("composeText"));
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

} // namespace

class TwoWindowsTest : public QObject
{
    Q_OBJECT

private slots:
    void messageAndItsAcknowledgement();
    void automaticContactCompletesOnBothSides();
};

void TwoWindowsTest::messageAndItsAcknowledgement()
{
    TwoWindows windows(kA, kB, fastLink());
    const QString text = QStringLiteral("HELLO FROM A");
    typeAndSend(windows.a(), kB, text);
    QCOMPARE(windows.a().find<QLineEdit>(QStringLiteral("composeText"))->text(), QString());

    QVERIFY(onAir(windows, [&] { return entryWithText(windows.b(), text, false).has_value(); }));
    const LogEntry heard = *entryWithText(windows.b(), text, false);
    QCOMPARE(heard.from, kA);
    QVERIFY(listShows(windows.b(), text));
    QVERIFY(entryWithText(windows.a(), text, true).has_value());

    // A asks B to wait (a request); B selects it in its air log and answers with ACK.
    ScriptedPrompts prompts;
    prompts.nextItem(0);
    emit windows.a().find<ComposeBar>(QStringLiteral("composeBar"))->commandRequested(
        QStringLiteral("wait"));
    const QString wait = QStringLiteral("W T=60");
    QVERIFY(onAir(windows, [&] { return entryWithText(windows.b(), wait, false).has_value(); }));
    const LogEntry request = *entryWithText(windows.b(), wait, false);
    QVERIFY(request.awaits_reply);
    emit airLogOf(windows.b())->entrySelected(request);
    auto *ack = windows.b().find<QPushButton>(QStringLiteral("btnAck"));
    QVERIFY(ack->isEnabled());
    emit ack->clicked();
    QVERIFY(onAir(windows, [&] { return entryWithDialog(windows.a(), kB, 2).has_value(); }));
    QCOMPARE(airLogOf(windows.b())->replyStatusSymbol(request), QStringLiteral("\u2713"));
}

void TwoWindowsTest::automaticContactCompletesOnBothSides()
{
    TwoWindows windows(kA, kB, fastLink(), {}, [](AppSettings &s) { s.setAutoAnswer(true); });
    auto *bar = windows.a().find<ComposeBar>(QStringLiteral("composeBar"));
    bar->setTo(kB);
    emit bar->commandRequested(QStringLiteral("autoqso"));
    // The newest session of each side is the completed contact of its QSO log.
    const auto completed = [](WindowFixture &f, const QString &peer) {
        return [&f, peer] { return f.window().linkStateOf(peer) == QLatin1String("completed"); };
    };
    QVERIFY(onAir(windows, completed(windows.a(), kB), 2.0));
    QCOMPARE(windows.a().window().linkStateOf(kB), QStringLiteral("completed"));
    QVERIFY(onAir(windows, completed(windows.b(), kA)));
    QCOMPARE(windows.b().window().linkStateOf(kA), QStringLiteral("completed"));
}

MOVRA_WIDGET_TEST_MAIN(TwoWindowsTest)
#include "test_two_windows.moc"
