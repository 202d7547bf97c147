// The window on the controller's signals: the stored messages replayed and cleared by
// direction, the carrier bars, the link progress and error display, the correspondent card's
// refresh, the debug-only audio-drop line, the compose bar's send and the QSO log's export
// report.
#include "air_log.h"
#include "app_controller.h"
#include "carrier_bars.h"
#include "compose_bar.h"
#include "data_paths.h"
#include "message_store.h"
#include "messages_tab.h"
#include "scripted_prompts.h"
#include "support_window_fixture.h"
#include "widget_test_main.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>

#include <cmath>
#include <limits>

using movra::LogEntry;
using movra::test::WindowFixture;

namespace {

LogEntry storedEntry(qint64 ts, bool outgoing, const QString &text)
{
    LogEntry e;
    e.ts = ts;
    e.outgoing = outgoing;
    e.from = outgoing ? QStringLiteral("DL1AAA") : QStringLiteral("OK2XY");
    e.to = outgoing ? QStringLiteral("OK2XY") : QStringLiteral("DL1AAA");
    e.text = text;
    e.type = QStringLiteral("text");
    e.has_message_id = true;
    e.message_id = {quint8(ts), 1, 2, 3, 4, 5, 6, 7};
    return e;
}

// Writes a messages file with three entries, oldest first: in, out, in.
void storeThreeMessages(AppSettings &)
{
    MessageStore store(messagesFilePath());
    store.append(storedEntry(1000, false, QStringLiteral("first in")));
    store.append(storedEntry(1001, true, QStringLiteral("second out")));
    store.append(storedEntry(1002, false, QStringLiteral("third in")));
    QVERIFY(store.save());
}

QStringList textsOf(const QList<LogEntry> &entries)
{
    QStringList texts;
    for (const LogEntry &e : entries)
        texts << e.text;
    return texts;
}

QStringList listTexts(QListWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

bool anyContains(const QStringList &lines, const QString &text)
{
    for (const QString &line : lines) {
        if (line.contains(text))
            return true;
    }
    return false;
}

QStringList barStyles(WindowFixture &f)
{
    QStringList styles;
    for (int i = 0; i < 5; ++i)
        styles << f.find<QLabel>(QStringLiteral("carrierBar%1").arg(i))->styleSheet();
    return styles;
}

} // namespace

class WindowWiringTest : public QObject
{
    Q_OBJECT

private slots:
    void replayShowsStoredEntriesInOrder();
    void clearingOutgoingKeepsIncoming();
    void carrierBarsAtTheEdges_data();
    void carrierBarsAtTheEdges();
    void sameBarCountDoesNotRestyle();
    void linkErrorStaysUntilANewTransfer();
    void peerUpdateOnlyForTheTarget();
    void audioDropsOnlyInDebug_data();
    void audioDropsOnlyInDebug();
    void refusedSendKeepsTheText();
    void qsoLogExportIsReportedInTheEventLog();
};

void WindowWiringTest::replayShowsStoredEntriesInOrder()
{
    WindowFixture f(storeThreeMessages);
    auto *air = f.window().findChild<AirLog *>();
    QVERIFY(air);
    QCOMPARE(textsOf(air->entries()),
             (QStringList{"first in", "second out", "third in"}));
    auto *inbox = f.find<QListWidget>(QStringLiteral("messageList"));
    const QStringList shown = listTexts(inbox);
    QCOMPARE(shown.size(), 2);
    QVERIFY2(shown.at(0).contains(QStringLiteral("first in")), qPrintable(shown.join('|')));
    QVERIFY2(shown.at(1).contains(QStringLiteral("third in")), qPrintable(shown.join('|')));
}

void WindowWiringTest::clearingOutgoingKeepsIncoming()
{
    WindowFixture f(storeThreeMessages);
    auto *tab = f.find<MessagesTab>(QStringLiteral("messagesTab"));
    emit tab->clearRequested(true);
    auto *air = f.window().findChild<AirLog *>();
    QCOMPARE(textsOf(air->entries()), (QStringList{"first in", "third in"}));
    QCOMPARE(f.find<QListWidget>(QStringLiteral("messageList"))->count(), 2);
    f.closeWindow();
    MessageStore reread(messagesFilePath());
    QVERIFY(reread.load());
    QCOMPARE(textsOf(reread.entries()), (QStringList{"first in", "third in"}));
}

void WindowWiringTest::carrierBarsAtTheEdges_data()
{
    QTest::addColumn<double>("marginDb");
    QTest::addColumn<int>("lit");
    QTest::newRow("2.99 dB") << 2.99 << 0;
    QTest::newRow("3.0 dB") << 3.0 << 1;
    QTest::newRow("10 dB") << 10.0 << 1;
    QTest::newRow("17.5 dB") << 17.5 << 2;
    QTest::newRow("39.9 dB") << 39.9 << 4;
    QTest::newRow("40.0 dB") << 40.0 << 5;
    QTest::newRow("100 dB") << 100.0 << 5;
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << 0;
}

void WindowWiringTest::carrierBarsAtTheEdges()
{
    QFETCH(double, marginDb);
    QFETCH(int, lit);
    WindowFixture f;
    emit f.window().stationController()->carrierMarginChanged(marginDb);
    const QStringList styles = barStyles(f);
    const QPalette palette = f.window().palette();
    for (int i = 0; i < 5; ++i)
        QCOMPARE(styles.at(i), carrierBarStyle(i < lit, palette));
}

void WindowWiringTest::sameBarCountDoesNotRestyle()
{
    WindowFixture f;
    auto *controller = f.window().stationController();
    emit controller->carrierMarginChanged(20.0);
    auto *first = f.find<QLabel>(QStringLiteral("carrierBar0"));
    first->setStyleSheet(QStringLiteral("marker"));
    emit controller->carrierMarginChanged(24.9); // still two bars
    QCOMPARE(first->styleSheet(), QStringLiteral("marker"));
    emit controller->carrierMarginChanged(2.0);
    QCOMPARE(first->styleSheet(), carrierBarStyle(false, f.window().palette()));
}

void WindowWiringTest::linkErrorStaysUntilANewTransfer()
{
    WindowFixture f;
    auto *controller = f.window().stationController();
    auto *bar = f.find<QProgressBar>(QStringLiteral("progressBar"));
    emit controller->linkProgress(40, 2);
    QCOMPARE(bar->value(), 40);
    emit controller->linkError();
    QCOMPARE(bar->value(), 100);
    QVERIFY(bar->property("danger").toBool());
    emit controller->linkProgress(0, 0);
    QCOMPARE(bar->value(), 100);
    QCOMPARE(bar->maximum(), 100);
    QVERIFY(bar->property("danger").toBool());
    emit controller->linkProgress(-1, 2);
    QVERIFY(!bar->property("danger").toBool());
    QCOMPARE(bar->minimum(), 0);
    QCOMPARE(bar->maximum(), 0);
    emit controller->linkProgress(0, 0);
    QCOMPARE(bar->maximum(), 100);
    QCOMPARE(bar->value(), 0);
}

void WindowWiringTest::peerUpdateOnlyForTheTarget()
{
    WindowFixture f;
    f.find<ComposeBar>(QStringLiteral("composeBar"))->setTo(QStringLiteral("OK2XY"));
    auto *link = f.find<QLabel>(QStringLiteral("linkLabel"));
    const QString before = link->text();
    emit f.window().stationController()->peerUpdated(QStringLiteral("DL9ZZ"), 12.0, 0.01);
    QCOMPARE(link->text(), before);
    emit f.window().stationController()->peerUpdated(QStringLiteral("OK2XY"), 12.0, 0.01);
    QVERIFY(link->text() != before);
}

void WindowWiringTest::audioDropsOnlyInDebug_data()
{
    QTest::addColumn<int>("purpose");
    QTest::addColumn<bool>("written");
    QTest::newRow("normal") << 0 << false;
    QTest::newRow("debug") << 1 << true;
}

void WindowWiringTest::audioDropsOnlyInDebug()
{
    QFETCH(int, purpose);
    QFETCH(bool, written);
    WindowFixture f([purpose](AppSettings &s) { s.setPurpose(purpose); });
    emit f.window().stationController()->audioDrops(17);
    const QStringList events = listTexts(f.find<QListWidget>(QStringLiteral("eventList")));
    QCOMPARE(anyContains(events, QStringLiteral("Audio drops: 17")), written);
}

void WindowWiringTest::refusedSendKeepsTheText()
{
    // No own callsign: the controller refuses the message, and the typed text stays.
    WindowFixture f([](AppSettings &s) { s.setCallsign(QString()); });
    auto *bar = f.find<ComposeBar>(QStringLiteral("composeBar"));
    bar->setTo(QStringLiteral("OK2XY"));
    auto *text = f.find<QLineEdit>(QStringLiteral("composeText"));
    QTest::keyClicks(text, QStringLiteral("HELLO"));
    emit bar->sendRequested(QStringLiteral("OK2XY"), QStringLiteral("HELLO"));
    QCOMPARE(text->text(), QStringLiteral("HELLO"));
}

void WindowWiringTest::qsoLogExportIsReportedInTheEventLog()
{
    WindowFixture f;
    QTemporaryDir out;
    QVERIFY(out.isValid());
    const QString path = out.filePath(QStringLiteral("log.adi"));
    ScriptedPrompts prompts;
    prompts.nextFile(path);
    prompts.nextDialog([](QDialog *dialog) {
        auto *exportButton = dialog->findChild<QPushButton *>(QStringLiteral("qsoExportButton"));
        if (!exportButton)
            return int(QDialog::Rejected);
        exportButton->click();
        return int(QDialog::Accepted);
    });
    f.find<QPushButton>(QStringLiteral("qsoLogButton"))->click();
    QCOMPARE(prompts.dialogs, QStringList{QStringLiteral("qsoDialog")});
    QVERIFY(QFile::exists(path));
    auto *events = f.find<QListWidget>(QStringLiteral("eventList"));
    QTRY_VERIFY_WITH_TIMEOUT(anyContains(listTexts(events), QStringLiteral("QSO log exported to")),
                             10000);
}

MOVRA_WIDGET_TEST_MAIN(WindowWiringTest)
#include "test_window_wiring.moc"
