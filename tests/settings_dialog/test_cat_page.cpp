// The CAT page: the enabling table, the remembered baud, the push-to-talk move for Icom
// profiles without CAT keying, the port boxes across "Refresh", and the round trip through the
// settings file.
#include "app_settings.h"
#include "cat_page.h"
#include "cat_page_rules.h"
#include "settings_keys.h"
#include "support_fake_devices.h"
#include "support_page_round_trip.h"
#include "support_settings_fixture.h"
#include "widget_test_main.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStandardItemModel>

using widget_test::find;

namespace {

// Looks up the combo entry that carries the given data and reports its enabled flag. Precondition:
// the box uses a QStandardItemModel and holds an entry with that data.
bool itemEnabled(QComboBox *box, const QString &data)
{
    auto *model = qobject_cast<QStandardItemModel *>(box->model());
    return model->item(box->findData(data))->isEnabled();
}

// Selects by item data rather than by visible text, so these checks do not depend on label
// wording. A word the box lacks gives index -1, which clears the selection.
void choose(QComboBox *box, const char *data)
{
    box->setCurrentIndex(box->findData(QLatin1String(data)));
}

} // namespace

class TestCatPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void enablingByProtocol_data();
    void enablingByProtocol();
    void enablingByPttMethod_data();
    void enablingByPttMethod();
    void oldYaesuKeepsManualBaud();
    void oldYaesuSavesStoredBaud();
    void ic78MovesCatPttToSeparate();
    void ic78LeavesLinePtt();
    void powerContextFollowsChoices();
    void portsSurviveRefresh();
    void icomAddressInHex();
    void roundTripThroughFile();
    void unknownWordsKeepSelection();

private:
    // Fake device list the CAT page reads its port names from. init resets it before every slot,
    // because portsSurviveRefresh replaces it.
    FakeDevices m_devices;
    SettingsFixture m_fixture;
};

void TestCatPage::initTestCase()
{
    QVERIFY(!m_fixture.fileJson().isEmpty());
}

void TestCatPage::init()
{
    // Restored before each slot. portsSurviveRefresh leaves only ttyACM0 behind, and the other
    // slots expect ttyUSB0 and ttyUSB1.
    m_devices.ports = {QStringLiteral("ttyUSB0"), QStringLiteral("ttyUSB1")};
}

// Every row feeds catControlsRule PTT method "cat" and link "none", so pttAfter shows whether the
// rule moves PTT away from CAT. In these rows only Icom with profile ic78 or ic718 disables the
// CAT PTT item and switches to "separate". Old Yaesu forces the baud and, like ic78, makes power
// management unusable.
void TestCatPage::enablingByProtocol_data()
{
    QTest::addColumn<QString>("protocol");
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("profile");
    QTest::addColumn<bool>("familyOn");
    QTest::addColumn<bool>("icomOn");
    QTest::addColumn<bool>("catPttItem");
    QTest::addColumn<QString>("pttAfter"); // from "cat"
    QTest::addColumn<bool>("powerUsable");
    QTest::addColumn<bool>("baudForced");
    // The family and profile columns also vary on rows whose protocol is not Yaesu or Icom. This
    // shows that those columns only count for their own protocol; for example, "icom modern" has
    // family "old" yet familyOn is false.
    QTest::newRow("none") << "none" << "old" << "ic78" << false << false << true << "cat" << true << false;
    QTest::newRow("kenwood") << "kenwood" << "old" << "ic78" << false << false << true << "cat" << true << false;
    QTest::newRow("wolf") << "wolf" << "new" << "modern" << false << false << true << "cat" << true << false;
    QTest::newRow("yaesu new") << "yaesu" << "new" << "ic78" << true << false << true << "cat" << true << false;
    QTest::newRow("yaesu old") << "yaesu" << "old" << "modern" << true << false << true << "cat" << false << true;
    QTest::newRow("icom modern") << "icom" << "old" << "modern" << false << true << true << "cat" << true << false;
    QTest::newRow("icom ic78") << "icom" << "new" << "ic78" << false << true << false << "separate" << false << false;
    QTest::newRow("icom ic718") << "icom" << "new" << "ic718" << false << true << false << "separate" << true << false;
}

void TestCatPage::enablingByProtocol()
{
    QFETCH(QString, protocol);
    QFETCH(QString, family);
    QFETCH(QString, profile);
    // The rule is called directly, without a page, so the enabling table is checked apart from the
    // widgets.
    const CatControls out =
        catControlsRule({protocol, family, profile, QStringLiteral("cat"), QStringLiteral("none")});
    QTEST(out.yaesuFamilyEnabled, "familyOn");
    QTEST(out.icomEnabled, "icomOn");
    QTEST(out.catPttItemEnabled, "catPttItem");
    QTEST(out.pttMethod, "pttAfter");
    QTEST(out.managePowerUsable, "powerUsable");
    QTEST(out.baudForced, "baudForced");
}

// The protocol is fixed at kenwood/new/modern. The line box is enabled for "line" and "separate",
// the port box only for "separate", and the rigctld controls whenever either the PTT method or the
// link is "rigctld".
void TestCatPage::enablingByPttMethod_data()
{
    QTest::addColumn<QString>("ptt");
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("line");
    QTest::addColumn<bool>("port");
    QTest::addColumn<bool>("rigctld");
    QTest::newRow("line") << "line" << "cat" << true << false << false;
    QTest::newRow("line, rigctld link") << "line" << "rigctld" << true << false << true;
    QTest::newRow("cat") << "cat" << "none" << false << false << false;
    QTest::newRow("separate") << "separate" << "cat" << true << true << false;
    QTest::newRow("rigctld") << "rigctld" << "none" << false << false << true;
}

void TestCatPage::enablingByPttMethod()
{
    QFETCH(QString, ptt);
    QFETCH(QString, link);
    const CatControls out = catControlsRule({QStringLiteral("kenwood"), QStringLiteral("new"),
                                             QStringLiteral("modern"), ptt, link});
    QTEST(out.pttLineEnabled, "line");
    QTEST(out.pttPortEnabled, "port");
    QTEST(out.rigctldEnabled, "rigctld");
}

// Choosing the old Yaesu family does several things: it forces kOldYaesuBaud, disables the baud
// spin, unchecks and disables power management, and disables the power maximum. Switching back
// restores the operator's 38400 but leaves power management unchecked.
void TestCatPage::oldYaesuKeepsManualBaud()
{
    AppSettings stored;
    stored.setCatProtocol(QStringLiteral("yaesu"));
    stored.setCatManagePower(false);
    CatPage page(m_devices);
    page.load(stored);
    auto *baud = find<QSpinBox>(&page, "catBaudSpin");
    auto *family = find<QComboBox>(&page, "yaesuFamilyCombo");
    auto *manage = find<QCheckBox>(&page, "catManagePowerCheck");
    // These values are set after load, so 38400 counts as the operator's own entry that the page
    // has to remember while the baud is forced.
    baud->setValue(38400);
    manage->setChecked(true);
    choose(family, "old");
    QCOMPARE(baud->value(), kOldYaesuBaud);
    QVERIFY(!baud->isEnabled());
    QVERIFY(!manage->isChecked() && !manage->isEnabled());
    QVERIFY(!find<QSpinBox>(&page, "catPowerMaxSpin")->isEnabled());
    choose(family, "new");
    QCOMPARE(baud->value(), 38400);
    QVERIFY(baud->isEnabled());
    QVERIFY(manage->isEnabled() && !manage->isChecked());
}

void TestCatPage::oldYaesuSavesStoredBaud()
{
    AppSettings stored;
    stored.setCatProtocol(QStringLiteral("yaesu"));
    stored.setCatYaesuFamily(QStringLiteral("old"));
    stored.setCatSerial(QStringLiteral("ttyUSB1"), 115200, QStringLiteral("rts"));
    CatPage page(m_devices);
    page.load(stored);
    // The spin shows the forced baud, yet store writes the stored 115200. The forced value never
    // replaces the saved one.
    QCOMPARE(find<QSpinBox>(&page, "catBaudSpin")->value(), kOldYaesuBaud);
    AppSettings written;
    page.store(written);
    QCOMPARE(written.catBaud(), 115200);
}

// When the CAT method is "cat", the ic78 profile moves PTT to "separate", disables the "cat" item,
// enables the separate-port controls, and unchecks and disables power management.
void TestCatPage::ic78MovesCatPttToSeparate()
{
    AppSettings stored;
    stored.setCatProtocol(QStringLiteral("icom"));
    stored.setCatPttMethod(QStringLiteral("cat"));
    stored.setCatManagePower(true);
    CatPage page(m_devices);
    page.load(stored);
    auto *ptt = find<QComboBox>(&page, "pttMethodCombo");
    auto *profile = find<QComboBox>(&page, "icomProfileCombo");
    auto *manage = find<QCheckBox>(&page, "catManagePowerCheck");
    choose(profile, "ic78");
    QCOMPARE(ptt->currentData().toString(), QStringLiteral("separate"));
    QVERIFY(!itemEnabled(ptt, QStringLiteral("cat")));
    QVERIFY(find<QComboBox>(&page, "pttLineCombo")->isEnabled());
    QVERIFY(find<QComboBox>(&page, "pttPortCombo")->isEnabled());
    QVERIFY(find<QSpinBox>(&page, "pttBaudSpin")->isEnabled());
    QVERIFY(!manage->isChecked() && !manage->isEnabled());

    // Going back to a modern profile re-enables the "cat" item but keeps "separate" and leaves
    // power management unchecked. The move is not undone.
    choose(profile, "modern");
    QVERIFY(itemEnabled(ptt, QStringLiteral("cat")));
    QCOMPARE(ptt->currentData().toString(), QStringLiteral("separate"));
    QVERIFY(!manage->isChecked() && manage->isEnabled());

    choose(profile, "ic78");
    // Leaving Icom altogether disables the profile and address controls and frees both the "cat"
    // item and power management.
    choose(find<QComboBox>(&page, "catProtocolCombo"), "kenwood");
    QVERIFY(!profile->isEnabled() && !find<QSpinBox>(&page, "icomAddrSpin")->isEnabled());
    QVERIFY(itemEnabled(ptt, QStringLiteral("cat")));
    QVERIFY(manage->isEnabled() && !manage->isChecked());
}

void TestCatPage::ic78LeavesLinePtt()
{
    AppSettings stored;
    stored.setCatProtocol(QStringLiteral("icom"));
    stored.setCatPttMethod(QStringLiteral("line"));
    CatPage page(m_devices);
    page.load(stored);
    // ic718 moves only CAT keying. A "line" method stays as it is, and power management stays
    // usable, as the ic718 row of the enabling table says.
    choose(find<QComboBox>(&page, "icomProfileCombo"), "ic718");
    QCOMPARE(find<QComboBox>(&page, "pttMethodCombo")->currentData().toString(), QStringLiteral("line"));
    QVERIFY(find<QCheckBox>(&page, "catManagePowerCheck")->isEnabled());
}

void TestCatPage::powerContextFollowsChoices()
{
    CatPage page(m_devices);
    page.load(AppSettings());
    // The spies are attached after load, so only changes caused by the choices below are counted.
    QSignalSpy context(&page, &CatPage::powerContextChanged);
    QSignalSpy limit(&page, &CatPage::powerLimitChanged);
    choose(find<QComboBox>(&page, "catProtocolCombo"), "yaesu");
    choose(find<QComboBox>(&page, "yaesuFamilyCombo"), "old");
    QVERIFY(!context.isEmpty());
    // The context carries protocol, family and profile in that order. The profile here is
    // "modern", left from loading default settings.
    QCOMPARE(context.last(), (QVariantList{"yaesu", "old", "modern"}));
    find<QSpinBox>(&page, "catPowerMaxSpin")->setValue(50);
    // One setValue gives exactly one powerLimitChanged, and its first argument is the new limit in
    // watts.
    QCOMPARE(limit.size(), 1);
    QCOMPARE(limit.at(0).at(0).toInt(), 50);
}

void TestCatPage::portsSurviveRefresh()
{
    AppSettings stored;
    stored.setCatSerial(QStringLiteral("ttyUSB1"), 9600, QStringLiteral("none"));
    stored.setCatPttMethod(QStringLiteral("separate"));
    CatPage page(m_devices);
    page.load(stored);
    auto *port = find<QComboBox>(&page, "catPortCombo");
    auto *pttPort = find<QComboBox>(&page, "pttPortCombo");
    // Entry 0 is "(none)". The stored ttyUSB1 is selected from the fake list.
    QCOMPARE(port->itemText(0), QStringLiteral("(none)"));
    QCOMPARE(port->currentText(), QStringLiteral("ttyUSB1"));

    m_devices.ports = {QStringLiteral("ttyACM0")}; // ttyUSB1 unplugged
    QTest::mouseClick(find<QPushButton>(&page, "catPortRefresh"), Qt::LeftButton);
    // The three entries are "(none)", the new ttyACM0 and the stored ttyUSB1, which is kept and
    // still selected even though the device list no longer has it. The PTT port stays at "(none)"
    // because nothing was stored for it.
    QCOMPARE(port->count(), 3);
    QCOMPARE(port->currentText(), QStringLiteral("ttyUSB1"));
    QCOMPARE(pttPort->currentIndex(), 0);

    // A typed name confirmed with Enter is an entry of its own and survives a refresh.
    page.show();
    pttPort->lineEdit()->clear();
    // Spaces are typed around the name so the result shows that the page trims them: both the box
    // and the stored value read "/dev/ttyS9".
    QTest::keyClicks(pttPort->lineEdit(), QStringLiteral(" /dev/ttyS9 "));
    QTest::keyClick(pttPort->lineEdit(), Qt::Key_Return);
    QTest::mouseClick(find<QPushButton>(&page, "pttPortRefresh"), Qt::LeftButton);
    QCOMPARE(pttPort->currentText(), QStringLiteral("/dev/ttyS9"));
    AppSettings written;
    page.store(written);
    QCOMPARE(written.catPttPort(), QStringLiteral("/dev/ttyS9"));
    QCOMPARE(written.catPort(), QStringLiteral("ttyUSB1"));

    // Choosing "(none)" stores an empty port name, not the text "(none)".
    port->setCurrentIndex(0);
    page.store(written);
    QCOMPARE(written.catPort(), QString());
}

void TestCatPage::icomAddressInHex()
{
    CatPage page(m_devices);
    page.load(AppSettings());
    auto *addr = find<QSpinBox>(&page, "icomAddrSpin");
    // The address is shown in hex with a 0x prefix.
    QCOMPARE(addr->text(), QStringLiteral("0x94"));
    // The spin is enabled by hand because the default protocol leaves the Icom controls disabled.
    addr->setEnabled(true);
    page.show();
    addr->setFocus();
    addr->selectAll();
    // "a4" typed over the selection is read as hex: 0xa4 = 10*16 + 4 = 164. interpretText commits
    // the text without waiting for focus to leave.
    QTest::keyClicks(addr, QStringLiteral("a4"));
    addr->interpretText();
    AppSettings written;
    page.store(written);
    QCOMPARE(written.catIcomAddr(), 164);

    AppSettings high;
    // 300 is above 0xff (255), so loading clamps it to the spin's maximum and the display shows
    // 0xff.
    high.setCatIcomAddr(300);
    page.load(high);
    QCOMPARE(addr->text(), QStringLiteral("0xff"));
}

// Every CAT key is given a value that differs from the defaults, including the rigctld port 4533 +
// 1. The last comparison below proves that each one does.
void TestCatPage::roundTripThroughFile()
{
    AppSettings stored;
    stored.setCatSerial(QStringLiteral("ttyUSB1"), 19200, QStringLiteral("rts"));
    stored.setCatProtocol(QStringLiteral("icom"));
    stored.setCatYaesuFamily(QStringLiteral("old"));
    stored.setCatIcomProfile(QStringLiteral("ic718"));
    stored.setCatIcomAddr(0x5e);
    stored.setCatPttMethod(QStringLiteral("separate"));
    stored.setCatPttPort(QStringLiteral("ttyUSB0"));
    stored.setCatPttBaud(4800);
    stored.setCatLinkMethod(QStringLiteral("rigctld"));
    stored.setCatTxAudio(QStringLiteral("mic"));
    stored.setCatManagePower(true);
    stored.setCatPowerMaxW(750);
    stored.setRigctldEndpoint(QStringLiteral("localhost"), 4533 + 1);
    CatPage page(m_devices);
    const QJsonObject written = page_round_trip::throughFile(page, stored);
    // Saving the stored settings writes the expected file. The page's own output must then match
    // it on every listed key.
    stored.save();
    const QJsonObject expected = m_fixture.fileJson();
    const QStringList keys = {"cat_port", "cat_baud", "cat_ptt_line", "cat_protocol",
                              "cat_yaesu_family", "cat_icom_profile", "cat_icom_addr",
                              "cat_ptt_method", "cat_ptt_port", "cat_ptt_baud", "cat_link_method",
                              "cat_tx_audio", "cat_manage_power", "cat_power_max_w",
                              "cat_rigctld_host", "cat_rigctld_port"};
    QCOMPARE(page_round_trip::differingKeys(written, expected, keys), QStringList());
    // Every key must differ between a default write and the expected file; otherwise a match above
    // on that key would prove nothing.
    QCOMPARE(page_round_trip::differingKeys(SettingsKeys::write(AppSettings()), expected, keys), keys);
}

void TestCatPage::unknownWordsKeepSelection()
{
    CatPage page(m_devices);
    AppSettings first;
    first.setCatProtocol(QStringLiteral("kenwood"));
    first.setCatTxAudio(QStringLiteral("usb"));
    page.load(first);
    AppSettings odd;
    odd.setCatProtocol(QStringLiteral("Kenwood2"));
    odd.setCatTxAudio(QStringLiteral("line"));
    // Words the boxes do not know leave the current selections alone instead of clearing them.
    page.load(odd);
    QCOMPARE(page.protocol(), QStringLiteral("kenwood"));
    QCOMPARE(find<QComboBox>(&page, "txAudioCombo")->currentData().toString(), QStringLiteral("usb"));

    // A page that never loaded a known word keeps its starting choices, protocol "none" and TX
    // audio "mic", and it stores those.
    CatPage fresh(m_devices);
    fresh.load(odd);
    QCOMPARE(fresh.protocol(), QStringLiteral("none"));
    AppSettings written;
    fresh.store(written);
    QCOMPARE(written.catTxAudio(), QStringLiteral("mic"));
}

MOVRA_WIDGET_TEST_MAIN(TestCatPage)
#include "test_cat_page.moc"
