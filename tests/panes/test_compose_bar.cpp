// The compose bar: the enabling and tooltip table, the recipient cleaned while typed, the
// pressed marks of a contact, the profile selectors, the message limit, the answer buttons, the
// keyboard kept at the message line, Return while busy and the notice under the line.
#include "app_settings.h"
#include "compose_bar.h"
#include "compose_rules.h"
#include "fec_table.h"
#include "menu_combo_box.h"
#include "widget_test_main.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>

namespace {

// The table rows list enabled ids and hints in this order, nine entries per hints list.
const QStringList kCommandIds = {"poll",   "autoqso", "connect", "query", "report",
                                 "ver",    "modeB",   "wait",    "end"};

// Turns a hint into a short name so a table row can be compared as strings. BaseTip breaks out of
// the switch and falls to the "base" return after it, which also covers any value the switch does
// not name.
QString hintName(CommandHint hint)
{
    switch (hint) {
    case CommandHint::EnterConcreteCallsign:
        return "concrete";
    case CommandHint::EnterCallsign:
        return "callsign";
    case CommandHint::SelectMessageForReport:
        return "select-for-report";
    case CommandHint::SelectMessage:
        return "select";
    case CommandHint::BaseTip:
        break;
    }
    return "base";
}

// Command buttons are named "cmd_" plus the id, e.g. "cmd_poll" for CQ.
QPushButton *commandButton(QWidget *bar, const QString &id)
{
    return widget_test::find<QPushButton>(bar, QStringLiteral("cmd_") + id);
}

// Keeps the item order, so a comparison checks both the content and the order of the list.
QStringList items(const QComboBox *box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

// The recipient box is editable, and typed keys go to its line edit rather than to the combo box
// itself.
QLineEdit *toEdit(QWidget *bar)
{
    return widget_test::find<QComboBox>(bar, "composeTo")->lineEdit();
}

// The bar above a line edit that comes next in the tab chain, as the status bar's frequency
// field does in the window; the host is shown and has the keyboard.
struct BarOverNextField
{
    // The host is declared first, so it is built before the pointers are filled and destroyed
    // last. Destroying it deletes bar and next, its children; the two pointers do not own them.
    QWidget host;
    ComposeBar *bar = nullptr;
    QLineEdit *next = nullptr;

    // Because next is created after the bar, it follows all the bar's widgets in the default tab
    // order. That is the field a disabled button would otherwise hand the keyboard to.
    explicit BarOverNextField(AppSettings &settings)
    {
        auto *column = new QVBoxLayout(&host);
        bar = new ComposeBar(settings, &host);
        next = new QLineEdit(QStringLiteral("14.100.000"), &host);
        column->addWidget(bar);
        column->addWidget(next);
    }
    // Reports whether the host became the active window; focus checks only hold in the active
    // window.
    bool showActive()
    {
        host.show();
        host.activateWindow();
        return QTest::qWaitForWindowActive(&host);
    }
};

// Sends a press and a release whose key code is F but whose text is a Cyrillic letter, as a
// Russian layout produces; QTest::keyClicks cannot make key and text differ like this.
void typeRussianKey(QWidget *widget, Qt::Key key, const QString &letter)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, letter);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, letter);
    QApplication::sendEvent(widget, &release);
}

} // namespace

class TestComposeBar : public QObject
{
    Q_OBJECT

private slots:
    // Columns are the recipient, whether a correspondent message is selected and busy, then the
    // expected enabled ids and one hint name per id.
    void commandButtonTable_data()
    {
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<bool>("busy");
        QTest::addColumn<QStringList>("enabled");
        QTest::addColumn<QStringList>("hints"); // one per id, in the row's order
        // With no usable recipient and nothing selected, "report" asks for a message to report on,
        // "modeB" asks for a message, poll keeps the base tip, and every other command asks for a
        // callsign.
        const QStringList noneSelected = {"base",     "callsign", "callsign", "callsign",
                                          "select-for-report", "callsign", "select",
                                          "callsign", "callsign"};
        QTest::newRow("empty recipient")
            << "" << false << false << QStringList{"poll"} << noneSelected;
        // Selecting a message enables report and modeB even with no recipient.
        QTest::newRow("empty recipient, message selected")
            << "" << true << false << QStringList{"poll", "report", "modeB"}
            << QStringList{"base",     "callsign", "callsign", "callsign", "callsign",
                           "callsign", "callsign", "callsign", "callsign"};
        // "*" addresses everyone, so connect and query still ask for a concrete callsign while the
        // general commands become available.
        QTest::newRow("everyone")
            << "*" << false << false << QStringList{"poll", "query", "ver", "wait", "end"}
            << QStringList{"base", "concrete", "concrete", "base", "select-for-report", "base",
                           "select", "base", "base"};
        QTest::newRow("pattern, message selected")
            << "R1*" << true << false
            << QStringList{"poll", "query", "report", "ver", "modeB", "wait", "end"}
            << QStringList{"base", "concrete", "concrete", "base", "base", "base", "base", "base",
                           "base"};
        // A concrete callsign with a selected message enables all nine and leaves every hint at
        // base.
        QTest::newRow("callsign, message selected")
            << "R1ABC" << true << false << kCommandIds << QStringList(9, "base");
        // Busy disables every command, poll included, yet the hints stay base because the
        // recipient itself is fine.
        QTest::newRow("callsign, busy or listen-only")
            << "R1ABC" << true << true << QStringList{} << QStringList(9, "base");
        QTest::newRow("invalid recipient")
            << "R-1" << false << false << QStringList{"poll"} << noneSelected;
    }

    // Builds one ComposeState per row and asks commandButtonRule for each id in kCommandIds order,
    // so the collected lists line up with the row's.
    void commandButtonTable()
    {
        QFETCH(QString, to);
        QFETCH(bool, selected);
        QFETCH(bool, busy);
        QFETCH(QStringList, enabled);
        QFETCH(QStringList, hints);
        ComposeState state;
        state.to = to;
        state.busy = busy;
        state.correspondentMessageSelected = selected;
        // A fixed own callsign keeps it from varying across rows, so only the columns decide the
        // outcome.
        state.ownCallsign = "UA1AAA";
        QStringList gotEnabled;
        QStringList gotHints;
        for (const QString &id : kCommandIds) {
            const CommandButtonRule rule = commandButtonRule(id, state);
            if (rule.enabled)
                gotEnabled << id;
            gotHints << hintName(rule.hint);
        }
        QCOMPARE(gotEnabled, enabled);
        QCOMPARE(gotHints, hints);
    }

    void sendButtonTable_data()
    {
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("own");
        QTest::addColumn<bool>("busy");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("asksForCallsign");
        QTest::newRow("callsign") << "R1ABC" << "hi" << "UA1AAA" << false << true << false;
        QTest::newRow("everyone") << "*" << "hi" << "UA1AAA" << false << true << false;
        QTest::newRow("pattern") << "R#A$C" << "hi" << "UA1AAA" << false << true << false;
        QTest::newRow("no recipient") << "" << "hi" << "UA1AAA" << false << false << false;
        QTest::newRow("invalid recipient") << "R-1" << "hi" << "UA1AAA" << false << false << false;
        QTest::newRow("blank message") << "R1ABC" << "   " << "UA1AAA" << false << false << false;
        QTest::newRow("no own callsign") << "R1ABC" << "hi" << "" << false << false << true;
        QTest::newRow("busy") << "R1ABC" << "hi" << "UA1AAA" << true << false << false;
    }

    void sendButtonTable()
    {
        QFETCH(QString, to);
        QFETCH(QString, text);
        QFETCH(QString, own);
        QFETCH(bool, busy);
        QFETCH(bool, enabled);
        QFETCH(bool, asksForCallsign);
        // The braces fill the state positionally: recipient, message, own callsign, busy, and
        // false for the selected-message flag.
        const ComposeState state{to, text, own, busy, false};
        QCOMPARE(isSendEnabled(state), enabled);
        // The Send tooltip is that exact text when the own callsign is missing and empty in every
        // other row, including blank, busy and invalid ones.
        QCOMPARE(sendTip(state) == "Enter your callsign in the profile", asksForCallsign);
        QCOMPARE(sendTip(state).isEmpty(), !asksForCallsign);
    }

    // An empty recipient, a '-' or 17 characters count as danger, while "*" and a "/P" suffix do
    // not. A '$' pattern character makes a recipient not concrete.
    void recipientDangerMark()
    {
        QVERIFY(isRecipientInDanger(""));
        QVERIFY(!isRecipientInDanger("*"));
        QVERIFY(!isRecipientInDanger("R1ABC/P"));
        QVERIFY(isRecipientInDanger("R-1"));
        QVERIFY(isRecipientInDanger(QString(17, 'A')));
        QVERIFY(isRecipientConcrete("R1ABC"));
        QVERIFY(!isRecipientConcrete("R1AB$"));
    }

    // A fresh bar has an empty recipient, so it carries the danger mark and only CQ (poll) is
    // enabled. The tooltips come from the hint table, e.g. query asks for the correspondent's
    // callsign.
    void startsWithEveryCommandButCqDisabled()
    {
        AppSettings settings;
        ComposeBar bar(settings);
        auto *to = widget_test::find<QComboBox>(&bar, "composeTo");
        QVERIFY(to->property("danger").toBool());
        QVERIFY(!widget_test::find<QPushButton>(&bar, "btnSend")->isEnabled());
        QVERIFY(!widget_test::find<QPushButton>(&bar, "btnAck")->isEnabled());
        QVERIFY(!widget_test::find<QPushButton>(&bar, "btnNak")->isEnabled());
        for (const QString &id : kCommandIds)
            QCOMPARE(commandButton(&bar, id)->isEnabled(), id == "poll");
        QCOMPARE(commandButton(&bar, "query")->toolTip(),
                 QStringLiteral("Enter the correspondent callsign"));
        QCOMPARE(commandButton(&bar, "poll")->toolTip(),
                 QStringLiteral("General call: all who hear — reply (poll all)"));
    }

    void typedRecipientIsCleanedWithTheCursorKept()
    {
        AppSettings settings;
        ComposeBar bar(settings);
        bar.show();
        QSignalSpy edited(&bar, &ComposeBar::toEditedByUser);
        QSignalSpy changed(&bar, &ComposeBar::toChanged);
        QLineEdit *edit = toEdit(&bar);
        edit->setFocus();
        // Lower-case typing comes out upper-case: "r1bc" shows as "R1BC".
        QTest::keyClicks(edit, "r1bc");
        QCOMPARE(edit->text(), QStringLiteral("R1BC"));
        edit->setCursorPosition(2);
        typeRussianKey(edit, Qt::Key_F, "а"); // the Russian letter on the F key
        QCOMPARE(edit->text(), QStringLiteral("R1FBC"));
        // The F key's Latin letter is inserted at position 2, and the cursor ends just after it at
        // 3.
        QCOMPARE(edit->cursorPosition(), 3);
        // '!' is dropped, and the cursor stays at 3 instead of jumping to the end.
        QTest::keyClicks(edit, "!");
        QCOMPARE(edit->text(), QStringLiteral("R1FBC"));
        QCOMPARE(edit->cursorPosition(), 3);
        QCOMPARE(bar.to(), QStringLiteral("R1FBC"));
        QCOMPARE(changed.last().at(0).toString(), QStringLiteral("R1FBC"));
        // Six keys were pressed (r, 1, b, c, F, !), and each emits toEditedByUser, the dropped '!'
        // included.
        QCOMPARE(edited.count(), 6);
        QVERIFY(!widget_test::find<QComboBox>(&bar, "composeTo")->property("danger").toBool());
        // '-' is kept in the text but puts the recipient back into danger.
        QTest::keyClicks(edit, "-");
        QCOMPARE(edit->text(), QStringLiteral("R1F-BC"));
        QVERIFY(widget_test::find<QComboBox>(&bar, "composeTo")->property("danger").toBool());
    }

    // Marks follow this trace: a query before any contact is sent unmarked, connect marks QSO, and
    // a query marks only once session state 1 is set. CQ is never marked. Changing the recipient
    // clears the marks, returning to it restores them, and session state 3 clears them again.
    void pressedMarksFollowTheContact()
    {
        AppSettings settings;
        ComposeBar bar(settings);
        QSignalSpy requested(&bar, &ComposeBar::commandRequested);
        bar.setTo("R1ABC");
        QPushButton *qso = commandButton(&bar, "connect");
        QPushButton *query = commandButton(&bar, "query");
        QTest::mouseClick(query, Qt::LeftButton); // no contact yet: sent, not marked
        QTest::mouseClick(qso, Qt::LeftButton);
        QCOMPARE(qso->text(), QStringLiteral("✓ QSO"));
        QVERIFY(qso->property("alreadyPressed").toBool());
        QTest::mouseClick(query, Qt::LeftButton);
        QCOMPARE(query->text(), QStringLiteral("RST?"));
        bar.setSessionState(1);
        QTest::mouseClick(query, Qt::LeftButton);
        QCOMPARE(query->text(), QStringLiteral("✓ RST?"));
        QTest::mouseClick(qso, Qt::LeftButton); // inside the contact: the marks stay
        QCOMPARE(query->text(), QStringLiteral("✓ RST?"));
        QTest::mouseClick(commandButton(&bar, "poll"), Qt::LeftButton);
        QCOMPARE(commandButton(&bar, "poll")->text(), QStringLiteral("CQ"));

        bar.setTo("UA9XYZ");
        QCOMPARE(qso->text(), QStringLiteral("QSO"));
        QVERIFY(!qso->property("alreadyPressed").toBool());
        bar.setTo("R1ABC");
        QCOMPARE(qso->text(), QStringLiteral("✓ QSO"));
        bar.setSessionState(3);
        QCOMPARE(qso->text(), QStringLiteral("QSO"));
        QCOMPARE(query->text(), QStringLiteral("RST?"));

        QStringList sent;
        for (const QList<QVariant> &args : std::as_const(requested))
            sent << args.at(0).toString();
        // Each of the six clicks emits commandRequested, marked or not.
        QCOMPARE(sent, (QStringList{"query", "connect", "query", "query", "connect", "poll"}));
        // The button's minimum width must cover its size hint, so the layout cannot squeeze its
        // text.
        QVERIFY(qso->minimumWidth() >= qso->sizeHint().width());
    }

    // setProfile applies values without emitting profileChanged. A band index equal to count() is
    // out of range and leaves the band at 1, while speed 2 and FEC list position 0 still take
    // effect, as the later signal's arguments {2, 0, …} show.
    void setProfileEmitsNothing()
    {
        AppSettings settings;
        ComposeBar bar(settings);
        QSignalSpy profile(&bar, &ComposeBar::profileChanged);
        auto *band = widget_test::find<MenuComboBox>(&bar, "composeBand");
        QVERIFY(band->count() >= 2);
        bar.setProfile(4, 1, fecIndexOfListPos(2));
        QCOMPARE(bar.speedCode(), 4);
        QCOMPARE(bar.bandIndex(), 1);
        QCOMPARE(bar.fecIndex(), fecIndexOfListPos(2));
        bar.setProfile(2, band->count(), fecIndexOfListPos(0));
        QCOMPARE(bar.bandIndex(), 1);
        QCOMPARE(profile.count(), 0);

        // Changing the band index emits profileChanged with speed, band and FEC index, in that
        // order.
        band->setCurrentIndex(0); // as a pick from the menu does
        QCOMPARE(profile.count(), 1);
        QCOMPARE(profile.at(0), (QList<QVariant>{2, 0, fecIndexOfListPos(0)}));
    }

    void messageLineHoldsAtMost256Characters()
    {
        AppSettings settings;
        settings.setCallsign("UA1AAA");
        ComposeBar bar(settings);
        bar.setTo("R1ABC");
        auto *text = widget_test::find<QLineEdit>(&bar, "composeText");
        QSignalSpy send(&bar, &ComposeBar::sendRequested);
        text->setFocus();
        // 300 characters are typed and only 256 remain in the line.
        QTest::keyClicks(text, QString(300, 'x'));
        QCOMPARE(text->text().size(), 256);
        QTest::keyClick(text, Qt::Key_Return);
        QCOMPARE(send.count(), 1);
        // Return sends the recipient first and the 256-character text second.
        QCOMPARE(send.at(0).at(0).toString(), QStringLiteral("R1ABC"));
        QCOMPARE(send.at(0).at(1).toString(), QString(256, 'x'));
    }

    // With no own callsign, Return emits nothing and Send's tooltip names the cause.
    void returnDoesNothingWithoutOwnCallsign()
    {
        AppSettings settings;
        ComposeBar bar(settings);
        bar.setTo("R1ABC");
        auto *text = widget_test::find<QLineEdit>(&bar, "composeText");
        QSignalSpy send(&bar, &ComposeBar::sendRequested);
        QTest::keyClicks(text, "hello");
        QTest::keyClick(text, Qt::Key_Return);
        QCOMPARE(send.count(), 0);
        auto *sendButton = widget_test::find<QPushButton>(&bar, "btnSend");
        QCOMPARE(sendButton->toolTip(), QStringLiteral("Enter your callsign in the profile"));
        settings.setCallsign("UA1AAA");
        // The bar is refreshed after the settings change, and then Send becomes enabled with an
        // empty tooltip.
        bar.refresh();
        QVERIFY(sendButton->isEnabled());
        QVERIFY(sendButton->toolTip().isEmpty());
    }

    // ACK and NAK are enabled only while answers are available and the station is not busy. Each
    // click emits its command ("ack", then "nak") without leaving a pressed mark. Typing a
    // recipient withdraws the answers.
    void answersNeedARequestAndAFreeStation()
    {
        AppSettings settings;
        ComposeBar bar(settings);
        bar.show();
        QSignalSpy requested(&bar, &ComposeBar::commandRequested);
        auto *ack = widget_test::find<QPushButton>(&bar, "btnAck");
        auto *nak = widget_test::find<QPushButton>(&bar, "btnNak");
        bar.setAckNakAvailable(true);
        QVERIFY(ack->isEnabled() && nak->isEnabled());
        bar.setBusy(true);
        QVERIFY(!ack->isEnabled());
        bar.setBusy(false);
        QTest::mouseClick(ack, Qt::LeftButton);
        QTest::mouseClick(nak, Qt::LeftButton);
        QCOMPARE(requested.count(), 2);
        QCOMPARE(requested.at(1).at(0).toString(), QStringLiteral("nak"));
        QVERIFY(!ack->property("alreadyPressed").toBool());
        toEdit(&bar)->setFocus();
        QTest::keyClicks(toEdit(&bar), "r");
        QVERIFY(!ack->isEnabled());
    }

    // Receive-only both hides the bar and disables the commands. Leaving it restores them, because
    // the recipient and own callsign are still set.
    void listenOnlyHidesAndDisables()
    {
        AppSettings settings;
        settings.setCallsign("UA1AAA");
        ComposeBar bar(settings);
        bar.show();
        bar.setTo("R1ABC");
        bar.setReceiveOnly(true);
        QVERIFY(bar.isHidden());
        QVERIFY(!commandButton(&bar, "poll")->isEnabled());
        bar.setReceiveOnly(false);
        QVERIFY(!bar.isHidden());
        QVERIFY(commandButton(&bar, "connect")->isEnabled());
    }

    // The typed "R2XYZ" survives replacing the list. Empty and repeated entries are dropped, so
    // four entries give two items. Adding the typed text as a candidate makes a third item, and
    // toChanged fires only on the explicit setTo.
    void recipientListKeepsTheTypedText()
    {
        AppSettings settings;
        ComposeBar bar(settings);
        bar.show();
        auto *to = widget_test::find<QComboBox>(&bar, "composeTo");
        toEdit(&bar)->setFocus();
        QTest::keyClicks(toEdit(&bar), "r2xyz");
        QSignalSpy changed(&bar, &ComposeBar::toChanged);
        bar.setToList({"R1ABC", "", "UA9XYZ", "R1ABC"});
        QCOMPARE(to->count(), 2);
        QCOMPARE(bar.to(), QStringLiteral("R2XYZ"));
        bar.addToCandidate("R2XYZ");
        QCOMPARE(to->count(), 3);
        QCOMPARE(bar.to(), QStringLiteral("R2XYZ"));
        QCOMPARE(changed.count(), 0);
        bar.setTo(QString());
        QCOMPARE(to->count(), 3);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toString(), QString());
    }

    // Each i adds the callsign, an empty entry and either the callsign again (odd i) or its
    // lower-case form (even i). That gives one item for odd i and two for even i: 6000 items,
    // falling from R3999A.
    void aLargeRecipientListIsBuiltOnceInOrder()
    {
        AppSettings settings;
        ComposeBar bar(settings);
        auto *to = widget_test::find<QComboBox>(&bar, "composeTo");
        QStringList list;
        QStringList expected;
        for (int i = 0; i < 4000; ++i) {
            const QString call = QStringLiteral("R%1A").arg(3999 - i);
            list << call << QString() << (i % 2 ? call : call.toLower());
            expected << call;
            if (i % 2 == 0)
                expected << call.toLower(); // letter case makes another item
        }
        bar.setTo(QStringLiteral("R3000A"));
        QSignalSpy changed(&bar, &ComposeBar::toChanged);
        QSignalSpy inserted(to->model(), &QAbstractItemModel::rowsInserted);
        bar.setToList(list);
        QCOMPARE(inserted.count(), 1); // one insertion of the whole list, not one per callsign
        QCOMPARE(items(to), expected);
        QCOMPARE(bar.to(), QStringLiteral("R3000A"));
        // R3000A is i = 999. Before it come 999 callsigns plus 500 lower-case ones for the even i
        // in 0..998, so the current index is 1499.
        QCOMPARE(to->currentIndex(), int(expected.indexOf("R3000A")));

        // The same list again with one callsign appended adds that one only.
        inserted.clear();
        QSignalSpy removed(to->model(), &QAbstractItemModel::rowsRemoved);
        // The old list is a prefix of the new one, so only UA9NEW is inserted, in one insertion.
        // R3000A is already present and no row is removed.
        bar.setToList(list + QStringList{"UA9NEW", "R3000A"});
        QCOMPARE(removed.count(), 0);
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(items(to), expected + QStringList{"UA9NEW"});
        QCOMPARE(bar.to(), QStringLiteral("R3000A"));

        // One heard afterwards is one more item; a typed entry counts as present too.
        bar.addToCandidate("UA9NEW");
        // UA9NEW was already present and adds nothing; UA1ONE is new and adds one item at the end.
        bar.addToCandidate("UA1ONE");
        QCOMPARE(items(to), (expected + QStringList{"UA9NEW", "UA1ONE"}));
        QCOMPARE(changed.count(), 0);

        // A list that differs from the start replaces the items.
        bar.setToList({"R1ABC", "R3000A", "R1ABC"});
        // The list no longer starts like the items, so they are replaced, with the repeated R1ABC
        // dropped. The kept current R3000A sits at index 1.
        QCOMPARE(items(to), (QStringList{"R1ABC", "R3000A"}));
        QCOMPARE(to->currentIndex(), 1);
        bar.addToCandidate("R1ABC");
        QCOMPARE(to->count(), 2);
        QCOMPARE(changed.count(), 0);
    }

    // Return in the editable box inserts the typed entry itself, so adding the same text as a
    // candidate must leave the count unchanged.
    void anEnteredRecipientIsNotAddedTwice()
    {
        AppSettings settings;
        ComposeBar bar(settings);
        bar.show();
        auto *to = widget_test::find<QComboBox>(&bar, "composeTo");
        bar.setToList({"R1ABC"});
        toEdit(&bar)->clear();
        QTest::keyClicks(toEdit(&bar), "r2xyz");
        QTest::keyClick(toEdit(&bar), Qt::Key_Return); // the box keeps a typed entry itself
        const int count = to->count();
        bar.addToCandidate(to->itemText(count - 1));
        QCOMPARE(to->count(), count);
    }

    void aDisabledButtonLeavesTheKeyboardAtTheMessageLine_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("clicked"); // else focused by Tab and disabled from outside
        QTest::newRow("CQ clicked") << "cmd_poll" << true;
        QTest::newRow("RST? clicked") << "cmd_query" << true;
        QTest::newRow("73 clicked") << "cmd_end" << true;
        QTest::newRow("Send clicked") << "btnSend" << true;
        QTest::newRow("ACK clicked") << "btnAck" << true;
        QTest::newRow("CQ tabbed to") << "cmd_poll" << false;
    }

    // A button that turns disabled under the keyboard would hand it down the tab chain, past
    // the disabled row into the next field with its text selected; the message line keeps it.
    void aDisabledButtonLeavesTheKeyboardAtTheMessageLine()
    {
        // The tabbed row focuses CQ with Tab and then disables it from outside through setBusy,
        // with no click.
        QFETCH(QString, button);
        QFETCH(bool, clicked);
        AppSettings settings;
        settings.setCallsign("UA1AAA");
        BarOverNextField f(settings);
        f.bar->setTo("R1ABC");
        f.bar->setAckNakAvailable(true);
        auto *line = widget_test::find<QLineEdit>(f.bar, "composeText");
        line->setText("599");
        // Each request makes the station busy, as a transmission does.
        connect(f.bar, &ComposeBar::commandRequested, f.bar, [&f] { f.bar->setBusy(true); });
        connect(f.bar, &ComposeBar::sendRequested, f.bar, [&f] {
            f.bar->setBusy(true);
            f.bar->clearText();
        });
        // Focus is only tracked in the active window, so the test stops here if the host never
        // activates.
        QVERIFY(f.showActive());
        auto *pressed = widget_test::find<QPushButton>(f.bar, button);
        QVERIFY(pressed->isEnabled());
        if (clicked) {
            QTest::mouseClick(pressed, Qt::LeftButton);
        } else {
            pressed->setFocus(Qt::TabFocusReason);
            f.bar->setBusy(true);
        }
        QVERIFY(!pressed->isEnabled());
        // Passing null sends the keys to whatever widget has focus, so the typed text shows where
        // the keyboard went.
        QTest::keyClicks(nullptr, "TNX");
        QCOMPARE(QApplication::focusWidget(), line);
        QVERIFY(line->text().endsWith("TNX"));
        // The next field keeps its text; had focus reached it with its text selected, typing would
        // have replaced it.
        QCOMPARE(f.next->text(), QStringLiteral("14.100.000"));
    }

    void returnWhileBusyStillAsks_data()
    {
        QTest::addColumn<bool>("busy");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("requests");
        QTest::newRow("free") << false << "HELLO" << 1;
        QTest::newRow("busy") << true << "HELLO" << 1;
        // A blank line gives no request even while busy, so Return asks only when there is
        // something to send.
        QTest::newRow("busy, blank line") << true << "  " << 0;
    }

    // Send is disabled while busy, but Return still asks, so the refusal can say why.
    void returnWhileBusyStillAsks()
    {
        QFETCH(bool, busy);
        QFETCH(QString, text);
        AppSettings settings;
        settings.setCallsign("UA1AAA");
        ComposeBar bar(settings);
        bar.setTo("R1ABC");
        bar.setBusy(busy);
        auto *line = widget_test::find<QLineEdit>(&bar, "composeText");
        QSignalSpy send(&bar, &ComposeBar::sendRequested);
        QTest::keyClicks(line, text);
        // Send is enabled only when the station is free and the line is not blank.
        QCOMPARE(widget_test::find<QPushButton>(&bar, "btnSend")->isEnabled(),
                 !busy && !text.trimmed().isEmpty());
        QTest::keyClick(line, Qt::Key_Return);
        QTEST(int(send.count()), "requests");
        // Nothing clears the line after Return here, so it still holds what was typed.
        QCOMPARE(line->text(), text);
    }

    // The notice shows its text as typed and goes once the operator edits the message; a
    // message put back by the program leaves it standing.
    void noticeStaysUntilTheMessageIsEdited()
    {
        AppSettings settings;
        ComposeBar bar(settings);
        bar.show();
        auto *notice = widget_test::find<QLabel>(&bar, "composeNotice");
        auto *line = widget_test::find<QLineEdit>(&bar, "composeText");
        QVERIFY(notice->isHidden());
        // The text carries markup, and the plain-text format keeps the tags shown literally.
        bar.showNotice("Not sent: <b>busy</b>");
        QVERIFY(notice->isVisible());
        QCOMPARE(notice->textFormat(), Qt::PlainText);
        QCOMPARE(bar.notice(), QStringLiteral("Not sent: <b>busy</b>"));
        // The notice takes no focus, so it never takes the keyboard from the message line.
        QCOMPARE(notice->focusPolicy(), Qt::NoFocus);
        // Text set by the program leaves the notice standing; the operator's Backspace below hides
        // it.
        bar.setText("HELLO");
        QVERIFY(notice->isVisible());
        QTest::keyClick(line, Qt::Key_Backspace);
        QVERIFY(notice->isHidden());
        QCOMPARE(line->text(), QStringLiteral("HELL"));
        bar.showNotice("again");
        // An empty notice hides the label, even right after another notice was shown.
        bar.showNotice(QString());
        QVERIFY(notice->isHidden());
    }
};

MOVRA_WIDGET_TEST_MAIN(TestComposeBar)
#include "test_compose_bar.moc"
