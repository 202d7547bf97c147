// The Automation page: building it creates the two folders and names them; the two switches
// go through the settings file.
#include "app_settings.h"
#include "automation_page.h"
#include "support_page_round_trip.h"
#include "support_settings_fixture.h"
#include "widget_test_main.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>

using widget_test::find;

class TestAutomationPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void buildingCreatesFoldersAndNamesThem();
    void switchesGoThroughTheFile_data();
    void switchesGoThroughTheFile();
    void noteQuotedExactly();

private:
    SettingsFixture m_fixture;
};

void TestAutomationPage::initTestCase()
{
    // The settings file must already hold JSON before any row runs, because
    // switchesGoThroughTheFile reads its result back through that file.
    QVERIFY(!m_fixture.fileJson().isEmpty());
}

void TestAutomationPage::buildingCreatesFoldersAndNamesThem()
{
    const QString appDir = QCoreApplication::applicationDirPath();
    // Both folders are removed first. The existence checks after construction can then pass only
    // if building the page created them, not a leftover from an earlier run.
    QDir(appDir + QStringLiteral("/inbox")).removeRecursively();
    QDir(appDir + QStringLiteral("/outbox")).removeRecursively();
    AutomationPage page;
    QVERIFY(QDir(appDir + QStringLiteral("/inbox")).exists());
    QVERIFY(QDir(appDir + QStringLiteral("/outbox")).exists());
    // Each label shows its prefix followed by the absolute path resolved against the application
    // directory, for example "inbox: " plus that directory's "inbox".
    QCOMPARE(find<QLabel>(&page, "inboxPathLabel")->text(),
             QStringLiteral("inbox: ") + QDir(appDir).absoluteFilePath(QStringLiteral("inbox")));
    QCOMPARE(find<QLabel>(&page, "outboxPathLabel")->text(),
             QStringLiteral("outbox: ") + QDir(appDir).absoluteFilePath(QStringLiteral("outbox")));
}

void TestAutomationPage::switchesGoThroughTheFile_data()
{
    QTest::addColumn<bool>("inbox");
    QTest::addColumn<bool>("outbox");
    // Each row turns on exactly one switch, so a swap of the two keys in the written file fails
    // both rows.
    QTest::newRow("inbox only") << true << false;
    QTest::newRow("outbox only") << false << true;
}

void TestAutomationPage::switchesGoThroughTheFile()
{
    QFETCH(bool, inbox);
    QFETCH(bool, outbox);
    AppSettings stored;
    stored.setAutoSaveInbox(inbox);
    stored.setAutoSendOutbox(outbox);
    AutomationPage page;
    // The two key names checked below are the ones the settings file uses for these switches.
    const QJsonObject written = page_round_trip::throughFile(page, stored);
    QCOMPARE(written.value("auto_save_inbox").toBool(), inbox);
    QCOMPARE(written.value("auto_send_outbox").toBool(), outbox);
}

void TestAutomationPage::noteQuotedExactly()
{
    AutomationPage page;
    // The note is compared word for word, so any change to its wording must also be made here.
    QCOMPARE(find<QLabel>(&page, "automationNoteLabel")->text(),
             QStringLiteral("Incoming messages are written as YYYYMMDD_HHmmss.json (full message "
                            "object). Outbox files are JSON { \"to\", \"text\" } and are sent when "
                            "the channel is free; the file is deleted after the transmission "
                            "completes."));
}

MOVRA_WIDGET_TEST_MAIN(TestAutomationPage)
#include "test_automation_page.moc"
