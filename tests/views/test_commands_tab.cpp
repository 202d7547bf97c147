// The command templates: stored form (a missing type reads "text"), the defaults stored once
// and never again, the text a template sends (callsign filled in, options kept back), the Send
// button states, the options text, and the row buttons acting on the right template.
#include "app_settings.h"
#include "command_dialog.h"
#include "command_options.h"
#include "command_templates.h"
#include "commands_tab.h"
#include "data_paths.h"
#include "scripted_prompts.h"
#include "widget_test_main.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>

using movra::SendButtonState;
using movra::TemplateOptions;

namespace {

// Leaves type, command and the rest at UserCommand's defaults. The recipient "*" is the one the
// "everyone" row of sendButtonStates accepts.
UserCommand textTemplate(const QString &name, const QString &text, const QString &opts = {})
{
    UserCommand c;
    c.name = name;
    c.dst = QStringLiteral("*");
    c.text = text;
    c.opts = opts;
    return c;
}

QTableWidget *tableOf(CommandsTab &tab)
{
    return widget_test::find<QTableWidget>(&tab, QStringLiteral("commandTable"));
}

// Reads column 0 of the rows the table shows. Under a search these are only the matches, unlike
// storedNames.
QStringList names(CommandsTab &tab)
{
    QStringList list;
    QTableWidget *table = tableOf(tab);
    for (int row = 0; row < table->rowCount(); ++row)
        list.append(table->item(row, 0)->text());
    return list;
}

QPushButton *rowButton(CommandsTab &tab, int row, const char *name)
{
    // Column 4 holds a widget carrying the row's buttons, which are found inside it by object
    // name.
    QWidget *actions = tableOf(tab)->cellWidget(row, 4);
    return actions ? widget_test::find<QPushButton>(actions, QLatin1String(name)) : nullptr;
}

// Names in the order AppSettings holds them, whatever the tab's search shows.
QStringList storedNames()
{
    QStringList list;
    for (const UserCommand &c : AppSettings::instance().commands())
        list.append(c.name);
    return list;
}

} // namespace

class TestCommandsTab : public QObject
{
    Q_OBJECT

private:
    // Holds XDG_DATA_HOME for the whole run, so the settings file of every test lives in this
    // temporary folder.
    QTemporaryDir m_dir;

    // Writes raw JSON past AppSettings, so load can be tried on forms setCommands would never
    // produce. A failed QVERIFY records the failure and returns from this helper only.
    void writePlainSettings(const QJsonObject &root)
    {
        QFile file(settingsFilePath());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QJsonDocument(root).toJson());
    }

    void useTemplates(const QList<UserCommand> &list)
    {
        // Called before a CommandsTab is built, so the tab shows these templates and not the
        // defaults.
        AppSettings::instance().setCommands(list);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // XDG_DATA_HOME must be set before anything asks for settingsFilePath. The check that
        // follows proves the file lands under the temporary folder.
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("data"))));
        QVERIFY(settingsFilePath().startsWith(m_dir.path()));
        QVERIFY(ensureAppLocalDataDir());
    }

    void init()
    {
        // Every test starts as a first start: no settings file.
        QFile::remove(settingsFilePath());
        // Loading after the file is removed resets the shared instance's state left by the
        // previous test.
        AppSettings::instance().load();
        // A callsign is needed for Send buttons to be enabled and for %1 in template texts to be
        // filled.
        AppSettings::instance().setCallsign(QStringLiteral("R1ABC"));
    }

    void storedFormReadsBack()
    {
        // Three entries: one with no type, one with an empty type and a number for opts, and one
        // that is not an object at all.
        writePlainSettings(QJsonObject{
            {QStringLiteral("commands"),
             QJsonArray{QJsonObject{{QStringLiteral("name"), QStringLiteral("no type")},
                                    {QStringLiteral("text"), QStringLiteral("hi")}},
                        QJsonObject{{QStringLiteral("name"), QStringLiteral("empty type")},
                                    {QStringLiteral("type"), QString()},
                                    {QStringLiteral("opts"), 5}},
                        QStringLiteral("not an object")}}});
        AppSettings &settings = AppSettings::instance();
        settings.load();
        QVERIFY(settings.commandsStored());
        // The entry that is not an object still counts as a template.
        QCOMPARE(settings.commands().size(), 3);
        QCOMPARE(settings.commands().at(0).type, QStringLiteral("text"));
        QCOMPARE(settings.commands().at(0).text, QStringLiteral("hi"));
        // An empty type is kept empty, unlike a missing one, and a number for opts reads as an
        // empty string.
        QCOMPARE(settings.commands().at(1).type, QString());
        QCOMPARE(settings.commands().at(1).opts, QString());
        QCOMPARE(settings.commands().at(2).type, QStringLiteral("text"));

        // Every field is set, so the comparison below checks the round trip of each one through
        // the file.
        UserCommand full{QStringLiteral("N"), QStringLiteral("UA*"), QStringLiteral("command"),
                         QStringLiteral("?"), QStringLiteral("SNR"), QString()};
        settings.setCommands({full, textTemplate(QStringLiteral("T"), QStringLiteral("x"),
                                                 QStringLiteral("time=1 gps=0"))});
        settings.load();
        QCOMPARE(settings.commands().size(), 2);
        const UserCommand &back = settings.commands().at(0);
        QCOMPARE(QStringList({back.name, back.dst, back.type, back.command, back.text, back.opts}),
                 QStringList({full.name, full.dst, full.type, full.command, full.text, full.opts}));
        QCOMPARE(settings.commands().at(1).opts, QStringLiteral("time=1 gps=0"));
    }

    void defaultsAreStoredOnceAndNeverAgain()
    {
        {
            // init left no settings file, so the tab falls back to the three defaults.
            CommandsTab tab;
            QCOMPARE(names(tab), QStringList({"CQ", "QTH query", "Bye"}));
            QCOMPARE(tableOf(tab)->item(1, 2)->text(), QStringLiteral("? SNR SER QTHLOC"));
            // Reloading from the file proves the tab stored the defaults at construction, not on a
            // later change.
            AppSettings::instance().load(); // the defaults reached the file at once
            QCOMPARE(storedNames(), QStringList({"CQ", "QTH query", "Bye"}));
            for (int i = 0; i < 3; ++i)
                QTest::mouseClick(rowButton(tab, 0, "commandDeleteButton"), Qt::LeftButton);
            QCOMPARE(tableOf(tab)->rowCount(), 0);
        }
        AppSettings::instance().load(); // the next start
        // Because an empty list is stored, the defaults are not brought back at this start.
        CommandsTab again;
        QCOMPARE(tableOf(again)->rowCount(), 0);
        QVERIFY(AppSettings::instance().commands().isEmpty());
    }

    void sendFillsTheCallsignAndKeepsTheOptions()
    {
        // %1 appears twice in the text. Both are filled with the callsign set in init.
        useTemplates({textTemplate(QStringLiteral("CQ"), QStringLiteral("CQ DE %1 %1 K"),
                                   QStringLiteral("time=1 gps=0 auto=30"))});
        CommandsTab tab;
        QSignalSpy sent(&tab, &CommandsTab::sendRequested);
        QTest::mouseClick(rowButton(tab, 0, "btnSend"), Qt::LeftButton);
        QCOMPARE(sent.size(), 1);
        // The arguments are recipient, text, type and an empty fourth. The options text stays out
        // of the sent text.
        QCOMPARE(sent.at(0), QVariantList({"*", "CQ DE R1ABC R1ABC K", "text", ""}));
        // Column 3 shows the options text as stored.
        QCOMPARE(tableOf(tab)->item(0, 3)->text(), QStringLiteral("time=1 gps=0 auto=30"));
    }

    void anEditedTemplateKeepsItsOptionsAndSendsOnlyItsText()
    {
        // Options written in a mixed form: upper-case key, semicolon, comma and an empty part.
        useTemplates({textTemplate(QStringLiteral("CQ"), QStringLiteral("CQ"),
                                   QStringLiteral("TIME=1;gps=1,,auto=15"))});
        CommandsTab tab;
        QSignalSpy sent(&tab, &CommandsTab::sendRequested);
        ScriptedPrompts prompts;
        // The hand rejects unless the dialog parsed the mixed options into its check boxes and
        // spin box. Otherwise the stored template would stay unchanged and the comparisons below
        // fail.
        prompts.nextDialog([](QDialog *d) {
            // The options read back as the dialog shows them.
            if (!widget_test::find<QCheckBox>(d, QStringLiteral("commandTimeCheck"))->isChecked()
                || !widget_test::find<QCheckBox>(d, QStringLiteral("commandGpsCheck"))->isChecked()
                || widget_test::find<QSpinBox>(d, QStringLiteral("commandAutoSpin"))->value() != 15)
                return int(QDialog::Rejected);
            // keyClicks types at the cursor, so " DE %1" is appended to the existing "CQ".
            QTest::keyClicks(widget_test::find<QLineEdit>(d, QStringLiteral("commandTextEdit")),
                             QStringLiteral(" DE %1"));
            return int(QDialog::Accepted);
        });
        QTest::mouseClick(rowButton(tab, 0, "commandEditButton"), Qt::LeftButton);
        QCOMPARE(prompts.dialogs, QStringList{"commandDialog"});
        const UserCommand stored = AppSettings::instance().commands().value(0);
        QCOMPARE(stored.text, QStringLiteral("CQ DE %1"));
        // Saving writes the options back in the normalised form produced by templateOptionsText.
        QCOMPARE(stored.opts, QStringLiteral("time=1 gps=1 auto=15"));
        QTest::mouseClick(rowButton(tab, 0, "btnSend"), Qt::LeftButton);
        QCOMPARE(sent.value(0).value(1).toString(), QStringLiteral("CQ DE R1ABC"));
    }

    void dialogTypeChangesDropTheOtherTypesFields()
    {
        useTemplates({textTemplate(QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("time=1"))});
        CommandsTab tab;
        ScriptedPrompts prompts;
        prompts.nextDialog([](QDialog *d) {
            auto *type = widget_test::find<QComboBox>(d, QStringLiteral("commandTypeCombo"));
            // The dialog's type and code combo boxes are chosen by item data, not by their shown
            // text.
            type->setCurrentIndex(type->findData(QStringLiteral("command")));
            auto *code = widget_test::find<QComboBox>(d, QStringLiteral("commandCodeCombo"));
            code->setCurrentIndex(code->findData(QStringLiteral("R")));
            // Typing "ab-1" is stored as "*AB-1" below, so the dialog upper-cases the recipient
            // and puts "*" before it.
            QTest::keyClicks(widget_test::find<QLineEdit>(d, QStringLiteral("commandToEdit")),
                             QStringLiteral("ab-1"));
            return int(QDialog::Accepted);
        });
        QTest::mouseClick(rowButton(tab, 0, "commandEditButton"), Qt::LeftButton);
        const UserCommand stored = AppSettings::instance().commands().value(0);
        QCOMPARE(stored.type, QStringLiteral("command"));
        QCOMPARE(stored.command, QStringLiteral("R"));
        // Options belong to the text type, so switching to command drops them.
        QCOMPARE(stored.opts, QString());
        QCOMPARE(stored.dst, QStringLiteral("*AB-1"));
        QPushButton *send = rowButton(tab, 0, "btnSend");
        // sendButtonState rejects "*AB-1", so the button is disabled, marked as danger, and
        // explains why in its tooltip.
        QVERIFY(!send->isEnabled());
        QVERIFY(send->property("danger").toBool());
        QCOMPARE(send->toolTip(), QStringLiteral("Invalid recipient"));
    }

    void dialogShowsOnlyTheRowsOfItsType()
    {
        CommandDialog dialog(nullptr, QStringLiteral("Edit"), UserCommand{});
        dialog.show();
        // Widgets report isVisible as true only while their window is shown, so the dialog must be
        // exposed first.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto *form = dialog.findChild<QFormLayout *>();
        auto *type = widget_test::find<QComboBox>(&dialog, QStringLiteral("commandTypeCombo"));
        auto *code = widget_test::find<QComboBox>(&dialog, QStringLiteral("commandCodeCombo"));
        QWidget *codeLabel = form->labelForField(code);
        // The options row is reached as the parent of the first check box in the dialog.
        QWidget *options = dialog.findChild<QCheckBox *>()->parentWidget();
        QWidget *optionsLabel = form->labelForField(options);
        // Both kinds are tried in turn, so rows hidden for one type must come back for the other.
        for (const char *kind : {"text", "command"}) {
            type->setCurrentIndex(type->findData(QString::fromLatin1(kind)));
            const bool command = qstrcmp(kind, "command") == 0;
            QCOMPARE(code->isVisible(), command);
            QCOMPARE(codeLabel->isVisible(), command);
            QCOMPARE(options->isVisible(), !command);
            QCOMPARE(optionsLabel->isVisible(), !command);
        }
    }

    void addingNeedsANameOrAText()
    {
        useTemplates({});
        CommandsTab tab;
        ScriptedPrompts prompts;
        // The first dialog is accepted with every field empty and must add nothing.
        prompts.nextDialog([](QDialog *) { return int(QDialog::Accepted); });
        prompts.nextDialog([](QDialog *d) {
            // Surrounding spaces are trimmed from the name, as the expected "Name only" shows.
            QTest::keyClicks(widget_test::find<QLineEdit>(d, QStringLiteral("commandNameEdit")),
                             QStringLiteral("  Name only  "));
            return int(QDialog::Accepted);
        });
        QPushButton *add = widget_test::find<QPushButton>(&tab, QStringLiteral("btnApply"));
        QTest::mouseClick(add, Qt::LeftButton);
        QCOMPARE(tableOf(tab)->rowCount(), 0);
        QTest::mouseClick(add, Qt::LeftButton);
        QCOMPARE(names(tab), QStringList{"Name only"});
        // A new template gets the text of default TemplateOptions, the same "time=0 gps=0" that
        // optionsWrittenBack checks.
        QCOMPARE(AppSettings::instance().commands().value(0).opts, QStringLiteral("time=0 gps=0"));
    }

    void deleteUnderASearchRemovesTheRightTemplate()
    {
        useTemplates({textTemplate(QStringLiteral("CQ one"), QStringLiteral("a")),
                      textTemplate(QStringLiteral("Bye"), QStringLiteral("73")),
                      textTemplate(QStringLiteral("Two"), QStringLiteral("cq again"))});
        CommandsTab tab;
        // The search is trimmed and ignores case. "Two" matches through its text "cq again", while
        // "Bye" matches neither by name nor by text.
        QTest::keyClicks(widget_test::find<QLineEdit>(&tab, QStringLiteral("commandSearchEdit")),
                         QStringLiteral(" cQ "));
        QCOMPARE(names(tab), QStringList({"CQ one", "Two"}));
        // Row 1 of the filtered table is "Two", not "Bye", which sits at index 1 of the stored
        // list.
        QTest::mouseClick(rowButton(tab, 1, "commandDeleteButton"), Qt::LeftButton);
        QCOMPARE(storedNames(), QStringList({"CQ one", "Bye"}));
        // The search stays applied after the deletion.
        QCOMPARE(names(tab), QStringList({"CQ one"}));
    }

    // A template change that did not reach the file is said at once; the tab and the settings
    // keep it, so the next change that saves writes it too.
    void failedSaveIsReportedAndKeptForTheNextOne()
    {
        useTemplates({textTemplate(QStringLiteral("CQ"), QStringLiteral("a")),
                      textTemplate(QStringLiteral("Bye"), QStringLiteral("73")),
                      textTemplate(QStringLiteral("Two"), QStringLiteral("b"))});
        ScriptedPrompts prompts;
        CommandsTab tab;
        QVERIFY(QFile::remove(settingsFilePath()));
        // A folder at the file's path makes the next save fail.
        QVERIFY(QDir().mkpath(settingsFilePath())); // nothing can be written at that name

        QTest::mouseClick(rowButton(tab, 0, "commandDeleteButton"), Qt::LeftButton);
        // Whether the path is still a folder is taken before the cleanup. Cleaning up before the
        // QVERIFY means a failing check leaves no folder behind for later tests.
        const bool stillAFolder = QFileInfo(settingsFilePath()).isDir();
        QVERIFY(QDir(settingsFilePath()).removeRecursively());
        QVERIFY(stillAFolder);
        // The warning box had nothing scripted, so ScriptedPrompts answered it with its fallback
        // button.
        QCOMPARE(prompts.boxes.size(), 1);
        QCOMPARE(prompts.boxes.at(0).icon, QMessageBox::Warning);
        QCOMPARE(prompts.boxes.at(0).title, QStringLiteral("Commands NOT saved"));
        QCOMPARE(names(tab), QStringList({"Bye", "Two"}));
        // Although the save failed, both the table and the in-memory settings have dropped "CQ".
        QCOMPARE(storedNames(), QStringList({"Bye", "Two"}));

        // Row 1 is now "Two". This save succeeds and shows no second box.
        QTest::mouseClick(rowButton(tab, 1, "commandDeleteButton"), Qt::LeftButton);
        QCOMPARE(prompts.boxes.size(), 1);
        AppSettings::instance().load();
        // The file read back holds only "Bye", so the earlier deletion of "CQ" was written along
        // with this one.
        QCOMPARE(storedNames(), QStringList({"Bye"}));
    }

    void sendButtonFollowsRecipientAndCallsign()
    {
        useTemplates({textTemplate(QStringLiteral("A"), QStringLiteral("x")),
                      UserCommand{QStringLiteral("B"), QString(), QStringLiteral("text"), {}, {}, {}}});
        CommandsTab tab;
        QPushButton *own = rowButton(tab, 0, "btnSend");
        QPushButton *followsDefault = rowButton(tab, 1, "btnSend");
        QVERIFY(own->isEnabled());
        QVERIFY(!followsDefault->isEnabled());
        // The padded default is accepted, which matches the "empty follows default" row of
        // sendButtonStates.
        tab.setDefaultRecipient(QStringLiteral(" UA3XYZ "));
        QVERIFY(followsDefault->isEnabled());
        QVERIFY(!followsDefault->property("danger").toBool());
        AppSettings::instance().setCallsign(QStringLiteral("  "));
        // refreshSendState makes the tab read the blank callsign set just before.
        tab.refreshSendState();
        QVERIFY(!own->isEnabled());
        QCOMPARE(own->toolTip(), QStringLiteral("Enter your callsign in the profile"));
    }

    void sendButtonStates_data()
    {
        QTest::addColumn<QString>("dst");
        QTest::addColumn<QString>("defaultRecipient");
        QTest::addColumn<QString>("callsign");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("danger");
        QTest::addColumn<int>("hint");
        QTest::newRow("everyone") << "*" << "" << "R1ABC" << true << false << int(SendButtonState::NoHint);
        QTest::newRow("pattern") << "UA#$" << "" << "R1ABC" << true << false << int(SendButtonState::NoHint);
        // The stored recipient is not upper-cased here, so a lower-case recipient is rejected.
        QTest::newRow("lower case stored") << "ua3xyz" << "" << "R1ABC" << false << true
                                           << int(SendButtonState::InvalidRecipient);
        QTest::newRow("empty follows default") << "" << "UA3XYZ" << "R1ABC" << true << false
                                               << int(SendButtonState::NoHint);
        QTest::newRow("empty default") << "" << "" << "R1ABC" << false << true
                                       << int(SendButtonState::InvalidRecipient);
        // A callsign of spaces counts as none.
        QTest::newRow("no own callsign") << "*" << "" << " " << false << false
                                         << int(SendButtonState::NoOwnCallsign);
        // The no-callsign hint takes the place of the recipient hint, while danger still marks the
        // bad recipient.
        QTest::newRow("no callsign, bad recipient keeps danger") << "AB-1" << "" << "" << false << true
                                                                 << int(SendButtonState::NoOwnCallsign);
    }

    void sendButtonStates()
    {
        QFETCH(QString, dst);
        QFETCH(QString, defaultRecipient);
        QFETCH(QString, callsign);
        const SendButtonState state = movra::sendButtonState(dst, defaultRecipient, callsign);
        QTEST(state.enabled, "enabled");
        QTEST(state.danger, "danger");
        QTEST(int(state.hint), "hint");
    }

    void optionsText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("time");
        QTest::addColumn<bool>("gps");
        QTest::addColumn<int>("autoSeconds");
        QTest::addColumn<QString>("stop");
        // ";" and "," separate parts as well as spaces, empty parts are skipped, and keys ignore
        // case.
        QTest::newRow("mixed separators and case") << "TIME=1;gps=1,,auto=15" << true << true << 15 << "";
        // auto is held between 0 and 86400: -5 gives 0 and 99999 gives 86400.
        QTest::newRow("negative auto") << "auto=-5" << false << false << 0 << "";
        QTest::newRow("auto above a day") << "auto=99999" << false << false << 86400 << "";
        QTest::newRow("stop not offered") << "stop=4" << false << false << 0 << "";
        // Parts are read in order, so each later value replaces an earlier one: time ends at 0 and
        // stop at "5". Here stop=5 is kept while stop=4 is dropped in the row before.
        QTest::newRow("later part wins") << "stop=3 time=1 time=0 stop=5" << false << false << 0 << "5";
        // Parts without "=", with an unknown or empty key, or with a value other than 1 leave the
        // defaults in place.
        QTest::newRow("no equals, unknown key") << "time gps=yes x=1 =1" << false << false << 0 << "";
    }

    void optionsText()
    {
        QFETCH(QString, text);
        const TemplateOptions options = movra::parseTemplateOptions(text);
        QTEST(options.time, "time");
        QTEST(options.gps, "gps");
        QTEST(options.autoSeconds, "autoSeconds");
        QTEST(options.stop, "stop");
    }

    void optionsWrittenBack()
    {
        TemplateOptions options;
        // time and gps are always written, while auto and stop appear only when set.
        QCOMPARE(movra::templateOptionsText(options), QStringLiteral("time=0 gps=0"));
        options = {true, false, 30, QStringLiteral("3")};
        QCOMPARE(movra::templateOptionsText(options), QStringLiteral("time=1 gps=0 auto=30 stop=3"));
        // Parsing the written text gives back the same options.
        QCOMPARE(movra::parseTemplateOptions(movra::templateOptionsText(options)), options);
    }
};

// Runs the tests on the offscreen 1280 × 800 screen.
MOVRA_WIDGET_TEST_MAIN(TestCommandsTab)
#include "test_commands_tab.moc"
