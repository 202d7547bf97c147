// The Server page: the account form's state table, the nickname input rule, the account
// requests, the publishing filters through the settings file and the QTHLOC warning.
#include "app_settings.h"
#include "scripted_prompts.h"
#include "server_page.h"
#include "server_page_rules.h"
#include "settings_dialog.h"
#include "settings_keys.h"
#include "support_page_round_trip.h"
#include "support_settings_fixture.h"
#include "widget_test_main.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

using widget_test::find;

// QtTest runs these private slots in declaration order, with initTestCase first, and feeds each
// _data table row by row to the slot of the same name. Most slots build their own AppSettings and
// ServerPage, so their state is separate. Only roundTripThroughFile and
// dialogForwardsToAndFromThePage use the shared fixture and its settings file.
class TestServerPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void formRule_data();
    void formRule();
    void publishWarningRule_data();
    void publishWarningRule();
    void loggedOutFormFollowsInput();
    void nicknameNormalisedWhileTyping();
    void registrationRequests();
    void loggedInForm();
    void changeNickname();
    void publishToggleWarns();
    void reloadWarnsForStoredPublishing();
    void roundTripThroughFile();
    void unknownAddressingFallsBack();
    void dialogForwardsToAndFromThePage();

private:
    // Replaces a named line edit's text by simulated key presses instead of setText. The page then
    // handles each character the way it handles typing, including the nickname filter and the
    // per-keystroke form update.
    void typeInto(ServerPage &page, const char *name, const QString &text);

    // One settings file and live AppSettings shared by every slot that uses them.
    // roundTripThroughFile reads the file back through it, and dialogForwardsToAndFromThePage
    // builds a whole dialog over its settings.
    SettingsFixture m_fixture;
};

void TestServerPage::initTestCase()
{
    // Precondition for the file comparisons further down: the fixture has already written a
    // settings file with some JSON content.
    QVERIFY(!m_fixture.fileJson().isEmpty());
}

void TestServerPage::typeInto(ServerPage &page, const char *name, const QString &text)
{
    auto *edit = find<QLineEdit>(&page, QLatin1String(name));
    // Clearing first means the keystrokes replace the old text rather than add to it.
    edit->clear();
    QTest::keyClicks(edit, text);
}

void TestServerPage::formRule_data()
{
    QTest::addColumn<bool>("loggedIn");
    QTest::addColumn<bool>("registration");
    QTest::addColumn<QString>("nick");
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("pass");
    QTest::addColumn<QString>("pass2");
    // shown registration rows, mode switch, nick/email/pass2 marks, login, register
    QTest::addColumn<QString>("expected");
    // "-S---L-" reads as: registration rows hidden, mode switch on, nothing marked, only login
    // enabled. The next row differs only by a password of 7 characters instead of 8, which turns
    // login off without marking anything.
    QTest::newRow("login ok") << false << false << "R1ABC" << "" << "12345678" << "" << "-S---L-";
    QTest::newRow("login short pass") << false << false << "R1ABC" << "" << "1234567" << "" << "-S-----";
    // Eight spaces count as an 8-character password. Length alone decides here, with no trimming.
    QTest::newRow("login spaces count") << false << false << "R1ABC" << "" << "        " << "" << "-S---L-";
    // An empty nickname blocks login but is not marked. A 3-character one in the next row is
    // marked, and so is one that mixes Latin and Cyrillic letters.
    QTest::newRow("login empty nick") << false << false << "" << "" << "12345678" << "" << "-S-----";
    QTest::newRow("login short nick") << false << false << "abc" << "" << "12345678" << "" << "-SN----";
    QTest::newRow("login mixed scripts") << false << false << "abcЖ" << "" << "12345678" << "" << "-SN----";
    // In login mode the e-mail and confirmation fields are not looked at, even when both hold
    // invalid text.
    QTest::newRow("login ignores email") << false << false << "R1ABC" << "bad" << "12345678" << "x" << "-S---L-";
    QTest::newRow("reg ok") << false << true << "Ivan1" << "a@b.c" << "12345678" << "12345678" << "RS----G";
    // The confirmation differs from the password by one character, so it is marked and
    // registration stays off. An empty confirmation in the next row blocks without a mark, like an
    // empty nickname.
    QTest::newRow("reg confirm differs") << false << true << "Ivan1" << "a@b.c" << "12345678" << "1234567" << "RS--P--";
    QTest::newRow("reg confirm empty") << false << true << "Ivan1" << "a@b.c" << "12345678" << "" << "RS-----";
    // "a@b" is marked as a bad address, while an empty e-mail in the next row only blocks
    // registration.
    QTest::newRow("reg bad email") << false << true << "Ivan1" << "a@b" << "12345678" << "12345678" << "RS-E---";
    QTest::newRow("reg empty email") << false << true << "Ivan1" << "" << "12345678" << "12345678" << "RS-----";
    // An all-Cyrillic nickname passes the rule, unlike the mixed-script one above.
    QTest::newRow("reg cyrillic") << false << true << "Иван" << "a@b.c" << "12345678" << "12345678" << "RS----G";
    // Signed in: every flag is off, the mode switch included, whatever the fields hold.
    QTest::newRow("logged in") << true << false << "R1ABC" << "" << "************" << "************" << "-------";
    // Signed in and left in registration mode: the rows stay hidden and the e-mail is not checked.
    // The short nickname is still marked, because the nickname can be changed while signed in.
    QTest::newRow("logged in, reg mode") << true << true << "ab" << "bad" << "************" << "x" << "--N----";
}

void TestServerPage::formRule()
{
    QFETCH(bool, loggedIn);
    QFETCH(bool, registration);
    QFETCH(QString, nick);
    QFETCH(QString, email);
    QFETCH(QString, pass);
    QFETCH(QString, pass2);
    // Calls the pure rule directly, with no widgets. The aggregate takes the fields in the same
    // order as the table's columns.
    const ServerFormState s = serverFormRule({loggedIn, registration, nick, email, pass, pass2});
    // Builds the string in the same order as the expected column, so one QTEST checks all seven
    // flags and a failure prints both strings side by side.
    const QString got = QString(s.showRegistration ? "R" : "-") + (s.modeSwitchEnabled ? "S" : "-")
                        + (s.nickDanger ? "N" : "-") + (s.emailDanger ? "E" : "-")
                        + (s.pass2Danger ? "P" : "-") + (s.loginEnabled ? "L" : "-")
                        + (s.registerEnabled ? "G" : "-");
    QTEST(got, "expected");
}

void TestServerPage::publishWarningRule_data()
{
    QTest::addColumn<bool>("visible");
    QTest::addColumn<bool>("on");
    QTest::addColumn<QString>("token");
    QTest::addColumn<QString>("qthloc");
    QTest::addColumn<bool>("warn");
    // The warning is raised only when all four hold: the tab is visible, publishing is on, a token
    // is present and the locator is blank. Each of the last four rows breaks one condition.
    QTest::newRow("all hold") << true << true << "t" << "" << true;
    // Whitespace counts as a blank locator: three spaces still warn.
    QTest::newRow("blank locator") << true << true << "t" << "   " << true;
    QTest::newRow("locator set") << true << true << "t" << "KO85" << false;
    QTest::newRow("tab hidden") << false << true << "t" << "" << false;
    QTest::newRow("not signed in") << true << true << "" << "" << false;
    QTest::newRow("turned off") << true << false << "t" << "" << false;
}

void TestServerPage::publishWarningRule()
{
    QFETCH(bool, visible);
    QFETCH(bool, on);
    QFETCH(QString, token);
    QFETCH(QString, qthloc);
    QTEST(publishNeedsQthloc(visible, on, token, qthloc), "warn");
}

// A fresh AppSettings has no token, so the page starts signed out in login mode.
void TestServerPage::loggedOutFormFollowsInput()
{
    AppSettings live;
    ServerPage page(live);
    // The page must be shown, because isVisible() is false for every child of a hidden window and
    // the row checks would then prove nothing.
    page.show();
    auto *login = find<QPushButton>(&page, "srvLoginBtn");
    QVERIFY(!find<QLineEdit>(&page, "srvEmail")->isVisible());
    QVERIFY(find<QPushButton>(&page, "srvLoginMode")->isChecked());
    typeInto(page, "srvNick", QStringLiteral("R1ABC"));
    // Seven characters leave login off. The single extra key press that follows makes eight and
    // turns it on, which shows the form is re-evaluated on every keystroke.
    typeInto(page, "srvPass", QStringLiteral("1234567"));
    QVERIFY(!login->isEnabled());
    QTest::keyClick(find<QLineEdit>(&page, "srvPass"), Qt::Key_8);
    QVERIFY(login->isEnabled());
    // Logout and nickname change stay off while signed out, even with a valid form.
    QVERIFY(!find<QPushButton>(&page, "srvLogoutBtn")->isEnabled());
    QVERIFY(!find<QPushButton>(&page, "srvChangeNickBtn")->isEnabled());

    QSignalSpy loginSpy(&page, &ServerPage::srvLoginRequested);
    QTest::mouseClick(login, Qt::LeftButton);
    QCOMPARE(loginSpy.size(), 1);
    // The signal carries the nickname and then the password, exactly as typed.
    QCOMPARE(loginSpy.at(0), (QVariantList{"R1ABC", "12345678"}));

    typeInto(page, "srvNick", QStringLiteral("ab"));
    // A 2-character nickname gets the danger property. Emptying the field takes it away again,
    // matching the "login empty nick" row of the rule.
    QVERIFY(find<QLineEdit>(&page, "srvNick")->property("danger").toBool());
    typeInto(page, "srvNick", QString());
    QVERIFY(!find<QLineEdit>(&page, "srvNick")->property("danger").toBool());
}

// The nickname field drops spaces, '_' and '-' as they are typed and caps the length. The cursor
// position is checked too, so the filtering must not make the caret jump.
void TestServerPage::nicknameNormalisedWhileTyping()
{
    AppSettings live;
    ServerPage page(live);
    page.show();
    auto *nick = find<QLineEdit>(&page, "srvNick");
    QTest::keyClicks(nick, QStringLiteral("ab c_d-e"));
    // "ab c_d-e" keeps five characters, "abcde", and the cursor sits after the last one.
    QCOMPARE(nick->text(), QStringLiteral("abcde"));
    QCOMPARE(nick->cursorPosition(), 5);
    nick->setCursorPosition(2);
    // A space typed at position 2 leaves the text unchanged, and the test expects the cursor at 3
    // afterwards.
    QTest::keyClick(nick, Qt::Key_Space);
    QCOMPARE(nick->text(), QStringLiteral("abcde"));
    QCOMPARE(nick->cursorPosition(), 3);
    // setText bypasses the key path. The 32 characters are placed directly, then one more typed
    // key must be refused, so 32 is the cap.
    nick->setText(QString(32, QLatin1Char('a')));
    // Moves the caret to the end without selecting, so the next key would append rather than
    // replace a selection.
    nick->end(false);
    QTest::keyClick(nick, Qt::Key_B);
    QCOMPARE(nick->text(), QString(32, QLatin1Char('a')));
}

// Created before the page so every message box the page raises during this slot is answered from
// its script or recorded as unexpected.
void TestServerPage::registrationRequests()
{
    ScriptedPrompts prompts;
    AppSettings live;
    ServerPage page(live);
    page.show();
    QSignalSpy reg(&page, &ServerPage::srvRegisterRequested);
    QTest::mouseClick(find<QPushButton>(&page, "srvRegMode"), Qt::LeftButton);
    QVERIFY(find<QLineEdit>(&page, "srvEmail")->isVisible());
    typeInto(page, "srvNick", QStringLiteral("Ivan1"));
    // The e-mail is typed with spaces around it to check that the emitted value is trimmed.
    typeInto(page, "srvEmail", QStringLiteral(" a@b.c "));
    typeInto(page, "srvPass", QStringLiteral("secret123"));
    // "secret12" is one character short of the password, so the button is off and the confirmation
    // is marked until the '3' makes them equal.
    typeInto(page, "srvPass2", QStringLiteral("secret12"));
    auto *regBtn = find<QPushButton>(&page, "srvRegBtn");
    QVERIFY(!regBtn->isEnabled());
    QVERIFY(find<QLineEdit>(&page, "srvPass2")->property("danger").toBool());
    QTest::keyClick(find<QLineEdit>(&page, "srvPass2"), Qt::Key_3);
    QVERIFY(regBtn->isEnabled());
    QTest::mouseClick(regBtn, Qt::LeftButton);
    QCOMPARE(reg.size(), 1);
    // The signal carries nickname, trimmed e-mail and password. Only the e-mail is trimmed.
    QCOMPARE(reg.at(0), (QVariantList{"Ivan1", "a@b.c", "secret123"}));

    // The button is disabled while the two differ; the click handler checks again all the same.
    find<QLineEdit>(&page, "srvPass2")->setText(QStringLiteral("other1234"));
    // Queues an Ok answer for the one message box the mismatched click must raise.
    prompts.nextBox(QMessageBox::Ok);
    // Forces the button on and uses click() so the handler runs even though the form rule would
    // keep the button disabled.
    regBtn->setEnabled(true);
    regBtn->click();
    QCOMPARE(reg.size(), 1);
    QCOMPARE(prompts.boxes.size(), 1);
    QCOMPARE(prompts.boxes.at(0).title, QStringLiteral("Passwords do not match"));
    QCOMPARE(prompts.boxes.at(0).text, QStringLiteral("The passwords entered do not match."));

    // Back to login clears the confirmation; the e-mail stays.
    QTest::mouseClick(find<QPushButton>(&page, "srvLoginMode"), Qt::LeftButton);
    QVERIFY(!find<QLineEdit>(&page, "srvEmail")->isVisible());
    QTest::mouseClick(find<QPushButton>(&page, "srvRegMode"), Qt::LeftButton);
    QCOMPARE(find<QLineEdit>(&page, "srvPass2")->text(), QString());
    QCOMPARE(find<QLineEdit>(&page, "srvEmail")->text(), QStringLiteral(" a@b.c "));
}

void TestServerPage::loggedInForm()
{
    AppSettings live;
    // A token set before the page is built makes it start signed in.
    live.setSrvToken(QStringLiteral("token"));
    ServerPage page(live);
    page.show();
    auto *pass = find<QLineEdit>(&page, "srvPass");
    // While signed in the password shows twelve '*' as a placeholder and cannot be edited.
    QCOMPARE(pass->text(), QString(12, QLatin1Char('*')));
    QVERIFY(pass->isReadOnly());
    QVERIFY(find<QPushButton>(&page, "srvLogoutBtn")->isEnabled());
    QVERIFY(!find<QPushButton>(&page, "srvLoginBtn")->isEnabled());
    QVERIFY(!find<QPushButton>(&page, "srvRegMode")->isEnabled());
    // The logout and stations buttons each emit their request once per click, with no form check
    // in between.
    QSignalSpy logout(&page, &ServerPage::srvLogoutRequested);
    QSignalSpy stations(&page, &ServerPage::stationsWindowRequested);
    QTest::mouseClick(find<QPushButton>(&page, "srvLogoutBtn"), Qt::LeftButton);
    QTest::mouseClick(find<QPushButton>(&page, "srvStationsBtn"), Qt::LeftButton);
    QCOMPARE(logout.size(), 1);
    QCOMPARE(stations.size(), 1);

    // Logged in from the registration mode: the rows hide; logging out returns to login.
    page.setServerLoggedIn(false);
    QTest::mouseClick(find<QPushButton>(&page, "srvRegMode"), Qt::LeftButton);
    page.setServerLoggedIn(true);
    QVERIFY(!find<QLineEdit>(&page, "srvEmail")->isVisible());
    QVERIFY(!find<QPushButton>(&page, "srvLoginMode")->isEnabled());
    // Signing out from that state resets the page to login mode, empties the placeholder password
    // and makes it editable again.
    page.setServerLoggedIn(false);
    QVERIFY(find<QPushButton>(&page, "srvLoginMode")->isChecked());
    QVERIFY(!find<QLineEdit>(&page, "srvEmail")->isVisible());
    QCOMPARE(pass->text(), QString());
    QVERIFY(!pass->isReadOnly());

    // Logged out already: the mode stays.
    QTest::mouseClick(find<QPushButton>(&page, "srvRegMode"), Qt::LeftButton);
    // Reporting signed out while already signed out changes nothing, so registration mode and the
    // e-mail row remain.
    page.setServerLoggedIn(false);
    QVERIFY(find<QLineEdit>(&page, "srvEmail")->isVisible());

    // The status text is shown verbatim in the status label.
    page.setServerStatusText(QStringLiteral("Server: connected"));
    QCOMPARE(find<QLabel>(&page, "srvStatusLabel")->text(), QStringLiteral("Server: connected"));
}

void TestServerPage::changeNickname()
{
    AppSettings live;
    live.setSrvToken(QStringLiteral("token"));
    ServerPage page(live);
    page.show();
    QSignalSpy change(&page, &ServerPage::srvChangeNicknameRequested);
    auto *nick = find<QLineEdit>(&page, "srvNick");
    auto *button = find<QPushButton>(&page, "srvChangeNickBtn");
    // setText bypasses the typing filter, so the field really holds " ab_c ". The click handler
    // must judge it as it stands.
    nick->setText(QStringLiteral(" ab_c "));
    QTest::mouseClick(button, Qt::LeftButton);
    // With spaces and '_' removed, " ab_c " leaves "abc", which the rule marks as too short. So no
    // request is sent, the field is marked, and its text is left untouched.
    QCOMPARE(change.size(), 0);
    QVERIFY(nick->property("danger").toBool());
    QCOMPARE(nick->text(), QStringLiteral(" ab_c "));
    nick->setText(QStringLiteral(" Ivan_77 "));
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(change.size(), 1);
    // " Ivan_77 " is sent with its spaces and '_' removed, which gives a 6-character nickname, and
    // the mark is cleared.
    QCOMPARE(change.at(0).at(0).toString(), QStringLiteral("Ivan77"));
    QVERIFY(!nick->property("danger").toBool());
}

void TestServerPage::publishToggleWarns()
{
    ScriptedPrompts prompts;
    AppSettings live;
    live.setSrvToken(QStringLiteral("token"));
    // Blank locator, token present and both publish boxes off: everything the warning needs except
    // a visible tab and a box being turned on.
    live.setProfileFieldValue(QStringLiteral("QTHLOC"), QStringLiteral("  "));
    live.setSrvPublishIncoming(false);
    live.setSrvPublishOutgoing(false);
    ServerPage page(live);
    // Loads the checkboxes from the settings. The page otherwise reads the same live object later
    // when the boxes are clicked.
    page.load(live);
    page.show();
    auto *incoming = find<QCheckBox>(&page, "srvPublishIncoming");

    // The Server tab is hidden by default, so turning publishing on passes without any prompt. The
    // second click turns it off again for the next step.
    incoming->click(); // tab hidden: no check
    QVERIFY(incoming->isChecked());
    incoming->click();
    QVERIFY(prompts.boxes.isEmpty());

    page.setServerTabVisible(true);
    // Once the tab is visible, turning incoming publishing on raises the scripted warning, and the
    // box is left unchecked.
    prompts.nextBox(QMessageBox::Ok);
    incoming->click();
    QVERIFY(!incoming->isChecked());
    QCOMPARE(prompts.boxes.size(), 1);
    QCOMPARE(prompts.boxes.at(0).title, QStringLiteral("QTHLOC required"));
    QCOMPARE(prompts.boxes.at(0).text,
             QStringLiteral("Without QTHLOC publishing is unavailable. Fill QTHLOC in the profile."));

    // The locator is filled in the live settings the page was built on, not reloaded. So the check
    // reads the current value at click time, and the outgoing box turns on with no second box.
    live.setProfileFieldValue(QStringLiteral("QTHLOC"), QStringLiteral("KO85"));
    find<QCheckBox>(&page, "srvPublishOutgoing")->click();
    QVERIFY(find<QCheckBox>(&page, "srvPublishOutgoing")->isChecked());
    QCOMPARE(prompts.boxes.size(), 1);
    // No prompt appeared that the script did not expect.
    QVERIFY(prompts.unexpected.isEmpty());
}

void TestServerPage::reloadWarnsForStoredPublishing()
{
    ScriptedPrompts prompts;
    AppSettings live;
    live.setSrvToken(QStringLiteral("token"));
    live.setSrvPublishIncoming(true);
    live.setSrvPublishOutgoing(false);
    ServerPage page(live);
    // The tab is made visible before load, so the stored "incoming on" with a token and no locator
    // set here is caught during loading. The box then shows unchecked after one warning.
    page.setServerTabVisible(true);
    prompts.nextBox(QMessageBox::Ok);
    page.load(live);
    QVERIFY(!find<QCheckBox>(&page, "srvPublishIncoming")->isChecked());
    QCOMPARE(prompts.boxes.size(), 1);
}

void TestServerPage::roundTripThroughFile()
{
    AppSettings stored;
    stored.setSrvPublishIncoming(false);
    stored.setSrvPublishOutgoing(false);
    stored.setSrvPublishMinSnr(-12.5);
    stored.setSrvPublishTypes(QStringLiteral("text,ack"));
    stored.setSrvPublishAddr(QStringLiteral("group"));
    stored.setSrvPublishAllow(QStringLiteral("R1ABC,UA3*"));
    stored.setSrvPublishDeny(QStringLiteral("R9XYZ"));
    stored.setSrvNickname(QStringLiteral("Ivan77"));
    AppSettings live;
    ServerPage page(live);
    // Writes the stored values through the page and the settings file, and keeps the JSON that
    // comes back. The page is built on an unrelated live AppSettings, so only the stored values
    // can reach that JSON.
    const QJsonObject written = page_round_trip::throughFile(page, stored);
    // Saves the same values straight from AppSettings into the fixture file, so the next read
    // gives the reference JSON the page's output must match.
    stored.save();
    const QJsonObject expected = m_fixture.fileJson();
    const QStringList keys = {"srv_publish_incoming", "srv_publish_outgoing", "srv_publish_min_snr",
                              "srv_publish_types", "srv_publish_addr", "srv_publish_allow",
                              "srv_publish_deny"};
    // All seven publishing keys agree with the direct save.
    QCOMPARE(page_round_trip::differingKeys(written, expected, keys), QStringList());
    // A default AppSettings differs from the reference in every one of the seven keys, so the
    // match above cannot come from defaults.
    QCOMPARE(page_round_trip::differingKeys(SettingsKeys::write(AppSettings()), expected, keys), keys);
    // The stored nickname is loaded into the field for display.
    QCOMPARE(find<QLineEdit>(&page, "srvNick")->text(), QStringLiteral("Ivan77"));
    // The account fields are never written by a Save.
    QCOMPARE(written.value("srv_nickname").toString(), QString());

    // Surrounding spaces in the message-types filter are trimmed when the page stores it.
    find<QLineEdit>(&page, "srvTypesEdit")->setText(QStringLiteral(" text "));
    AppSettings trimmed;
    page.store(trimmed);
    QCOMPARE(trimmed.srvPublishTypes(), QStringLiteral("text"));
}

void TestServerPage::unknownAddressingFallsBack()
{
    AppSettings stored;
    stored.setSrvPublishAddr(QStringLiteral("odd"));
    AppSettings live;
    ServerPage page(live);
    // Starts from index 3 so that falling back to index 0 is a visible change rather than the
    // combo's starting state.
    find<QComboBox>(&page, "srvAddrCombo")->setCurrentIndex(3);
    // The unknown value "odd" selects the first entry. Storing from there writes "all", so an
    // unknown addressing mode becomes "all" after one load and store.
    page.load(stored);
    QCOMPARE(find<QComboBox>(&page, "srvAddrCombo")->currentIndex(), 0);
    AppSettings written;
    page.store(written);
    QCOMPARE(written.srvPublishAddr(), QStringLiteral("all"));
}

void TestServerPage::dialogForwardsToAndFromThePage()
{
    SettingsDialog dialog(m_fixture.settings, m_fixture.hooks());
    // The dialog's setters pass straight to the Server page's widgets and labels, which are found
    // by object name inside the dialog.
    dialog.setServerLoggedIn(true);
    QVERIFY(find<QPushButton>(&dialog, "srvLogoutBtn")->isEnabled());
    dialog.setServerStatusText(QStringLiteral("Server: offline"));
    dialog.setLoggedInSinceText(QStringLiteral("2026-12-15 07:00"));
    dialog.setStationBoundSinceText(QStringLiteral("—"));
    dialog.setPublishStateText(QStringLiteral("publishing"));
    QCOMPARE(find<QLabel>(&dialog, "srvStatusLabel")->text(), QStringLiteral("Server: offline"));
    QCOMPARE(find<QLabel>(&dialog, "srvLoggedInSinceLabel")->text(), QStringLiteral("2026-12-15 07:00"));
    QCOMPARE(find<QLabel>(&dialog, "srvStationSinceLabel")->text(), QStringLiteral("—"));
    QCOMPARE(find<QLabel>(&dialog, "srvPublishStateLabel")->text(), QStringLiteral("publishing"));

    // Spies sit on the dialog's signals, not the page's. The clicks on the page's buttons must
    // therefore be re-emitted by the dialog.
    QSignalSpy logout(&dialog, &SettingsDialog::srvLogoutRequested);
    QSignalSpy stations(&dialog, &SettingsDialog::stationsWindowRequested);
    QSignalSpy change(&dialog, &SettingsDialog::srvChangeNicknameRequested);
    find<QPushButton>(&dialog, "srvLogoutBtn")->click();
    find<QPushButton>(&dialog, "srvStationsBtn")->click();
    // A valid nickname is put in the field first, so the change button emits, as in
    // changeNickname.
    find<QLineEdit>(&dialog, "srvNick")->setText(QStringLiteral("Ivan77"));
    find<QPushButton>(&dialog, "srvChangeNickBtn")->click();
    QCOMPARE(logout.size(), 1);
    QCOMPARE(stations.size(), 1);
    QCOMPARE(change.size(), 1);

    // The tab's visibility gates the publishing check on the page as well.
    ScriptedPrompts prompts;
    // The token is set on the fixture's live settings after the dialog is built. The page sees it
    // when the box is clicked.
    m_fixture.settings.setSrvToken(QStringLiteral("token"));
    auto *incoming = find<QCheckBox>(&dialog, "srvPublishIncoming");
    // Unchecked first so that each click is an attempt to turn publishing on. While the tab is
    // hidden the attempt succeeds without a prompt.
    incoming->setChecked(false);
    incoming->click();
    QVERIFY(incoming->isChecked());
    dialog.setServerTabVisible(true);
    incoming->setChecked(false);
    prompts.nextBox(QMessageBox::Ok);
    incoming->click();
    QVERIFY(!incoming->isChecked());
    QCOMPARE(prompts.boxes.size(), 1);
}

MOVRA_WIDGET_TEST_MAIN(TestServerPage)
#include "test_server_page.moc"
