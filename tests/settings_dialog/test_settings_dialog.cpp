// The settings dialog's frame: every control through the settings file and back, the refusals
// that must leave file and memory alone, the restart notice, a failed write, values saved
// elsewhere that a Save must not undo and that the dialog shows, typed text the Save must take or
// refuse (in locales that mark the minus sign too), Cancel and the status line.
#include "scripted_prompts.h"
#include "settings_dialog.h"
#include "settings_keys.h"
#include "settings_page.h"
#include "page_signal_forwarding.h"
#include "support_settings_fixture.h"
#include "widget_test_main.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QJsonArray>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>

#include "data_paths.h"

Q_DECLARE_METATYPE(QJsonValue)

namespace {

using widget_test::find;

// Shows the dialog as the operator has it: a window with keyboard focus.
bool showActive(QWidget *dialog)
{
    // Keyboard events go to the focused widget of the active window. Without waiting for
    // activation, the key presses below could be lost, and the wait returns false when the window
    // never becomes active.
    dialog->show();
    QApplication::setActiveWindow(dialog);
    return QTest::qWaitForWindowActive(dialog);
}

// Replaces what a box shows by typed text, key by key, as the operator does.
void typeInto(QWidget *box, QLineEdit *edit, const QString &text)
{
    // Keys are sent to the box, not to its inner line edit, so a spin box or combo handles them as
    // it would for the operator. selectAll plus Delete empties the text first.
    box->setFocus();
    edit->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
}

// A mouse click on Save: the focus leaves the field being typed in first.
void clickSave(QWidget *dialog)
{
    QTest::mouseClick(find<QPushButton>(dialog, "btnApply"), Qt::LeftButton);
}

// A page that raises two of the dialog's signals, as the pages built elsewhere do.
class SignallingPage : public SettingsPage
{
    Q_OBJECT

public:
    // Empty load and store: the page exists only to own signals for the forwarding check.
    void load(const AppSettings &) override {}
    void store(AppSettings &) const override {}

signals:
    void toneTestStopRequested();
    void srvLoginRequested(const QString &callsign, const QString &password);
    // The dialog has no signal of this name, so the forwarding must skip it. That is why two
    // signals are counted and not three.
    void somethingTheDialogDoesNotHave();
};

} // namespace

class TestSettingsDialog : public QObject
{
    Q_OBJECT

private slots:
    void everyControlGoesThroughTheFile_data();
    void everyControlGoesThroughTheFile();
    void bandsAndFieldFlagsGoThroughTheFile();
    void shortCallsignRefusesTheWholeSave();
    void missingLocatorRefusesBeforeAnythingIsWritten();
    void locatorIsNotAskedForWhenSignedOut();
    void restartNotice_data();
    void restartNotice();
    void failedWriteIsReportedAndTheEditsStay();
    void typedPortIsSavedAsShown_data();
    void typedPortIsSavedAsShown();
    void theTypedPortsAreTheOnlyEditableBoxes();
    void numberTypedOutOfRangeRefusesTheSave_data();
    void numberTypedOutOfRangeRefusesTheSave();
    void everyNumberBoxIsChecked();
    void negativeNumbersSaveInEveryLocale_data();
    void negativeNumbersSaveInEveryLocale();
    void absentAudioDevicesSurviveAnUnrelatedSave();
    void callsignSavedElsewhereSurvivesAnUnrelatedSave();
    void valuesSavedElsewhereShowWhenTheDialogIsShown();
    void fieldValueSavedElsewhereSurvivesAFlagChange();
    void operatorsOwnChangeWinsOverTheValueSavedElsewhere();
    void cancelShowsTheFileAgain();
    void cancelOnAnUnreadableFileKeepsTheSettingsInUse();
    void statusTextClearsAndASecondOneStartsAfresh();
    void serverTabHiddenUntilAsked();
    void pageSignalsReachTheDialog();
};

void TestSettingsDialog::everyControlGoesThroughTheFile_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QJsonValue>("stored");
    QTest::addColumn<QVariant>("shown");
    // An invalid QVariant means no edit: the value is saved as loaded.
    QTest::addColumn<QVariant>("edit"); // invalid: saved as shown
    QTest::addColumn<QJsonValue>("saved");

    // Default-constructed, so invalid: the test saves the control as it was loaded.
    const QVariant asShown;
    // General
    QTest::newRow("callsign") << "callsignEdit" << "callsign" << QJsonValue("ua3abc") << QVariant("ua3abc")
                              << QVariant(" dl1/abc ") << QJsonValue("DL1/ABC");
    QTest::newRow("callsign stored lower case") << "callsignEdit" << "callsign" << QJsonValue("ua3abc")
                                                << QVariant("ua3abc") << asShown << QJsonValue("UA3ABC");
    QTest::newRow("callsign empty") << "callsignEdit" << "callsign" << QJsonValue("UA3ABC")
                                    << QVariant("UA3ABC") << QVariant("") << QJsonValue("");
    QTest::newRow("language") << "languageCombo" << "language" << QJsonValue("ru") << QVariant(1) << QVariant(2)
                              << QJsonValue("en");
    // A language the combo does not offer shows the first entry and is saved as "auto". Unoffered
    // time zones and themes below fall back the same way, the theme to "".
    QTest::newRow("language unknown") << "languageCombo" << "language" << QJsonValue("de") << QVariant(0)
                                      << asShown << QJsonValue("auto");
    QTest::newRow("command view") << "commandViewCombo" << "command_view" << QJsonValue("technical")
                                  << QVariant(1) << QVariant(0) << QJsonValue("human");
    // "UTC+05:30" shows at index 23. Choosing index 15 saves "UTC".
    QTest::newRow("time zone") << "timeZoneCombo" << "timezone" << QJsonValue("UTC+05:30") << QVariant(23)
                               << QVariant(15) << QJsonValue("UTC");
    QTest::newRow("time zone not offered") << "timeZoneCombo" << "timezone" << QJsonValue("Asia/Kathmandu")
                                           << QVariant(0) << asShown << QJsonValue("auto");
    QTest::newRow("purpose") << "purposeCombo" << "purpose" << QJsonValue("debug") << QVariant(1) << QVariant(0)
                             << QJsonValue("main");
    QTest::newRow("application type") << "appTypeCombo" << "listen_only" << QJsonValue(true) << QVariant(1)
                                      << QVariant(0) << QJsonValue(false);
    QTest::newRow("theme") << "themeCombo" << "theme" << QJsonValue("movra-default") << QVariant(2)
                           << QVariant(1) << QJsonValue("movra-dark");
    QTest::newRow("theme not offered") << "themeCombo" << "theme" << QJsonValue("gone") << QVariant(0)
                                       << asShown << QJsonValue("");
    QTest::newRow("window mode") << "windowModeCombo" << "window_borderless" << QJsonValue(false)
                                 << QVariant(0) << QVariant(1) << QJsonValue(true);
    QTest::newRow("tune step") << "tuneStepSpin" << "tune_step_hz" << QJsonValue(250) << QVariant(250)
                               << QVariant(1000000) << QJsonValue(1000000);
    QTest::newRow("default addressing") << "defaultAddrEdit" << "default_addr" << QJsonValue("UA*")
                                        << QVariant("UA*") << QVariant("  ") << QJsonValue("");
    // Radio
    QTest::newRow("speed") << "phySpeedCombo" << "phy_speed" << QJsonValue(3) << QVariant(2) << QVariant(4)
                           << QJsonValue(5);
    QTest::newRow("band") << "phyBandCombo" << "phy_band" << QJsonValue(2) << QVariant(1) << QVariant(3)
                          << QJsonValue(4);
    // Band 0 is not offered, so it shows index 0 and saves 1.
    QTest::newRow("band not offered") << "phyBandCombo" << "phy_band" << QJsonValue(0) << QVariant(0)
                                      << asShown << QJsonValue(1);
    QTest::newRow("fec") << "phyFecCombo" << "phy_fec" << QJsonValue(4) << QVariant(3) << QVariant(0)
                         << QJsonValue(1);
    // FEC 0 shows at index 4, which saves 5, so stored 0 does not come back as 0.
    QTest::newRow("fec raw") << "phyFecCombo" << "phy_fec" << QJsonValue(0) << QVariant(4) << asShown
                             << QJsonValue(5);
    // Session
    QTest::newRow("auto answer") << "autoAnswerCheck" << "auto_answer" << QJsonValue(false) << QVariant(false)
                                 << QVariant(true) << QJsonValue(true);
    QTest::newRow("auto answer all") << "autoAnswerAllCheck" << "auto_answer_all" << QJsonValue(true)
                                     << QVariant(true) << QVariant(false) << QJsonValue(false);
    QTest::newRow("auto qso full") << "autoQsoFullCheck" << "auto_qso_full" << QJsonValue(true)
                                   << QVariant(true) << QVariant(false) << QJsonValue(false);
    QTest::newRow("auto qso message") << "autoQsoMessageCheck" << "auto_qso_message" << QJsonValue(true)
                                      << QVariant(true) << QVariant(false) << QJsonValue(false);
    // The reply text keeps its spaces, unlike the default addressing above, where "  " is saved as
    // "".
    QTest::newRow("auto qso text keeps spaces") << "autoQsoTextEdit" << "auto_qso_text" << QJsonValue("hi")
                                                << QVariant("hi") << QVariant(" 73 ") << QJsonValue(" 73 ");
    QTest::newRow("direct reply timeout") << "directReplyTimeoutSpin" << "auto_send_max_wait_sec"
                                          << QJsonValue(30) << QVariant(30) << QVariant(600) << QJsonValue(600);
    QTest::newRow("general reply timeout") << "generalReplyTimeoutSpin" << "broadcast_reply_timeout_sec"
                                           << QJsonValue(20) << QVariant(20) << QVariant(10) << QJsonValue(10);
    QTest::newRow("session timeout") << "sessionTimeoutSpin" << "session_timeout_sec" << QJsonValue(86400)
                                     << QVariant(86400) << QVariant(10) << QJsonValue(10);
    QTest::newRow("poll W") << "pollWSpin" << "poll_w_s" << QJsonValue(5) << QVariant(5) << QVariant(3600)
                            << QJsonValue(3600);
    QTest::newRow("poll N") << "pollNSpin" << "poll_n" << QJsonValue(7) << QVariant(7) << QVariant(100)
                            << QJsonValue(100);
    QTest::newRow("journal limit") << "journalLimitSpin" << "journal_limit" << QJsonValue(100) << QVariant(100)
                                   << QVariant(1000000) << QJsonValue(1000000);
    // A stored sound path is listed at index 1. Choosing index 0, the built-in sound, saves "".
    QTest::newRow("receive sound") << "receiveSoundCombo" << "sound_path" << QJsonValue("/tmp/ring.wav")
                                   << QVariant(1) << QVariant(0) << QJsonValue("");
    // Correspondents
    QTest::newRow("add policy") << "corrPolicyCombo" << "corr_policy" << QJsonValue("manual") << QVariant(2)
                                << QVariant(1) << QJsonValue("contact");
}

void TestSettingsDialog::everyControlGoesThroughTheFile()
{
    QFETCH(QString, control);
    QFETCH(QString, key);
    QFETCH(QJsonValue, stored);
    QFETCH(QVariant, shown);
    QFETCH(QVariant, edit);
    QFETCH(QJsonValue, saved);

    SettingsFixture fixture;
    // The value goes into the file before the dialog is built, so the dialog loads it as it would
    // at start-up.
    fixture.storeInFile(key, stored);
    SettingsDialog dialog(fixture.settings, fixture.hooks());
    QCOMPARE(controlState(&dialog, control), shown);
    if (edit.isValid())
        QVERIFY(setControlState(&dialog, control, edit));
    pressSave(&dialog);
    QVERIFY(statusText(&dialog).startsWith("Settings saved"));
    const QJsonValue inFile = fixture.fileJson().value(key);
    // The saved value is wrapped in an array because a bare JSON value cannot be a document. This
    // prints the value in the failure message.
    QVERIFY2(sameJson(inFile, saved), qPrintable(QJsonDocument(QJsonArray{inFile}).toJson(QJsonDocument::Compact)));

    // And back: a new dialog over the saved file shows what was saved.
    fixture.settings.load();
    SettingsDialog reloaded(fixture.settings, fixture.hooks());
    const QVariant back = controlState(&reloaded, control);
    // A text control shows the normalized saved text, for example "DL1/ABC". For other controls
    // the index or check state must equal the one edited, or the one shown when nothing was
    // edited.
    if (back.typeId() == QMetaType::QString)
        QCOMPARE(back.toString(), saved.toString());
    else
        QCOMPARE(back, edit.isValid() ? edit : shown);
}

void TestSettingsDialog::bandsAndFieldFlagsGoThroughTheFile()
{
    SettingsFixture fixture;
    SettingsDialog dialog(fixture.settings, fixture.hooks());
    // The default band set shows as checked boxes.
    QList<int> checked;
    // Band boxes are named band_1 to band_29. The default set is exactly {3, 4, 6, 8, 12, 15}.
    for (int id = 1; id <= 29; ++id) {
        if (controlState(&dialog, QString("band_%1").arg(id)).toBool())
            checked.append(id);
    }
    QCOMPARE(checked, (QList<int>{3, 4, 6, 8, 12, 15}));
    setControlState(&dialog, "band_3", false);
    setControlState(&dialog, "band_29", true);

    auto *table = dialog.findChild<QTableWidget *>("fieldsTable");
    QCOMPARE(table->rowCount(), 19);
    int qthRow = -1;
    for (int row = 0; row < table->rowCount(); ++row) {
        if (table->item(row, 0)->text() == "QTHLOC")
            qthRow = row;
    }
    QVERIFY(qthRow >= 0);
    // Column 5 of the fields table holds the report checkbox, which maps to the field's reportR
    // flag.
    auto *reportBox = qobject_cast<QCheckBox *>(table->cellWidget(qthRow, 5));
    const bool reportBefore = reportBox->isChecked();
    reportBox->setChecked(!reportBefore);
    pressSave(&dialog);

    const QJsonObject file = fixture.fileJson();
    QList<int> bands;
    for (const QJsonValue &id : file.value("bands_enabled").toArray())
        bands.append(id.toInt());
    // Sorted because only the set of enabled bands matters, not the order the file lists them in:
    // removing 3 and adding 29 gives {4, 6, 8, 12, 15, 29}.
    std::sort(bands.begin(), bands.end());
    QCOMPARE(bands, (QList<int>{4, 6, 8, 12, 15, 29}));
    fixture.settings.load();
    // Table rows and profileFields share indices, so the QTHLOC row found in the table is also its
    // index in the list.
    const ProfileField qth = fixture.settings.profileFields().at(qthRow);
    QCOMPARE(qth.reportR, !reportBefore);
    QCOMPARE(qth.key, QString("QTHLOC"));
}

void TestSettingsDialog::shortCallsignRefusesTheWholeSave()
{
    SettingsFixture fixture;
    SettingsDialog dialog(fixture.settings, fixture.hooks());
    QSignalSpy applied(&dialog, &SettingsDialog::settingsApplied);
    const QByteArray fileBefore = fixture.fileBytes();
    const QJsonObject memoryBefore = SettingsKeys::write(fixture.settings);

    // A valid edit made alongside an invalid one. The refused Save must drop both, leaving file,
    // memory, signals and sound reloads untouched.
    setControlState(&dialog, "tuneStepSpin", 1234);
    // Two characters is below the 3–32 range in the refusal text.
    setControlState(&dialog, "callsignEdit", "ab");
    pressSave(&dialog);

    QCOMPARE(statusText(&dialog), QString("Callsign: 3–32 characters, A-Z, digits and '/'"));
    QCOMPARE(fixture.fileBytes(), fileBefore);
    QCOMPARE(SettingsKeys::write(fixture.settings), memoryBefore);
    QCOMPARE(applied.count(), 0);
    QVERIFY(fixture.reloadedSounds.isEmpty());
}

void TestSettingsDialog::missingLocatorRefusesBeforeAnythingIsWritten()
{
    SettingsFixture fixture;
    // A token in the file means signed in, and a locator of three spaces counts as missing. Saving
    // makes both part of the settings the dialog loads.
    fixture.storeInFile("srv_token", "token");
    fixture.settings.setProfileFieldValue("QTHLOC", "   ");
    fixture.settings.save();
    SettingsDialog dialog(fixture.settings, fixture.hooks());
    QSignalSpy applied(&dialog, &SettingsDialog::settingsApplied);
    const QByteArray fileBefore = fixture.fileBytes();
    const QJsonObject memoryBefore = SettingsKeys::write(fixture.settings);

    setControlState(&dialog, "callsignEdit", "UA3ABC");
    setControlState(&dialog, "purposeCombo", 1);
    setControlState(&dialog, "phySpeedCombo", 4);
    ScriptedPrompts prompts;
    prompts.nextBox(QMessageBox::Ok);
    // The Save is refused before any write: one warning box, file and memory as before, no applied
    // signal, no theme applied and an empty status line.
    pressSave(&dialog);

    QCOMPARE(prompts.boxes.size(), 1);
    QCOMPARE(prompts.boxes.at(0).title, QString("QTHLOC required"));
    QCOMPARE(prompts.boxes.at(0).text,
             QString("QTHLOC is required while signed in to the server. Fill QTHLOC in the profile."));
    QCOMPARE(fixture.fileBytes(), fileBefore);
    // Nothing in memory either: the next save elsewhere must not carry these edits to the file.
    QCOMPARE(SettingsKeys::write(fixture.settings), memoryBefore);
    QCOMPARE(applied.count(), 0);
    QCOMPARE(statusText(&dialog), QString());
    QVERIFY(fixture.appliedThemes.isEmpty());

    // With the locator filled the same edits go through, the purpose change still noticed.
    fixture.settings.setProfileFieldValue("QTHLOC", "KO85");
    pressSave(&dialog);
    QCOMPARE(applied.count(), 1);
    QCOMPARE(statusText(&dialog), QString("Settings saved — restart required: Purpose"));
    QCOMPARE(fixture.fileJson().value("callsign").toString(), QString("UA3ABC"));
    QCOMPARE(fixture.fileJson().value("phy_speed").toInt(), 5);
}

void TestSettingsDialog::locatorIsNotAskedForWhenSignedOut()
{
    SettingsFixture fixture;
    SettingsDialog dialog(fixture.settings, fixture.hooks());
    ScriptedPrompts prompts;
    // Signed out with no token, a Save never asks for the locator.
    pressSave(&dialog);
    QVERIFY(prompts.boxes.isEmpty());
    QCOMPARE(statusText(&dialog), QString("Settings saved"));
}

void TestSettingsDialog::restartNotice_data()
{
    QTest::addColumn<int>("purpose");
    QTest::addColumn<int>("language");
    QTest::addColumn<int>("theme");
    QTest::addColumn<QString>("status");
    // Purpose and language changes are listed as needing a restart, in that order and
    // comma-separated. A theme change alone gives the plain message.
    QTest::newRow("purpose") << 1 << 0 << 0 << "Settings saved — restart required: Purpose";
    QTest::newRow("language") << 0 << 1 << 0 << "Settings saved — restart required: Interface language";
    QTest::newRow("both") << 1 << 1 << 0
                          << "Settings saved — restart required: Purpose, Interface language";
    QTest::newRow("theme only") << 0 << 0 << 1 << "Settings saved";
}

void TestSettingsDialog::restartNotice()
{
    QFETCH(int, purpose);
    QFETCH(int, language);
    QFETCH(int, theme);
    QFETCH(QString, status);
    SettingsFixture fixture;
    SettingsDialog dialog(fixture.settings, fixture.hooks());
    setControlState(&dialog, "purposeCombo", purpose);
    setControlState(&dialog, "languageCombo", language);
    setControlState(&dialog, "themeCombo", theme);
    pressSave(&dialog);
    QCOMPARE(statusText(&dialog), status);
    // The theme hook is called once per Save: with the dark theme for index 1, and with an empty
    // string for index 0.
    QCOMPARE(fixture.appliedThemes, QStringList{theme ? QString("movra-dark") : QString()});
}

void TestSettingsDialog::failedWriteIsReportedAndTheEditsStay()
{
    SettingsFixture fixture;
    SettingsDialog dialog(fixture.settings, fixture.hooks());
    QSignalSpy applied(&dialog, &SettingsDialog::settingsApplied);
    const QJsonObject memoryBefore = SettingsKeys::write(fixture.settings);
    setControlState(&dialog, "tuneStepSpin", 777);

    // A folder where the file should be: the write cannot succeed.
    QVERIFY(QFile::remove(settingsFilePath()));
    QVERIFY(QDir().mkdir(settingsFilePath()));
    pressSave(&dialog);
    QVERIFY2(statusText(&dialog).contains("NOT saved"), qPrintable(statusText(&dialog)));
    QCOMPARE(applied.count(), 0);
    // A failed write leaves the in-memory settings as they were, and the edit stays on screen for
    // another try.
    QCOMPARE(SettingsKeys::write(fixture.settings), memoryBefore);
    QCOMPARE(controlState(&dialog, "tuneStepSpin").toInt(), 777);

    // Once the directory is gone the same screen saves, and only then is settingsApplied emitted.
    QVERIFY(QDir().rmdir(settingsFilePath()));
    pressSave(&dialog);
    QCOMPARE(statusText(&dialog), QString("Settings saved"));
    QCOMPARE(fixture.fileJson().value("tune_step_hz").toInt(), 777);
    QCOMPARE(applied.count(), 1);
}

void TestSettingsDialog::callsignSavedElsewhereSurvivesAnUnrelatedSave()
{
    SettingsFixture fixture;
    fixture.storeInFile("callsign", "UA3ABC");
    SettingsDialog dialog(fixture.settings, fixture.hooks());
    // The profile pane saves a new callsign while the dialog still shows the old one.
    fixture.settings.setCallsign("R1XYZ");
    QVERIFY(fixture.settings.save());

    setControlState(&dialog, "tuneStepSpin", 300);
    pressSave(&dialog);
    // The operator did not touch the callsign field, so the Save keeps the value saved elsewhere
    // and writes only the tune step change.
    QCOMPARE(fixture.settings.callsign(), QString("R1XYZ"));
    QCOMPARE(fixture.fileJson().value("callsign").toString(), QString("R1XYZ"));
    QCOMPARE(fixture.fileJson().value("tune_step_hz").toInt(), 300);
    // After the Save the dialog shows the callsign in effect, not its stale one.
    QCOMPARE(controlState(&dialog, "callsignEdit").toString(), QString("R1XYZ"));

    // A second Save from the same stale screen does not undo it either.
    pressSave(&dialog);
    QCOMPARE(fixture.fileJson().value("callsign").toString(), QString("R1XYZ"));
}

void TestSettingsDialog::valuesSavedElsewhereShowWhenTheDialogIsShown()
{
    SettingsFixture fixture;
    fixture.storeInFile("callsign", "UA3ABC");
    SettingsDialog dialog(fixture.settings, fixture.hooks());
    QVERIFY(showActive(&dialog));
    setControlState(&dialog, "tuneStepSpin", 300);
    auto *journal = find<QAbstractSpinBox>(&dialog, "journalLimitSpin");
    showPageOf(&dialog, journal);
    // 50 is below the journal limit's minimum of 100, so this typed text is out of range and is
    // marked without a Save.
    typeInto(journal, journal->findChild<QLineEdit *>(), "50");
    dialog.hide();

    // The profile pane saves a callsign and a tune step while the tab is hidden.
    fixture.settings.setCallsign("R1XYZ");
    fixture.settings.setTuneStepHz(999);
    QVERIFY(fixture.settings.save());
    // Showing the dialog again refreshes the fields the operator left alone from the live
    // settings. The edited tune step and typed journal text stay, with the danger mark.
    dialog.show();
    QCOMPARE(controlState(&dialog, "callsignEdit").toString(), QString("R1XYZ"));
    // The operator's own unsaved edits stay, a number typed out of range too.
    QCOMPARE(controlState(&dialog, "tuneStepSpin").toInt(), 300);
    QCOMPARE(journal->text(), QString("50"));
    QVERIFY(journal->property("danger").toBool());

    typeInto(journal, journal->findChild<QLineEdit *>(), "500");
    pressSave(&dialog);
    QCOMPARE(statusText(&dialog), QString("Settings saved"));
    QCOMPARE(fixture.fileJson().value("callsign").toString(), QString("R1XYZ"));
    QCOMPARE(fixture.fileJson().value("tune_step_hz").toInt(), 300);
    QCOMPARE(fixture.fileJson().value("journal_limit").toInt(), 500);
}

void TestSettingsDialog::typedPortIsSavedAsShown_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("key");
    QTest::newRow("CAT port") << "catPortCombo" << "cat_port";
    QTest::newRow("PTT port") << "pttPortCombo" << "cat_ptt_port";
}

void TestSettingsDialog::typedPortIsSavedAsShown()
{
    QFETCH(QString, control);
    QFETCH(QString, key);
    SettingsFixture fixture;
    SettingsDialog dialog(fixture.settings, fixture.hooks());
    QVERIFY(showActive(&dialog));
    auto *method = find<QComboBox>(&dialog, "pttMethodCombo");
    // The PTT port box is usable only with the separate PTT method, so it is selected first for
    // the PTT row.
    method->setCurrentIndex(method->findData("separate")); // the PTT port box is usable then
    auto *box = find<QComboBox>(&dialog, control);
    showPageOf(&dialog, box);
    typeInto(box, box->lineEdit(), " /dev/ttyUSB7 "); // no Enter

    // No Enter is pressed. The Save must take the box's current text, trimmed, and also show the
    // trimmed text.
    clickSave(&dialog);
    QCOMPARE(statusText(&dialog), QString("Settings saved"));
    QCOMPARE(fixture.fileJson().value(key).toString(), QString("/dev/ttyUSB7"));
    QCOMPARE(box->currentText(), QString("/dev/ttyUSB7"));

    // An item's text shown unchanged still stands for the item's own value.
    box->setCurrentIndex(0);
    clickSave(&dialog);
    QCOMPARE(fixture.fileJson().value(key).toString(), QString());
}

void TestSettingsDialog::theTypedPortsAreTheOnlyEditableBoxes()
{
    SettingsFixture fixture;
    SettingsDialog dialog(fixture.settings, fixture.hooks());
    QStringList editable;
    for (QComboBox *box : dialog.findChildren<QComboBox *>()) {
        if (box->isEditable())
            editable.append(box->objectName());
    }
    editable.sort();
    // Only the CAT and PTT port combos accept typed text, so typedPortIsSavedAsShown covers every
    // editable combo.
    QCOMPARE(editable, (QStringList{"catPortCombo", "pttPortCombo"}));
}

void TestSettingsDialog::numberTypedOutOfRangeRefusesTheSave_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("typed");
    // When leavePage is set, the box's page is hidden before Save, so a refusal must not depend on
    // the box being visible.
    QTest::addColumn<bool>("leavePage"); // another page is brought up before Save
    QTest::addColumn<QString>("status");
    QTest::newRow("journal limit") << "journalLimitSpin" << "journal_limit" << "50" << false
                                   << "Journal limit, lines: enter a number from 100 to 1000000";
    QTest::newRow("session time-out") << "sessionTimeoutSpin" << "session_timeout_sec" << "5" << true
                                      << "Session timeout, s: enter a number from 10 to 86400";
    QTest::newRow("tune step") << "tuneStepSpin" << "tune_step_hz" << "0" << false
                               << "Tune step, Hz: enter a number from 1 to 1000000";
    QTest::newRow("tune step emptied") << "tuneStepSpin" << "tune_step_hz" << "" << true
                                       << "Tune step, Hz: enter a number from 1 to 1000000";
    QTest::newRow("VOX duration") << "voxDurSpin" << "vox_dur_ms" << "20" << false
                                  << "VOX duration, ms: enter a number from 50 to 2000";
    // An emptied box is refused like an out-of-range one. The message shows the range in the box's
    // own format, here with its percent sign.
    QTest::newRow("TX level emptied") << "txLevelSpin" << "tx_level_pct" << "" << false
                                      << "TX level, %: enter a number from 0 % to 100 %";
}

void TestSettingsDialog::numberTypedOutOfRangeRefusesTheSave()
{
    QFETCH(QString, control);
    QFETCH(QString, key);
    QFETCH(QString, typed);
    QFETCH(bool, leavePage);
    QFETCH(QString, status);
    SettingsFixture fixture;
    SettingsDialog dialog(fixture.settings, fixture.hooks());
    QSignalSpy applied(&dialog, &SettingsDialog::settingsApplied);
    QVERIFY(showActive(&dialog));
    auto *box = find<QAbstractSpinBox>(&dialog, control);
    auto *edit = box->findChild<QLineEdit *>();
    showPageOf(&dialog, box);
    typeInto(box, edit, typed);
    const QString shown = box->text();
    auto *tabs = dialog.findChild<QTabWidget *>();
    if (leavePage)
        tabs->setCurrentIndex(tabs->currentIndex() == 0 ? 1 : 0);
    const QByteArray fileBefore = fixture.fileBytes();

    clickSave(&dialog);
    QCOMPARE(statusText(&dialog), status);
    // The refused text stays as typed, not reset to the last good value, and the box carries the
    // danger mark.
    QCOMPARE(box->text(), shown);
    QVERIFY(box->property("danger").toBool());
    QCOMPARE(fixture.fileBytes(), fileBefore);
    QCOMPARE(applied.count(), 0);

    // A usable number takes the mark away and goes through.
    showPageOf(&dialog, box);
    // 100 lies inside every row's range: journal 100–1000000, session 10–86400, tune step
    // 1–1000000, VOX 50–2000, TX level 0–100.
    typeInto(box, edit, "100");
    QVERIFY(!box->property("danger").toBool());
    clickSave(&dialog);
    QCOMPARE(statusText(&dialog), QString("Settings saved"));
    // Compared as a double because the keys in these rows may be written as integers or as
    // decimals.
    QCOMPARE(fixture.fileJson().value(key).toDouble(), 100.0);
}

void TestSettingsDialog::everyNumberBoxIsChecked()
{
    SettingsFixture fixture;
    SettingsDialog dialog(fixture.settings, fixture.hooks());
    const QByteArray fileBefore = fixture.fileBytes();
    const QRegularExpression refusal("^(.+): enter a number from (.+) to (.+)$");
    const QList<QAbstractSpinBox *> boxes = dialog.findChildren<QAbstractSpinBox *>();
    QVERIFY(!boxes.isEmpty());
    // Each spin box in the dialog is emptied in turn. The Save must refuse with the "enter a
    // number" message and mark that box.
    for (QAbstractSpinBox *box : boxes) {
        box->findChild<QLineEdit *>()->setText(QString());
        pressSave(&dialog);
        QVERIFY2(refusal.match(statusText(&dialog)).hasMatch(), qPrintable(box->objectName()));
        QVERIFY2(box->property("danger").toBool(), qPrintable(box->objectName()));
        QCOMPARE(fixture.fileBytes(), fileBefore);
        // Cancel restores the box and clears its mark. Otherwise the next box's refusal could come
        // from the earlier empty box instead.
        pressCancel(&dialog);
        QVERIFY2(!box->property("danger").toBool(), qPrintable(box->objectName()));
    }
}

void TestSettingsDialog::negativeNumbersSaveInEveryLocale_data()
{
    QTest::addColumn<QString>("locale");
    // The first four write a direction mark before the minus sign of a negative number.
    for (const char *name : {"he_IL", "ar_EG", "fa_IR", "ur_PK", "en_US", "ru_RU"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestSettingsDialog::negativeNumbersSaveInEveryLocale()
{
    QFETCH(QString, locale);
    const QLocale systemLocale;
    // The default locale is changed only for this row. The scope guard puts the system locale back
    // even when a check fails early.
    QLocale::setDefault(QLocale(locale));
    const auto restoreLocale = qScopeGuard([systemLocale] { QLocale::setDefault(systemLocale); });
    SettingsFixture fixture;
    fixture.storeInFile("audio_input_gain_db", -12);
    fixture.storeInFile("rx_squelch_trim_db", -1.5);
    SettingsDialog dialog(fixture.settings, fixture.hooks());
    dialog.setServerTabVisible(true);
    QVERIFY(showActive(&dialog));
    auto *minSnr = find<QAbstractSpinBox>(&dialog, "srvMinSnrSpin");
    QCOMPARE(minSnr->locale(), QLocale(locale));

    // Nothing typed: the focus passes through the boxes, pages come and go, the Save takes them.
    for (const char *name : {"inputGainSpin", "rxSquelchTrimSpin", "srvMinSnrSpin"}) {
        auto *box = find<QAbstractSpinBox>(&dialog, name);
        showPageOf(&dialog, box);
        box->setFocus();
    }
    clickSave(&dialog);
    QCOMPARE(statusText(&dialog), QString("Settings saved"));
    // -99 for the minimum SNR comes from the fixture's defaults. The two other keys were stored
    // above as -12 and -1.5.
    QCOMPARE(fixture.fileJson().value("srv_publish_min_snr").toDouble(), -99.0);
    QCOMPARE(fixture.fileJson().value("audio_input_gain_db").toDouble(), -12.0);
    QCOMPARE(fixture.fileJson().value("rx_squelch_trim_db").toDouble(), -1.5);
    for (QAbstractSpinBox *box : dialog.findChildren<QAbstractSpinBox *>())
        QVERIFY2(!box->property("danger").toBool(), qPrintable(box->objectName()));

    // A sign alone is no number: the box does not take it, and the Save says so.
    auto *edit = minSnr->findChild<QLineEdit *>();
    showPageOf(&dialog, minSnr);
    typeInto(minSnr, edit, "-");
    const QByteArray fileBefore = fixture.fileBytes();
    clickSave(&dialog);
    // Built after setDefault, so it uses the row's locale. It formats the range -99 to 99 with two
    // decimals, as the refusal message does.
    const QLocale shown;
    QCOMPARE(statusText(&dialog), QString("Min SNR, dB: enter a number from %1 to %2")
                                      .arg(shown.toString(-99.0, 'f', 2), shown.toString(99.0, 'f', 2)));
    QCOMPARE(minSnr->text(), QString("-"));
    QVERIFY(minSnr->property("danger").toBool());
    QCOMPARE(fixture.fileBytes(), fileBefore);

    // A negative number typed as the operator types it is taken.
    typeInto(minSnr, edit, "-5");
    clickSave(&dialog);
    QCOMPARE(statusText(&dialog), QString("Settings saved"));
    QCOMPARE(fixture.fileJson().value("srv_publish_min_snr").toDouble(), -5.0);
    QVERIFY(!minSnr->property("danger").toBool());
}

void TestSettingsDialog::absentAudioDevicesSurviveAnUnrelatedSave()
{
    SettingsFixture fixture;
    fixture.storeInFile("audio_input", "usb-mic-unplugged");
    fixture.storeInFile("audio_output", "usb-speakers-unplugged");
    SettingsDialog dialog(fixture.settings, fixture.hooks());
    // A stored device that is not present still appears as the combo's current data.
    QCOMPARE(find<QComboBox>(&dialog, "audioInputCombo")->currentData().toString(),
             QString("usb-mic-unplugged"));
    setControlState(&dialog, "tuneStepSpin", 250);
    pressSave(&dialog);
    QCOMPARE(statusText(&dialog), QString("Settings saved"));
    // An unrelated Save writes the absent devices back unchanged instead of replacing them with a
    // present device or an empty value.
    QCOMPARE(fixture.fileJson().value("audio_input").toString(), QString("usb-mic-unplugged"));
    QCOMPARE(fixture.fileJson().value("audio_output").toString(), QString("usb-speakers-unplugged"));
    QCOMPARE(fixture.fileJson().value("tune_step_hz").toInt(), 250);
}

void TestSettingsDialog::fieldValueSavedElsewhereSurvivesAFlagChange()
{
    SettingsFixture fixture;
    SettingsDialog dialog(fixture.settings, fixture.hooks());
    fixture.settings.setProfileFieldValue("QTHLOC", "KO85");
    fixture.settings.save();

    auto *table = dialog.findChild<QTableWidget *>("fieldsTable");
    // Column 4 holds the auto-answer flag of row 0. Only that flag is changed, so the QTHLOC value
    // saved after the dialog was built must survive the Save.
    auto *box = qobject_cast<QCheckBox *>(table->cellWidget(0, 4));
    box->setChecked(!box->isChecked());
    pressSave(&dialog);
    fixture.settings.load();
    QCOMPARE(fixture.settings.profileFieldValue("QTHLOC"), QString("KO85"));
    QCOMPARE(fixture.settings.profileFields().at(0).autoAnswer, box->isChecked());
}

void TestSettingsDialog::operatorsOwnChangeWinsOverTheValueSavedElsewhere()
{
    SettingsFixture fixture;
    SettingsDialog dialog(fixture.settings, fixture.hooks());
    fixture.settings.setCallsign("R1XYZ");
    fixture.settings.save();
    // The operator's own edit to the callsign overrides the value saved elsewhere after the dialog
    // was built.
    setControlState(&dialog, "callsignEdit", "UA3ABC");
    pressSave(&dialog);
    QCOMPARE(fixture.fileJson().value("callsign").toString(), QString("UA3ABC"));
}

void TestSettingsDialog::cancelShowsTheFileAgain()
{
    SettingsFixture fixture;
    SettingsDialog dialog(fixture.settings, fixture.hooks());
    setControlState(&dialog, "tuneStepSpin", 42);
    setControlState(&dialog, "phyFecCombo", 0);
    setControlState(&dialog, "corrPolicyCombo", 2);
    // Saved elsewhere meanwhile, and shown after Cancel.
    fixture.settings.setCallsign("R1XYZ");
    fixture.settings.save();
    // Cancel reloads the file. Defaults come back (tune step 500, FEC index 4, policy index 0),
    // together with the callsign saved meanwhile.
    pressCancel(&dialog);
    QCOMPARE(controlState(&dialog, "tuneStepSpin").toInt(), 500);
    QCOMPARE(controlState(&dialog, "phyFecCombo").toInt(), 4);
    QCOMPARE(controlState(&dialog, "corrPolicyCombo").toInt(), 0);
    QCOMPARE(controlState(&dialog, "callsignEdit").toString(), QString("R1XYZ"));
    QCOMPARE(statusText(&dialog), QString("Changes reverted"));
}

// A settings file damaged while the program runs: Cancel takes nothing from it, so the station
// goes on with what it had, and the operator reads why the edits only went back to that.
void TestSettingsDialog::cancelOnAnUnreadableFileKeepsTheSettingsInUse()
{
    SettingsFixture fixture;
    fixture.settings.setCallsign("R1XYZ");
    // The serial port is set and saved so that the in-memory settings hold more than defaults
    // before the file is damaged.
    fixture.settings.setCatSerial("/dev/ttyUSB7", 9600, "RTS");
    QVERIFY(fixture.settings.save());
    const QJsonObject memoryBefore = SettingsKeys::write(fixture.settings);
    SettingsDialog dialog(fixture.settings, fixture.hooks());
    setControlState(&dialog, "tuneStepSpin", 42);

    // Bytes the settings loader cannot read, as the expected warning and status text show.
    const QByteArray damaged = QByteArray("MOVRAENC1") + QByteArray(80, '\x11');
    QFile file(settingsFilePath());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(damaged), damaged.size());
    file.close();
    // The loader's warning is expected. QtTest fails the slot if that warning never appears.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^secure_config: "));
    pressCancel(&dialog);

    // Memory is unchanged and the controls show the values in use, default tune step and all. The
    // damaged file is left exactly as written.
    QCOMPARE(SettingsKeys::write(fixture.settings), memoryBefore);
    QCOMPARE(controlState(&dialog, "tuneStepSpin").toInt(), 500);
    QCOMPARE(controlState(&dialog, "callsignEdit").toString(), QString("R1XYZ"));
    QCOMPARE(statusText(&dialog),
             QString("The settings file could not be read; the settings in use are kept"));
    QCOMPARE(fixture.fileBytes(), damaged);
}

void TestSettingsDialog::statusTextClearsAndASecondOneStartsAfresh()
{
    SettingsFixture fixture;
    SettingsDialog dialog(fixture.settings, fixture.hooks());
    // A 200 ms clear interval keeps the wait short. The Cancel text replaces the Save text and
    // must itself clear within the 10 s limit.
    dialog.setStatusClearInterval(200);
    pressSave(&dialog);
    QCOMPARE(statusText(&dialog), QString("Settings saved"));
    pressCancel(&dialog);
    QCOMPARE(statusText(&dialog), QString("Changes reverted"));
    QTRY_VERIFY_WITH_TIMEOUT(statusText(&dialog).isEmpty(), 10000);
    // A refusal stays until the next status text.
    setControlState(&dialog, "callsignEdit", "ab");
    pressSave(&dialog);
    // Twice the clear interval passes, and the refusal message must still be there.
    QTest::qWait(400);
    QVERIFY(!statusText(&dialog).isEmpty());
}

void TestSettingsDialog::serverTabHiddenUntilAsked()
{
    SettingsFixture fixture;
    SettingsDialog dialog(fixture.settings, fixture.hooks());
    auto *tabs = dialog.findChild<QTabWidget *>();
    // Ten tabs in a fixed order, with the Server tab last at index 9 and hidden until the dialog
    // is told to show it.
    QCOMPARE(tabs->count(), 10);
    const QStringList titles = {"General", "Radio", "Session", "Fields", "Correspondents",
                                "Audio", "CAT", "TCI", "Automation", "Server"};
    for (int i = 0; i < tabs->count(); ++i)
        QCOMPARE(tabs->tabText(i), titles.at(i));
    QVERIFY(!tabs->isTabVisible(9));
    dialog.setServerTabVisible(true);
    QVERIFY(tabs->isTabVisible(9));
    dialog.setServerTabVisible(false);
    QVERIFY(!tabs->isTabVisible(9));
}

void TestSettingsDialog::pageSignalsReachTheDialog()
{
    SettingsFixture fixture;
    SettingsDialog dialog(fixture.settings, fixture.hooks());
    SignallingPage page;
    // Two of the page's three signals have a match on the dialog. The extra signal is skipped.
    QCOMPARE(forwardMatchingSignals(&page, SettingsPage::staticMetaObject, &dialog), 2);
    QSignalSpy stop(&dialog, &SettingsDialog::toneTestStopRequested);
    QSignalSpy login(&dialog, &SettingsDialog::srvLoginRequested);
    emit page.toneTestStopRequested();
    emit page.srvLoginRequested("UA3ABC", "secret");
    QCOMPARE(stop.count(), 1);
    QCOMPARE(login.count(), 1);
    // Arguments pass through the forwarding unchanged. The second argument is the password.
    QCOMPARE(login.at(0).at(1).toString(), QString("secret"));
}

MOVRA_WIDGET_TEST_MAIN(TestSettingsDialog)
#include "test_settings_dialog.moc"
