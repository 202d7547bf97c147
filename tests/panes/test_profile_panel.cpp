// The station's own profile card: per-key cleaning and checks, what happens on leaving a field
// (the locator may not vanish while signed in), policy cycling, the callsign mark, and Save.
#include "app_settings.h"
#include "monospace_font.h"
#include "profile_field_rules.h"
#include "profile_panel.h"
#include "scripted_prompts.h"
#include "widget_test_main.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {

QLineEdit *fieldEdit(QWidget *panel, const QString &key)
{
    // Returns nullptr when the panel made no edit for the key; later tests rely on that to tell
    // hidden fields from shown ones.
    return widget_test::find<QLineEdit>(panel, QStringLiteral("field_") + key);
}

QString fieldValue(const AppSettings &settings, const QString &key)
{
    // Reads the stored value, not the edit, so a test can tell what Save wrote from what is only
    // typed.
    return settings.profileFieldValue(key);
}

// Shows every field of the list on the sender card.
void showAllFields(AppSettings &settings)
{
    // Works on a copy of the list and writes each changed field back by its index.
    QList<ProfileField> fields = settings.profileFields();
    for (int i = 0; i < fields.size(); ++i) {
        fields[i].toSender = true;
        settings.setProfileField(i, fields[i]);
    }
}

void typeInto(QLineEdit *edit, const QString &text)
{
    // keyClicks inserts at the edit's current cursor, which a test may have moved before calling
    // this.
    edit->setFocus();
    QTest::keyClicks(edit, text);
}

// A key of the Russian layout: the key code of the Latin key, the Cyrillic letter as text.
void typeRussianKey(QWidget *widget, Qt::Key key, const QString &letter)
{
    // Press and release are sent straight to the widget, so the panel sees both the key code and
    // the text and must choose between them.
    widget->setFocus();
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, letter);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, letter);
    QApplication::sendEvent(widget, &release);
}

void leave(QLineEdit *edit)
{
    // Return makes QLineEdit emit editingFinished, which stands for leaving the field without
    // moving focus elsewhere.
    QTest::keyClick(edit, Qt::Key_Return);
}

// Presses Backspace until the edit is empty, at most twice its length.
void eraseAll(QLineEdit *edit)
{
    edit->setFocus();
    // The cursor goes to the end without a selection, so each Backspace removes the last
    // character.
    edit->end(false);
    // The limit of twice the length ends the loop even if the panel's cleaning keeps the text from
    // emptying; "KO85" gets at most eight presses.
    for (int presses = 2 * int(edit->text().size()); presses > 0 && !edit->text().isEmpty();
         --presses)
        QTest::keyClick(edit, Qt::Key_Backspace);
}

} // namespace

class TestProfilePanel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_dataRoot.isValid());
        // XDG_DATA_HOME is pointed inside the temporary directory, which lives as long as the test
        // object; these values are set before any test builds an AppSettings.
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_dataRoot.filePath(QStringLiteral("data"))));
        qputenv("USERNAME", "profile-panel-test");
        QCoreApplication::setOrganizationName(QStringLiteral("MOVRA"));
        QCoreApplication::setApplicationName(QStringLiteral("movra-app"));
    }

    void cleaningAndChecksPerKey_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("cleaned");
        QTest::addColumn<bool>("valid");
        // Emptiness is judged per key: QTHLOC "1" cleans to empty and is invalid, while ITUZ "x"
        // cleans to empty and is valid.
        QTest::newRow("locator upper-cased") << "QTHLOC" << "ko85ts" << "KO85TS" << true;
        // The Cyrillic letters sit on the K and O keys of the Russian layout, so they clean to KO.
        QTest::newRow("locator from Russian keys") << "QTHLOC" << "лщ85" << "KO85" << true;
        QTest::newRow("locator leading digit dropped") << "QTHLOC" << "1" << "" << false;
        QTest::newRow("locator pasted, cut at 10") << "QTHLOC" << "Ko85tS12aB99" << "KO85TS12AB"
                                                   << true;
        QTest::newRow("locator unfinished") << "QTHLOC" << "KO8" << "KO8" << false;
        // Cleaning upper-cases the hemispheres and, after a complete latitude, puts in the space
        // before the longitude, so "55.75N" becomes "55.75N " and is still invalid.
        QTest::newRow("coordinates") << "COORD" << "55.75n 37.61e" << "55.75N 37.61E" << true;
        QTest::newRow("coordinates without longitude") << "COORD" << "55.75N" << "55.75N "
                                                       << false;
        QTest::newRow("latitude beyond 90") << "COORD" << "95N 10E" << "95N 10E" << false;
        // Altitude keeps at most four whole digits and one decimal: "12345" loses its fifth digit,
        // "1234.56" its second decimal.
        QTest::newRow("altitude one decimal") << "ALT" << "1234.56" << "1234.5" << true;
        QTest::newRow("altitude four digits") << "ALT" << "12345" << "1234" << true;
        QTest::newRow("power two decimals") << "PWR" << "100.255" << "100.25" << true;
        QTest::newRow("power letters dropped") << "PWR" << "5w" << "5" << true;
        QTest::newRow("age digits only") << "AGE" << "1a2b3" << "12" << true;
        QTest::newRow("CQ zone two digits") << "CQZ" << "123" << "12" << true;
        QTest::newRow("ITU zone") << "ITUZ" << "x" << "" << true;
        // The region's dash comes only once a digit follows the letters: "mo01" gives "MO-01",
        // while "mo" stays "MO" and invalid.
        QTest::newRow("region") << "RDA" << "mo01" << "MO-01" << true;
        QTest::newRow("region unfinished") << "RDA" << "m" << "M" << false;
        QTest::newRow("region dash comes with a digit") << "RDA" << "mo" << "MO" << false;
        QTest::newRow("free text cut at 32") << "NAME" << QString(40, 'a') << QString(32, 'a')
                                             << true;
    }

    void cleaningAndChecksPerKey()
    {
        QFETCH(QString, key);
        QFETCH(QString, typed);
        QFETCH(QString, cleaned);
        QFETCH(bool, valid);
        QCOMPARE(ProfilePanel::sanitizeFieldValue(key, typed), cleaned);
        // Validity is asked of the cleaned text, the form the edit would actually hold.
        QCOMPARE(ProfilePanel::isFieldValueValid(key, cleaned), valid);
    }

    void leavingAField_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("valid text kept") << "QTHLOC" << "KO85" << true << "keep";
        QTest::newRow("unfinished text restored") << "COORD" << "55.7N" << false << "restore";
        QTest::newRow("last valid text kept") << "RDA" << "MO-01" << false << "keep";
        // Text of spaces only counts as emptied, so the field is cleared rather than restored.
        QTest::newRow("emptied field cleared") << "RDA" << "  " << false << "clear";
        QTest::newRow("locator emptied signed out") << "QTHLOC" << "" << false << "clear";
        QTest::newRow("locator emptied signed in") << "QTHLOC" << "" << true << "warn";
    }

    void leavingAField()
    {
        QFETCH(QString, key);
        QFETCH(QString, text);
        QFETCH(bool, signedIn);
        QFETCH(QString, outcome);
        // Every row passes "MO-01" as the earlier value; the outcome is named by the first flag
        // set in the order warn, restore, clear, keep.
        const FinishedFieldEdit got = finishProfileFieldEdit(key, text, "MO-01", signedIn);
        const QString name = got.warnLocatorRequired ? "warn"
            : got.restore                            ? "restore"
            : got.clear                              ? "clear"
            : got.keep                               ? "keep"
                                                     : "none";
        QCOMPARE(name, outcome);
        // A warning also restores the old text, so restore must be set for both "restore" and
        // "warn" and for no other outcome.
        QCOMPARE(got.restore, outcome == "restore" || outcome == "warn");
    }

    void typedTextIsCleanedAtOnceWithTheCursorKept()
    {
        AppSettings settings;
        ProfilePanel panel(settings);
        panel.show();
        QLineEdit *locator = fieldEdit(&panel, "QTHLOC");
        typeInto(locator, "ko");
        QCOMPARE(locator->text(), QStringLiteral("KO"));
        typeInto(locator, "85");
        locator->setCursorPosition(2);
        // The cursor is set to 2 first, so "x" would be the third character of the locator.
        typeInto(locator, "x"); // no letter fits the third place: dropped, cursor stays
        QCOMPARE(locator->text(), QStringLiteral("KO85"));
        QCOMPARE(locator->cursorPosition(), 2);
        QLineEdit *region = fieldEdit(&panel, "RDA");
        typeInto(region, "mo0"); // the dash comes in before the digit: the cursor stays behind it
        QCOMPARE(region->text(), QStringLiteral("MO-0"));
        QCOMPARE(region->cursorPosition(), 4);

        QLineEdit *callsign = widget_test::find<QLineEdit>(&panel, "callsignEdit");
        typeInto(callsign, "r1ab");
        callsign->setCursorPosition(2);
        // With "R1AB" and the cursor at 2, the key's code inserts A, giving "R1AAB" and a cursor
        // at 3; the Cyrillic text of the event is not used.
        typeRussianKey(callsign, Qt::Key_A, "ф");
        QCOMPARE(callsign->text(), QStringLiteral("R1AAB"));
        QCOMPARE(callsign->cursorPosition(), 3);
    }

    void unfinishedValueIsRestoredSilently()
    {
        ScriptedPrompts prompts;
        AppSettings settings;
        // COORD has no edit unless shown, so every field is put on the sender card first.
        showAllFields(settings);
        settings.setProfileFieldValue("COORD", "55.75N 37.61E");
        ProfilePanel panel(settings);
        panel.show();
        QLineEdit *coord = fieldEdit(&panel, "COORD");
        coord->setFocus();
        coord->end(false);
        // Three Backspaces turn "55.75N 37.61E" into "55.75N 37.", an unfinished value that
        // leaving must undo.
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(coord, Qt::Key_Backspace);
        leave(coord);
        QCOMPARE(coord->text(), QStringLiteral("55.75N 37.61E"));
        // No message box may come up for a restore.
        QVERIFY(prompts.boxes.isEmpty());
    }

    void locatorCannotVanishWhileSignedIn()
    {
        ScriptedPrompts prompts;
        AppSettings settings;
        settings.setProfileFieldValue("QTHLOC", "KO85");
        // A server token makes the panel count as signed in; the writer returning true keeps Save
        // from touching the file.
        settings.setSrvToken("token");
        ProfilePanel panel(settings);
        panel.setSettingsWriter([](const AppSettings &) { return true; });
        panel.show();
        QLineEdit *locator = fieldEdit(&panel, "QTHLOC");
        eraseAll(locator);
        leave(locator);
        QCOMPARE(locator->text(), QStringLiteral("KO85"));
        QCOMPARE(prompts.boxes.size(), 1);
        // The single box is the locator warning, and the edit is back to "KO85".
        QCOMPARE(prompts.boxes.at(0).title, QStringLiteral("QTHLOC required"));
        QCOMPARE(prompts.boxes.at(0).icon, QMessageBox::Warning);

        // With the token gone the same erase and leave clear the locator, and Save stores it empty
        // without a second box.
        settings.setSrvToken(QString());
        eraseAll(locator);
        leave(locator);
        QVERIFY(locator->text().isEmpty());
        panel.save();
        QVERIFY(fieldValue(settings, "QTHLOC").isEmpty());
        QCOMPARE(prompts.boxes.size(), 1);
    }

    void emptyingAnyOtherFieldClearsIt()
    {
        AppSettings settings;
        settings.setProfileFieldValue("RDA", "MO-01");
        ProfilePanel panel(settings);
        panel.setSettingsWriter([](const AppSettings &) { return true; });
        panel.show();
        QLineEdit *region = fieldEdit(&panel, "RDA");
        eraseAll(region);
        // The edit empties under Backspace alone, dash included, before the field is left.
        QCOMPARE(region->text(), QString());
        leave(region);
        panel.save();
        QVERIFY(fieldValue(settings, "RDA").isEmpty());
    }

    void policyCyclesAndWaitsForSave()
    {
        AppSettings settings;
        ProfilePanel panel(settings);
        panel.setSettingsWriter([](const AppSettings &) { return true; });
        auto *policy = widget_test::find<QPushButton>(&panel, "policy_RDA");
        // The button cycles "on request", "always", "never" and back, a cycle of three.
        QCOMPARE(policy->text(), QStringLiteral("on request"));
        QTest::mouseClick(policy, Qt::LeftButton);
        QCOMPARE(policy->text(), QStringLiteral("always"));
        QTest::mouseClick(policy, Qt::LeftButton);
        QCOMPARE(policy->text(), QStringLiteral("never"));
        // Index 3 is read as RDA's entry; clicks change only the button until Save stores the
        // policy.
        QCOMPARE(settings.profileFields().at(3).policy, FieldPolicyOnRequest);
        panel.save();
        QCOMPARE(settings.profileFields().at(3).policy, FieldPolicyNever);
        QTest::mouseClick(policy, Qt::LeftButton);
        QCOMPARE(policy->text(), QStringLiteral("on request"));
        // A value outside the three known policies is returned unchanged.
        QCOMPARE(nextFieldPolicy(7), FieldPolicy(7));
    }

    void saveWritesOnceAndTellsTheCallsignChange()
    {
        AppSettings settings;
        settings.setCallsign("R1ABC");
        ProfilePanel panel(settings);
        int writes = 0;
        panel.setSettingsWriter([&writes](const AppSettings &) { ++writes; return true; });
        QSignalSpy callsignSpy(&panel, &ProfilePanel::callsignChanged);
        QSignalSpy savedSpy(&panel, &ProfilePanel::profileSaved);
        panel.show();

        // A Save with nothing changed still writes once and announces the profile, but not a
        // callsign change.
        panel.save();
        QCOMPARE(writes, 1);
        QCOMPARE(callsignSpy.count(), 0);
        QCOMPARE(savedSpy.count(), 1);

        QLineEdit *callsign = widget_test::find<QLineEdit>(&panel, "callsignEdit");
        // "/p" is appended to "R1ABC" and upper-cased, giving "R1ABC/P".
        typeInto(callsign, "/p");
        typeInto(fieldEdit(&panel, "PWR"), "50");
        panel.save();
        QCOMPARE(writes, 2);
        QCOMPARE(callsignSpy.count(), 1);
        QCOMPARE(callsignSpy.at(0).at(0).toString(), QStringLiteral("R1ABC/P"));
        QCOMPARE(settings.callsign(), QStringLiteral("R1ABC/P"));
        QCOMPARE(fieldValue(settings, "PWR"), QStringLiteral("50"));
        QCOMPARE(savedSpy.count(), 2);
    }

    // A profile that did not reach the file is not announced: the program goes on with the
    // saved one, the card keeps the edits, and the next Save that writes tells everyone.
    void failedWriteTellsTheOperatorAndNobodyElse()
    {
        ScriptedPrompts prompts;
        AppSettings settings;
        settings.setCallsign("R1ABC");
        settings.setProfileFieldValue("PWR", "10");
        ProfilePanel panel(settings);
        bool writable = false;
        // The writer returns writable through a reference, so flipping it between saves turns
        // failure into success.
        panel.setSettingsWriter([&writable](const AppSettings &) { return writable; });
        QSignalSpy callsignSpy(&panel, &ProfilePanel::callsignChanged);
        QSignalSpy savedSpy(&panel, &ProfilePanel::profileSaved);
        panel.show();
        QLineEdit *callsign = widget_test::find<QLineEdit>(&panel, "callsignEdit");
        typeInto(callsign, "/p");
        QLineEdit *power = fieldEdit(&panel, "PWR");
        eraseAll(power);
        typeInto(power, "50");

        panel.save();
        QCOMPARE(callsignSpy.count(), 0);
        QCOMPARE(savedSpy.count(), 0);
        // The failed Save leaves settings at their old values; the edits stay only in the card.
        QCOMPARE(settings.callsign(), QStringLiteral("R1ABC"));
        QCOMPARE(fieldValue(settings, "PWR"), QStringLiteral("10"));
        QCOMPARE(prompts.boxes.size(), 1);
        QCOMPARE(prompts.boxes.at(0).icon, QMessageBox::Warning);
        QCOMPARE(prompts.boxes.at(0).title, QStringLiteral("Profile NOT saved"));
        QCOMPARE(callsign->text(), QStringLiteral("R1ABC/P"));
        QCOMPARE(power->text(), QStringLiteral("50"));

        writable = true;
        panel.save();
        QCOMPARE(callsignSpy.count(), 1);
        QCOMPARE(savedSpy.count(), 1);
        QCOMPARE(settings.callsign(), QStringLiteral("R1ABC/P"));
        QCOMPARE(fieldValue(settings, "PWR"), QStringLiteral("50"));
        // The successful Save adds no box, so the box count is still one.
        QCOMPARE(prompts.boxes.size(), 1);
    }

    void shortCallsignIsMarkedAndSaveKeepsTheLastValid()
    {
        AppSettings settings;
        settings.setCallsign("UA1");
        ProfilePanel panel(settings);
        panel.setSettingsWriter([](const AppSettings &) { return true; });
        QSignalSpy callsignSpy(&panel, &ProfilePanel::callsignChanged);
        panel.show();
        QLineEdit *callsign = widget_test::find<QLineEdit>(&panel, "callsignEdit");
        QVERIFY(!callsign->property("danger").toBool());
        typeInto(callsign, "B");
        callsign->end(false);
        QTest::keyClick(callsign, Qt::Key_Backspace);
        QTest::keyClick(callsign, Qt::Key_Backspace);
        // "UA1" becomes "UA1B", then two Backspaces leave "UA", which the panel marks with the
        // danger property.
        QCOMPARE(callsign->text(), QStringLiteral("UA"));
        QVERIFY(callsign->property("danger").toBool());
        panel.save();
        // Save keeps the last valid callsign "UA1" and announces no change.
        QCOMPARE(settings.callsign(), QStringLiteral("UA1"));
        QCOMPARE(callsignSpy.count(), 0);
    }

    void saveWritesTheSettingsFile()
    {
        AppSettings settings;
        ProfilePanel panel(settings);
        panel.show();
        // No writer is set here, so Save goes through the panel's own writing, and a fresh
        // AppSettings loads the cleaned values back.
        typeInto(widget_test::find<QLineEdit>(&panel, "callsignEdit"), "r2def");
        typeInto(fieldEdit(&panel, "QTHLOC"), "lo02");
        panel.save();
        AppSettings reread;
        reread.load();
        QCOMPARE(reread.callsign(), QStringLiteral("R2DEF"));
        QCOMPARE(fieldValue(reread, "QTHLOC"), QStringLiteral("LO02"));
    }

    void verIsReadOnlyAndUnitsStandBesideTheirEdits()
    {
        AppSettings settings;
        showAllFields(settings);
        ProfilePanel panel(settings);
        QVERIFY(fieldEdit(&panel, "VER")->isReadOnly());
        QVERIFY(!fieldEdit(&panel, "QTH")->isReadOnly());
        // SNR gets no edit even with every field shown.
        QVERIFY(fieldEdit(&panel, "SNR") == nullptr);
        for (const auto &[key, unit] : {std::pair{"ALT", "m"}, std::pair{"PWR", "W"}}) {
            const QList<QLabel *> labels =
                fieldEdit(&panel, key)->parentWidget()->findChildren<QLabel *>();
            QCOMPARE(labels.size(), 1);
            QCOMPARE(labels.at(0)->text(), QString(unit));
        }
    }

    void valueSetForAHiddenFieldSurvivesSave()
    {
        AppSettings settings;
        ProfilePanel panel(settings);
        panel.setSettingsWriter([](const AppSettings &) { return true; });
        // COORD is hidden by default, so it has no edit, yet a value set for it is still kept and
        // saved.
        QVERIFY(fieldEdit(&panel, "COORD") == nullptr);
        panel.setFieldValue("COORD", "55.75N 37.61E");
        panel.setFieldValue("QTHLOC", "KO85");
        QCOMPARE(fieldEdit(&panel, "QTHLOC")->text(), QStringLiteral("KO85"));
        panel.save();
        QCOMPARE(fieldValue(settings, "COORD"), QStringLiteral("55.75N 37.61E"));
        QCOMPARE(fieldValue(settings, "QTHLOC"), QStringLiteral("KO85"));
    }

    void rebuildDropsUnsavedEdits()
    {
        AppSettings settings;
        ProfilePanel panel(settings);
        panel.show();
        typeInto(fieldEdit(&panel, "QTH"), "Moscow");
        // rebuild builds the edits again from settings, dropping the typed "Moscow", so the Save
        // after it writes nothing for QTH.
        panel.rebuild();
        QVERIFY(fieldEdit(&panel, "QTH")->text().isEmpty());
        panel.setSettingsWriter([](const AppSettings &) { return true; });
        panel.save();
        QVERIFY(fieldValue(settings, "QTH").isEmpty());
    }

    void monospaceFontKeepsTheBaseFont()
    {
        QFont base(QStringLiteral("Sans"), 13);
        base.setBold(true);
        // An empty family falls back to "monospace" and keeps the base font's size and boldness; a
        // named family is used as given.
        const QFont fallback = monospaceFontWithFamily(base, QString());
        QCOMPARE(fallback.family(), QStringLiteral("monospace"));
        QCOMPARE(fallback.pointSize(), 13);
        QVERIFY(fallback.bold());
        QCOMPARE(monospaceFontWithFamily(base, "Mono X").family(), QStringLiteral("Mono X"));
    }

private:
    QTemporaryDir m_dataRoot;
};

MOVRA_WIDGET_TEST_MAIN(TestProfilePanel)
#include "test_profile_panel.moc"
