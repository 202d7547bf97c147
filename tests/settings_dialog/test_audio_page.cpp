// The Audio page: its rules tables, the load/store round trip through the settings file with
// absent devices, the squelch line, the tone-test requests and the test power bound.
#include "app_settings.h"
#include "audio_page.h"
#include "audio_page_rules.h"
#include "device_provider.h"
#include "no_sound_server.h"
#include "settings_dialog.h"
#include "settings_keys.h"
#include "settings_page.h"
#include "settings_pages.h"
#include "support_fake_devices.h"
#include "support_page_round_trip.h"
#include "support_settings_fixture.h"
#include "widget_test_main.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QAudioDevice>
#include <QLabel>
#include <QMediaDevices>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStandardItemModel>

using widget_test::find;

// Each private slot is a Qt Test case run in declaration order; m_devices and m_fixture are shared
// by all of them, so the fixture's settings file carries over from one case to the next.
class TestAudioPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void audioOverTciRule_data();
    void audioOverTciRule();
    void toneTestRule_data();
    void toneTestRule();
    void testPowerMaximumFollowsMode();
    void roundTripThroughFile();
    void absentDeviceKeepsItsOwnItem();
    void pttLegacyWordShowsVoxAndCannotBeChosen();
    void choosingTciTicksAudioOverTci();
    void loadKeepsAudioOverTciOnlyInTci();
    void squelchLine_data();
    void squelchLine();
    void toneTestStartAndStopRequests();
    void reportedStateSendsNoRequest();
    void testPowerFollowsLimits();
    void storedTestPowerShownWithinLimit_data();
    void storedTestPowerShownWithinLimit();
    void otherPagesDriveTheTestRule();
    void dialogForwardsToAndFromThePage();
    void systemDevicesListed();
    // Qt's sound-server backend can abort at process exit while it still handles a device
    // event from the server; let those events settle first.
    void cleanupTestCase() { QTest::qWait(500); }

private:
    // Holds two inputs and two outputs set in initTestCase; pages built from it list these instead
    // of the machine's devices.
    FakeDevices m_devices;
    // Its temporary data folder receives every save and load made here, including those inside
    // page_round_trip::throughFile.
    SettingsFixture m_fixture;
};

void TestAudioPage::initTestCase()
{
    // A non-empty file confirms the fixture's load wrote defaults before any case relies on the
    // file.
    QVERIFY(!m_fixture.fileJson().isEmpty());
    m_devices.inputs = {{"mic-1", "USB Microphone"}, {"sink.monitor", "Monitor of Speakers"}};
    m_devices.outputs = {{"speakers", "Speakers"}, {"hdmi", "HDMI"}};
}

// Columns: the mode, whether it was just chosen (tick), the box's state now, then the expected
// enabled and checked state. Only "tci" enables the box; choosing it ticks, loading keeps the
// current state, any other mode clears it.
void TestAudioPage::audioOverTciRule_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("tick");
    QTest::addColumn<bool>("checkedNow");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("checked");
    QTest::newRow("tci chosen ticks") << "tci" << true << false << true << true;
    QTest::newRow("tci loaded keeps off") << "tci" << false << false << true << false;
    QTest::newRow("tci loaded keeps on") << "tci" << false << true << true << true;
    QTest::newRow("cat clears") << "cat" << true << true << false << false;
    QTest::newRow("vox loaded clears") << "vox" << false << true << false << false;
    // Upper-case "TCI" is another mode, so the box is disabled and cleared.
    QTest::newRow("case matters") << "TCI" << true << true << false << false;
}

void TestAudioPage::audioOverTciRule()
{
    QFETCH(QString, mode);
    QFETCH(bool, tick);
    QFETCH(bool, checkedNow);
    const AudioOverTciState state = ::audioOverTciRule(mode, tick, checkedNow);
    QTEST(state.enabled, "enabled");
    QTEST(state.checked, "checked");
}

// catPowerSettable folds protocol, family and profile into one flag; in these rows it is false
// only for an old Yaesu and the Icom ic78 profile, and the profile is ignored for other protocols.
void TestAudioPage::toneTestRule_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("protocol");
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("profile");
    QTest::addColumn<bool>("usePower");
    QTest::addColumn<bool>("running");
    QTest::addColumn<bool>("voxEnabled");
    QTest::addColumn<bool>("clearVox");
    QTest::addColumn<bool>("powerBoxEnabled");
    QTest::addColumn<bool>("powerEnabled");
    // In vox the vox box is the only one enabled and both power controls are off; man below clears
    // vox and also has no power.
    QTest::newRow("vox") << "vox" << "none" << "new" << "modern" << true << false
                         << true << false << false << false;
    QTest::newRow("man") << "man" << "kenwood" << "new" << "modern" << true << false
                         << false << true << false << false;
    QTest::newRow("cat yaesu old") << "cat" << "yaesu" << "old" << "modern" << true << false
                                   << false << true << false << false;
    QTest::newRow("cat yaesu new") << "cat" << "yaesu" << "new" << "modern" << true << false
                                   << false << true << true << true;
    QTest::newRow("cat icom ic78") << "cat" << "icom" << "new" << "ic78" << true << false
                                   << false << true << false << false;
    QTest::newRow("cat icom ic718") << "cat" << "icom" << "old" << "ic718" << true << false
                                    << false << true << true << true;
    QTest::newRow("cat icom modern") << "cat" << "icom" << "new" << "modern" << true << false
                                     << false << true << true << true;
    QTest::newRow("cat kenwood") << "cat" << "kenwood" << "old" << "ic78" << true << false
                                 << false << true << true << true;
    QTest::newRow("cat wolf") << "cat" << "wolf" << "new" << "modern" << true << false
                              << false << true << true << true;
    QTest::newRow("cat none") << "cat" << "none" << "new" << "modern" << true << false
                              << false << true << true << true;
    // In tci the CAT inputs do not matter: the ic78 profile that blocks power in cat is ignored
    // here.
    QTest::newRow("tci whatever cat") << "tci" << "icom" << "new" << "ic78" << true << false
                                      << false << true << true << true;
    // With usePower off the power box stays enabled but the power spin is disabled.
    QTest::newRow("power box off") << "tci" << "none" << "new" << "modern" << false << false
                                   << false << true << true << false;
    // While a test runs every control is disabled; vox mode keeps the vox box set, while other
    // modes still ask to clear it.
    QTest::newRow("running vox") << "vox" << "none" << "new" << "modern" << true << true
                                 << false << false << false << false;
    QTest::newRow("running tci") << "tci" << "none" << "new" << "modern" << true << true
                                 << false << true << false << false;
}

void TestAudioPage::toneTestRule()
{
    QFETCH(QString, mode);
    QFETCH(QString, protocol);
    QFETCH(QString, family);
    QFETCH(QString, profile);
    QFETCH(bool, usePower);
    QFETCH(bool, running);
    // The rule receives the CAT flag already computed, so these rows check catPowerSettable and
    // toneTestRule together.
    const ToneTestControls out =
        ::toneTestRule({mode, catPowerSettable(protocol, family, profile), usePower, running});
    QTEST(out.useVoxEnabled, "voxEnabled");
    QTEST(out.clearUseVox, "clearVox");
    QTEST(out.usePowerEnabled, "powerBoxEnabled");
    QTEST(out.powerEnabled, "powerEnabled");
}

// Arguments are mode, CAT limit, TCI limit: only cat uses the CAT limit, and a zero CAT limit
// gives a maximum of 1, not 0.
void TestAudioPage::testPowerMaximumFollowsMode()
{
    QCOMPARE(testPowerMaximum(QStringLiteral("cat"), 50, 200), 50);
    for (const char *mode : {"tci", "man", "vox"})
        QCOMPARE(testPowerMaximum(QLatin1String(mode), 50, 200), 200);
    QCOMPARE(testPowerMaximum(QStringLiteral("cat"), 0, 200), 1);
}

void TestAudioPage::roundTripThroughFile()
{
    // Every value is set away from its default (checked against the table below), so a control
    // that ignores its key shows as a difference.
    AppSettings stored;
    stored.setPttMode(QStringLiteral("tci"));
    stored.setVoxFreq(1234);
    stored.setVoxAmp(0.55);
    stored.setVoxDurMs(700);
    stored.setVoxGapMs(333);
    stored.setVoxTailGapMs(444);
    stored.setVoxTailMs(555);
    stored.setAudioInput(QStringLiteral("sink.monitor"));
    stored.setAudioOutput(QStringLiteral("hdmi"));
    stored.setAudioInputGainDb(-12);
    stored.setTxLevelPct(70);
    stored.setRxSquelchTrimDb(2.5);
    stored.setAudioOverTci(true);
    stored.setTestUsePower(false);
    stored.setTciPowerMaxW(200);
    stored.setTestPowerW(150);
    // m_devices offers sink.monitor and hdmi, so both stored device choices exist in the combos.
    AudioPage page(m_devices);
    const QJsonObject written = page_round_trip::throughFile(page, stored);
    // Saving stored directly gives the expected file, in the same on-disk form that the page's
    // save produced.
    stored.save();
    const QJsonObject expected = m_fixture.fileJson();
    // Only the page's keys are compared; tci_power_max_w is set so the 150 W test power fits under
    // a 200 W limit, and it is not compared.
    const QStringList keys = {"ptt_mode", "vox_freq", "vox_amp", "vox_dur_ms", "vox_gap_ms",
                              "vox_tail_gap_ms", "vox_tail_ms", "audio_input", "audio_output",
                              "audio_input_gain_db", "tx_level_pct", "rx_squelch_trim_db",
                              "audio_over_tci", "test_use_power", "test_power_w"};
    QCOMPARE(page_round_trip::differingKeys(written, expected, keys), QStringList());
    // Each key moved away from its default, so the table shows that the control carried it.
    QCOMPARE(page_round_trip::differingKeys(SettingsKeys::write(AppSettings()), expected, keys), keys);
    // 150 survives only because the 200 W TCI limit is above it; under a lower limit the page
    // shows and stores the limit, as storedTestPowerShownWithinLimit checks.
    QCOMPARE(written.value("test_power_w").toInt(), 150);
    QCOMPARE(written.value("audio_input").toString(), QStringLiteral("sink.monitor"));
}

// Device ids absent from m_devices must survive load and store: the combo gains an item labelled
// with the id plus " (not connected)" whose data is the bare id.
void TestAudioPage::absentDeviceKeepsItsOwnItem()
{
    AppSettings stored;
    stored.setAudioInput(QStringLiteral("unplugged"));
    stored.setAudioOutput(QStringLiteral("gone"));
    AudioPage page(m_devices);
    auto *input = find<QComboBox>(&page, "audioInputCombo");
    auto *output = find<QComboBox>(&page, "audioOutputCombo");
    // Choosing another entry first shows that load replaces the current choice.
    input->setCurrentIndex(2);
    page.load(stored);
    QCOMPARE(input->currentText(), QStringLiteral("unplugged (not connected)"));
    QCOMPARE(output->currentText(), QStringLiteral("gone (not connected)"));
    AppSettings written;
    page.store(written);
    QCOMPARE(written.audioInput(), QStringLiteral("unplugged"));
    QCOMPARE(written.audioOutput(), QStringLiteral("gone"));

    // A second load finds the item it added instead of adding another.
    const int inputs = input->count();
    // Loading again must reuse the item it added: the count stays the same and the data still
    // names the absent device.
    page.load(stored);
    QCOMPARE(input->count(), inputs);
    QCOMPARE(input->currentData().toString(), QStringLiteral("unplugged"));

    // The loopback entry is offered for input only.
    QCOMPARE(input->itemData(1).toString(), QStringLiteral("@system-loopback"));
    // findData gives -1 when no output item holds the loopback id.
    QCOMPARE(output->findData(QStringLiteral("@system-loopback")), -1);
}

// The stored word "ptt" is shown as vox; a "ptt" item stays in the combo but is disabled in its
// model.
void TestAudioPage::pttLegacyWordShowsVoxAndCannotBeChosen()
{
    AppSettings stored;
    stored.setPttMode(QStringLiteral("ptt"));
    AudioPage page(m_devices);
    page.load(stored);
    auto *mode = find<QComboBox>(&page, "pttModeCombo");
    QCOMPARE(mode->currentText(), QStringLiteral("vox"));
    const int legacy = mode->findText(QStringLiteral("ptt"));
    QVERIFY(legacy >= 0);
    auto *model = qobject_cast<QStandardItemModel *>(mode->model());
    QVERIFY(!(model->item(legacy)->flags() & Qt::ItemIsEnabled));
    // Shown and focused so the key press reaches the combo; End moves through the list, and the
    // check is that it never lands on the disabled "ptt" item.
    page.show();
    mode->setFocus();
    QTest::keyClick(mode, Qt::Key_End);
    QVERIFY(mode->currentText() != QLatin1String("ptt"));
}

// The tci rule on live widgets: choosing tci ticks the box, cat clears and disables it, choosing
// tci again ticks it anew.
void TestAudioPage::choosingTciTicksAudioOverTci()
{
    AudioPage page(m_devices);
    page.load(AppSettings());
    auto *mode = find<QComboBox>(&page, "pttModeCombo");
    auto *overTci = find<QCheckBox>(&page, "audioOverTciCheck");
    mode->setCurrentText(QStringLiteral("tci"));
    QVERIFY(overTci->isEnabled() && overTci->isChecked());
    mode->setCurrentText(QStringLiteral("cat"));
    QVERIFY(!overTci->isEnabled() && !overTci->isChecked());
    mode->setCurrentText(QStringLiteral("tci"));
    QVERIFY(overTci->isChecked());
}

// Loading keeps the stored state in tci but clears it in any other mode, and store then writes
// that cleared state.
void TestAudioPage::loadKeepsAudioOverTciOnlyInTci()
{
    AudioPage page(m_devices);
    auto *overTci = find<QCheckBox>(&page, "audioOverTciCheck");
    AppSettings tciOff;
    tciOff.setPttMode(QStringLiteral("tci"));
    tciOff.setAudioOverTci(false);
    page.load(tciOff);
    QVERIFY(overTci->isEnabled() && !overTci->isChecked());

    AppSettings voxOn;
    voxOn.setPttMode(QStringLiteral("vox"));
    voxOn.setAudioOverTci(true);
    page.load(voxOn);
    QVERIFY(!overTci->isEnabled() && !overTci->isChecked());
    AppSettings written;
    written.setAudioOverTci(true);
    page.store(written);
    // written started true, so false here shows that store writes the box's state instead of
    // leaving the key alone.
    QVERIFY(!written.audioOverTci());
}

// Floors are shown with one decimal: 12.34 gives 12.3 and -71.26 gives -71.3; with no data the
// fixed flag and floor are ignored.
void TestAudioPage::squelchLine_data()
{
    QTest::addColumn<bool>("hasData");
    QTest::addColumn<bool>("fixed");
    QTest::addColumn<double>("floor");
    QTest::addColumn<QString>("text");
    QTest::newRow("no data") << false << true << 12.34 << "no data (no RX)";
    QTest::newRow("fixed") << true << true << 12.34 << "fixed at 12.3 dB";
    QTest::newRow("auto") << true << false << 8.0 << "auto (8.0 dB)";
    QTest::newRow("negative") << true << false << -71.26 << "auto (-71.3 dB)";
}

void TestAudioPage::squelchLine()
{
    QFETCH(bool, hasData);
    QFETCH(bool, fixed);
    QFETCH(double, floor);
    AudioPage page(m_devices);
    // A fresh page shows the no-data text before any call.
    QCOMPARE(find<QLabel>(&page, "squelchInfoLabel")->text(), QStringLiteral("no data (no RX)"));
    page.setSquelchInfo(hasData, fixed, floor);
    QTEST(find<QLabel>(&page, "squelchInfoLabel")->text(), "text");
}

void TestAudioPage::toneTestStartAndStopRequests()
{
    AppSettings stored;
    stored.setPttMode(QStringLiteral("vox"));
    stored.setTestUsePower(true);
    stored.setTestPowerW(20);
    AudioPage page(m_devices);
    page.load(stored);
    // The start request's arguments match tone index 2, the vox box, the power box and the 20 W
    // test power, as the comparisons below show.
    QSignalSpy start(&page, &AudioPage::toneTestStartRequested);
    QSignalSpy stop(&page, &AudioPage::toneTestStopRequested);
    QSignalSpy calibrate(&page, &AudioPage::calibrateSquelchRequested);
    QSignalSpy reset(&page, &AudioPage::resetSquelchCalibrationRequested);
    auto *tone = find<QComboBox>(&page, "toneModeCombo");
    auto *useVox = find<QCheckBox>(&page, "testUseVoxCheck");
    auto *usePower = find<QCheckBox>(&page, "testUsePowerCheck");
    auto *power = find<QSpinBox>(&page, "testPowerSpin");
    auto *button = find<QPushButton>(&page, "toneTestButton");
    // Index 2 in vox mode leaves the vox box ticked and enabled, so the first start carries true
    // for vox.
    tone->setCurrentIndex(2);
    QVERIFY(useVox->isChecked() && useVox->isEnabled());

    // The first click starts: one request, and every test control is locked while the test runs.
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(start.size(), 1);
    QCOMPARE(start.at(0), (QVariantList{2, true, true, 20}));
    QVERIFY(!tone->isEnabled() && !useVox->isEnabled() && !usePower->isEnabled() && !power->isEnabled());

    // The second click only stops; no second start is sent.
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(stop.size(), 1);
    QCOMPARE(start.size(), 1);
    QVERIFY(tone->isEnabled() && useVox->isEnabled());

    // Switching to man clears the vox box, so the next start carries false for vox with the rest
    // unchanged.
    find<QComboBox>(&page, "pttModeCombo")->setCurrentText(QStringLiteral("man"));
    QVERIFY(!useVox->isChecked());
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(start.at(1), (QVariantList{2, false, true, 20}));

    QTest::mouseClick(find<QPushButton>(&page, "calibrateSquelchButton"), Qt::LeftButton);
    QTest::mouseClick(find<QPushButton>(&page, "resetSquelchButton"), Qt::LeftButton);
    QCOMPARE(calibrate.size(), 1);
    QCOMPARE(reset.size(), 1);
}

// The button follows what the controller reports through setToneTestActive; those calls send no
// request, so only the single click emits anything.
void TestAudioPage::reportedStateSendsNoRequest()
{
    AppSettings stored;
    stored.setPttMode(QStringLiteral("tci"));
    stored.setTestUsePower(true);
    AudioPage page(m_devices);
    page.load(stored);
    QSignalSpy start(&page, &AudioPage::toneTestStartRequested);
    QSignalSpy stop(&page, &AudioPage::toneTestStopRequested);
    auto *button = find<QPushButton>(&page, "toneTestButton");
    auto *power = find<QSpinBox>(&page, "testPowerSpin");

    QTest::mouseClick(button, Qt::LeftButton); // requested
    // A refusal unchecks the button and unlocks the controls without sending a stop.
    page.setToneTestActive(false);             // refused by the controller
    QVERIFY(!button->isChecked());
    QCOMPARE(stop.size(), 0);
    QVERIFY(find<QComboBox>(&page, "toneModeCombo")->isEnabled() && power->isEnabled());

    page.setToneTestActive(true); // started elsewhere
    QVERIFY(button->isChecked() && !power->isEnabled());
    page.setToneTestActive(false); // stopped by Esc
    QVERIFY(!button->isChecked() && power->isEnabled());
    QCOMPARE(start.size(), 1);
    QCOMPARE(stop.size(), 0);
}

// The test power is clamped to the current mode's maximum: 120 fits under 200 in tci, drops to 50
// in cat, and stays 50 back in tci because the clamp never raises it; a lower TCI limit then pulls
// maximum and value to 30.
void TestAudioPage::testPowerFollowsLimits()
{
    AppSettings stored;
    stored.setPttMode(QStringLiteral("tci"));
    stored.setCatPowerMaxW(50);
    stored.setTciPowerMaxW(200);
    stored.setTestPowerW(120);
    AudioPage page(m_devices);
    page.load(stored);
    auto *power = find<QSpinBox>(&page, "testPowerSpin");
    auto *mode = find<QComboBox>(&page, "pttModeCombo");
    QCOMPARE(power->value(), 120);
    mode->setCurrentText(QStringLiteral("cat"));
    QCOMPARE(power->value(), 50);
    mode->setCurrentText(QStringLiteral("tci"));
    QCOMPARE(power->value(), 50);
    QCOMPARE(power->maximum(), 200);
    page.setTciPowerLimit(30);
    QCOMPARE(power->maximum(), 30);
    QCOMPARE(power->value(), 30);

    // The CAT page's choice re-runs the rule: an old Yaesu cannot set the power in "cat".
    mode->setCurrentText(QStringLiteral("cat"));
    QVERIFY(find<QCheckBox>(&page, "testUsePowerCheck")->isEnabled());
    // Arguments are protocol, family and profile, in the same order as catPowerSettable takes
    // them.
    page.setCatPowerContext(QStringLiteral("yaesu"), QStringLiteral("old"), QStringLiteral("modern"));
    QVERIFY(!find<QCheckBox>(&page, "testUsePowerCheck")->isEnabled());
}

// 150 W stored in vox: kept under a 200 W limit, shown and stored as 100 under a 100 W limit,
// since vox takes the TCI limit.
void TestAudioPage::storedTestPowerShownWithinLimit_data()
{
    QTest::addColumn<int>("tciLimit");
    QTest::addColumn<int>("shown");
    QTest::newRow("inside") << 200 << 150;
    QTest::newRow("above") << 100 << 100;
}

void TestAudioPage::storedTestPowerShownWithinLimit()
{
    QFETCH(int, tciLimit);
    AppSettings stored;
    stored.setPttMode(QStringLiteral("vox"));
    stored.setTciPowerMaxW(tciLimit);
    stored.setTestPowerW(150);
    AudioPage page(m_devices);
    page.load(stored);
    QTEST(find<QSpinBox>(&page, "testPowerSpin")->value(), "shown");
    // A second load must give the same value, so the clamp does not depend on what the spin held
    // before.
    page.load(stored); // "Cancel" reloads the same way
    AppSettings written;
    page.store(written);
    QTEST(written.testPowerW(), "shown");
}

// With every page built and loaded under one owner, the limit spins and the CAT choices change the
// Audio page's power maximum and power box.
void TestAudioPage::otherPagesDriveTheTestRule()
{
    const SettingsDialogHooks hooks = m_fixture.hooks();
    const QList<SettingsPageEntry> pages = buildSettingsPages({m_fixture.settings, hooks});
    QWidget owner;
    for (const SettingsPageEntry &entry : pages) {
        // Parenting to owner lets find reach every page's controls and makes owner delete the
        // pages when it goes.
        entry.page->setParent(&owner);
        entry.page->load(m_fixture.settings);
    }
    auto *mode = find<QComboBox>(&owner, "pttModeCombo");
    auto *power = find<QSpinBox>(&owner, "testPowerSpin");
    auto *usePower = find<QCheckBox>(&owner, "testUsePowerCheck");
    mode->setCurrentText(QStringLiteral("cat"));
    find<QSpinBox>(&owner, "catPowerMaxSpin")->setValue(40);
    QCOMPARE(power->maximum(), 40);
    find<QSpinBox>(&owner, "tciPowerMaxSpin")->setValue(70);
    mode->setCurrentText(QStringLiteral("tci"));
    QCOMPARE(power->maximum(), 70);

    mode->setCurrentText(QStringLiteral("cat"));
    auto *protocol = find<QComboBox>(&owner, "catProtocolCombo");
    // ic78 blocks power in cat and ic718 allows it, matching the toneTestRule rows.
    protocol->setCurrentIndex(protocol->findData(QStringLiteral("icom")));
    auto *profile = find<QComboBox>(&owner, "icomProfileCombo");
    profile->setCurrentIndex(profile->findData(QStringLiteral("ic78")));
    QVERIFY(!usePower->isEnabled());
    profile->setCurrentIndex(profile->findData(QStringLiteral("ic718")));
    QVERIFY(usePower->isEnabled());
}

// The dialog passes setSquelchInfo and setToneTestActive down to the Audio page and re-emits its
// four requests; -80.04 is shown as -80.0.
void TestAudioPage::dialogForwardsToAndFromThePage()
{
    SettingsDialog dialog(m_fixture.settings, m_fixture.hooks());
    dialog.setSquelchInfo(true, true, -80.04);
    QCOMPARE(find<QLabel>(&dialog, "squelchInfoLabel")->text(), QStringLiteral("fixed at -80.0 dB"));
    QSignalSpy start(&dialog, &SettingsDialog::toneTestStartRequested);
    QSignalSpy stop(&dialog, &SettingsDialog::toneTestStopRequested);
    QSignalSpy calibrate(&dialog, &SettingsDialog::calibrateSquelchRequested);
    QSignalSpy reset(&dialog, &SettingsDialog::resetSquelchCalibrationRequested);
    auto *button = find<QPushButton>(&dialog, "toneTestButton");
    button->click();
    QCOMPARE(start.size(), 1);
    // After a refusal the button is unchecked; marking the test active makes the next click a
    // stop.
    dialog.setToneTestActive(false);
    QVERIFY(!button->isChecked());
    QCOMPARE(stop.size(), 0);
    dialog.setToneTestActive(true);
    button->click();
    QCOMPARE(stop.size(), 1);
    find<QPushButton>(&dialog, "calibrateSquelchButton")->click();
    find<QPushButton>(&dialog, "resetSquelchButton")->click();
    QCOMPARE(calibrate.size(), 1);
    QCOMPARE(reset.size(), 1);
}

// Lists the machine's devices through systemDeviceProvider, which needs the private sound server
// that the test run names in PULSE_SERVER.
void TestAudioPage::systemDevicesListed()
{
    // Only the test run's private server has devices to list; without it, a dead socket.
    if (qEnvironmentVariable("PULSE_SERVER") == movra::test::noSoundServerAddress()) {
        // Under CI a missing server fails the case; elsewhere it is skipped.
        if (qEnvironmentVariableIsSet("MOVRA_CI"))
            QFAIL("no sound server under CI");
        QSKIP("no private sound server");
    }
    const QList<AudioDeviceItem> inputs = systemDeviceProvider().audioInputs();
    QVERIFY(!inputs.isEmpty());
    AudioPage page(systemDeviceProvider());
    auto *input = find<QComboBox>(&page, "audioInputCombo");
    // Two fixed entries come before the devices, so every device sits at index 2 or higher.
    QCOMPARE(input->count(), 2 + inputs.size());
    for (const AudioDeviceItem &device : inputs)
        QVERIFY(input->findData(device.id) >= 2);
    // The sound server's default source (the test server's remap of its sink monitor).
    const QString defaultInput = QString::fromUtf8(QMediaDevices::defaultAudioInput().id());
    QVERIFY2(input->findData(defaultInput) >= 2, qPrintable(defaultInput));
    // The output combo has one fixed entry before its devices, so the default output must be at
    // index 1 or higher.
    const QString defaultOutput = QString::fromUtf8(QMediaDevices::defaultAudioOutput().id());
    QVERIFY2(find<QComboBox>(&page, "audioOutputCombo")->findData(defaultOutput) >= 1,
             qPrintable(defaultOutput));
}

// The generated moc file included below carries the Q_OBJECT code, needed because this test class
// is declared in a .cpp file.
MOVRA_WIDGET_TEST_MAIN(TestAudioPage)
#include "test_audio_page.moc"
