// The TCI page: the round trip through the settings file with the receiver option states, the
// trimmed host, the power limit's enabling and the option grid.
#include "app_settings.h"
#include "settings_keys.h"
#include "support_page_round_trip.h"
#include "support_settings_fixture.h"
#include "tci_page.h"
#include "tci_page_rules.h"
#include "widget_test_main.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSpinBox>

using widget_test::find;

// Exercises TciPage's load and store against AppSettings, the signal the power spin box emits, and
// the layout of the option combo boxes.
class TestTciPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void roundTripThroughFile();
    void optionStates_data();
    void optionStates();
    void missingOptionShowsOff();
    void hostTrimmedAndLimitSavedWhenDisabled();
    void optionGrid();

private:
    // Its fileJson() is read as the file content that AppSettings::save produced.
    SettingsFixture m_fixture;
};

void TestTciPage::initTestCase()
{
    // Stops early if the fixture yields an empty object, since the round-trip test compares
    // against it.
    QVERIFY(!m_fixture.fileJson().isEmpty());
}

// Sets the TCI members, pushes them through the page and back, then checks the page's output
// against what save() wrote to the file for the six TCI keys.
void TestTciPage::roundTripThroughFile()
{
    AppSettings stored;
    stored.setTciEndpoint(QStringLiteral("127.0.0.2"), 40001);
    stored.setTciManagePower(true);
    stored.setTciSecure(true);
    stored.setTciPowerMaxW(250);
    stored.setTciOption(QStringLiteral("RX_NR_ENABLE"), TciOptionSkip);
    stored.setTciOption(QStringLiteral("SQL_ENABLE"), TciOptionOn);
    TciPage page;
    const QJsonObject written = page_round_trip::throughFile(page, stored);
    stored.save();
    const QJsonObject expected = m_fixture.fileJson();
    const QStringList keys = {"tci_host", "tci_port", "tci_manage_power", "tci_secure",
                              "tci_power_max_w", "tci_options"};
    QCOMPARE(page_round_trip::differingKeys(written, expected, keys), QStringList());
    // Default settings must differ from the expected file on all six keys, so the first comparison
    // cannot pass merely because both sides hold defaults.
    QCOMPARE(page_round_trip::differingKeys(SettingsKeys::write(AppSettings()), expected, keys), keys);
    const QJsonObject options = written.value("tci_options").toObject();
    QCOMPARE(options.value("RX_NR_ENABLE").toString(), QStringLiteral("skip"));
    QCOMPARE(options.value("SQL_ENABLE").toString(), QStringLiteral("on"));
    // RX_NB_ENABLE was never set, yet it is written as "off", so store emits options left
    // untouched too.
    QCOMPARE(options.value("RX_NB_ENABLE").toString(), QStringLiteral("off"));
}

// Pairs each option state with the text its combo box must show.
void TestTciPage::optionStates_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("shown");
    QTest::newRow("off") << int(TciOptionOff) << "off";
    QTest::newRow("on") << int(TciOptionOn) << "on";
    QTest::newRow("do not send") << int(TciOptionSkip) << "do not send";
}

void TestTciPage::optionStates()
{
    QFETCH(int, state);
    AppSettings stored;
    stored.setTciOption(QStringLiteral("RX_ANF_ENABLE"), TciOptionState(state));
    TciPage page;
    page.load(stored);
    auto *box = find<QComboBox>(&page, "tciOption_RX_ANF_ENABLE");
    QTEST(box->currentText(), "shown");
    AppSettings written;
    // Prefilling a different state (for state 0 the prefill is 1) proves store overwrites the
    // option instead of leaving the old value.
    written.setTciOption(QStringLiteral("RX_ANF_ENABLE"), TciOptionState((state + 1) % 3));
    page.store(written);
    // The state read back must equal the one loaded, completing the load and store round trip.
    QCOMPARE(int(written.tciOption(QStringLiteral("RX_ANF_ENABLE"))), state);
}

void TestTciPage::missingOptionShowsOff()
{
    // Options the file does not name load as off.
    AppSettings loaded;
    SettingsKeys::read(loaded, QJsonObject{{"tci_options", QJsonObject{{"RX_NB_ENABLE", "on"}}}});
    TciPage page;
    // Setting index 1 before load proves load resets the box to off instead of keeping a leftover
    // choice.
    find<QComboBox>(&page, "tciOption_RX_BIN_ENABLE")->setCurrentIndex(1);
    page.load(loaded);
    QCOMPARE(find<QComboBox>(&page, "tciOption_RX_BIN_ENABLE")->currentText(), QStringLiteral("off"));
}

void TestTciPage::hostTrimmedAndLimitSavedWhenDisabled()
{
    AppSettings stored;
    stored.setTciManagePower(false);
    TciPage page;
    // Records each powerLimitChanged emission; the last one's first argument carries the new
    // limit.
    QSignalSpy limit(&page, &TciPage::powerLimitChanged);
    page.load(stored);
    auto *manage = find<QCheckBox>(&page, "tciManagePowerCheck");
    auto *powerMax = find<QSpinBox>(&page, "tciPowerMaxSpin");
    // The limit spin box is enabled only while the manage-power box is checked.
    QVERIFY(!powerMax->isEnabled());
    manage->setChecked(true);
    QVERIFY(powerMax->isEnabled());
    powerMax->setValue(40);
    QCOMPARE(limit.last().at(0).toInt(), 40);
    manage->setChecked(false);
    QVERIFY(!powerMax->isEnabled());
    // Leading and trailing spaces are stripped by store, leaving "localhost".
    find<QLineEdit>(&page, "tciHostEdit")->setText(QStringLiteral("  localhost "));
    AppSettings written;
    page.store(written);
    QCOMPARE(written.tciHost(), QStringLiteral("localhost"));
    // The limit set while enabled is still stored after manage power is unchecked again.
    QCOMPARE(written.tciPowerMaxW(), 40);
    QVERIFY(!written.tciManagePower());
}

void TestTciPage::optionGrid()
{
    // Two options share a grid row: index 0 is on row 0, index 1 starts at column 2, and index 5
    // falls on row 2.
    QCOMPARE(tciOptionCell(0).row, 0);
    QCOMPARE(tciOptionCell(1).column, 2);
    QCOMPARE(tciOptionCell(5).row, 2);
    TciPage page;
    auto *grid = page.findChild<QGridLayout *>();
    QVERIFY(grid);
    int row = -1, column = -1, rowSpan = 0, columnSpan = 0;
    // The SQL_ENABLE combo sits at row 3, column 1, with its label at column 0 and column 2 empty,
    // so it stands alone in the last row.
    grid->getItemPosition(grid->indexOf(find<QComboBox>(&page, "tciOption_SQL_ENABLE")), &row,
                          &column, &rowSpan, &columnSpan);
    QCOMPARE(row, 3);
    QCOMPARE(column, 1);
    QCOMPARE(grid->itemAtPosition(3, 0)->widget()->property("text").toString(),
             QStringLiteral("SQL_ENABLE"));
    QVERIFY(!grid->itemAtPosition(3, 2));
}

MOVRA_WIDGET_TEST_MAIN(TestTciPage)
#include "test_tci_page.moc"
