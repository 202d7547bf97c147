// The main window on a 1280 x 800 screen: tabs, status bar, first size and fitting, the rig
// controls and the window's behaviour.
#include "app_controller.h"
#include "auto_spinner.h"
#include "band_options.h"
#include "band_plan.h"
#include "compose_bar.h"
#include "data_paths.h"
#include "fec_table.h"
#include "frequency_text.h"
#include "main_window_parts.h"
#include "qso_info.h"
#include "rig_control_rules.h"
#include "scripted_prompts.h"
#include "session_log.h"
#include "status_tab.h"
#include "support_window_fixture.h"
#include "widget_counters.h"
#include "widget_test_main.h"
#include "window_fit.h"
#include "themes.h"
#include "translation_catalogue.h"
#include "warning_text.h"
#include "window_texts.h"

#include "menu_combo_box.h"
#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTranslator>
#include <QToolButton>

#include <algorithm>

using movra::test::WindowFixture;

namespace {

// tabText is read for every index, hidden tabs included, so the list always has one title per tab.
QStringList tabTitles(QTabWidget *tabs)
{
    QStringList titles;
    for (int i = 0; i < tabs->count(); ++i)
        titles << tabs->tabText(i);
    return titles;
}

// Select-all plus Backspace clears whatever the edit showed, so the keys start from an empty
// field. The keys then pass through the edit's live grouping one by one, and Return applies the
// result.
void typeFrequency(WindowFixture &f, const QString &keys)
{
    auto *edit = f.find<QLineEdit>(QStringLiteral("freqEdit"));
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, keys);
    QTest::keyClick(edit, Qt::Key_Return);
}

// A fresh AppSettings loaded from storage shows what was actually saved, not just the window's
// in-memory copy.
AppSettings reloadedSettings()
{
    AppSettings reread;
    reread.load();
    return reread;
}

} // namespace

// The tests build the window through WindowFixture. The optional lambda changes the settings
// before the window is constructed, so the window starts from them. Later changes made through
// f.settings() only reach the window when onSettingsApplied is called.
class MainWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void tabsInTheirOrder_data();
    void tabsInTheirOrder();
    void statusBarOrder();
    void statusBarItemsAllFit_data();
    void statusBarItemsAllFit();
    void firstSizeAndFit();
    void fitMovesTheFrameInside_data();
    void fitMovesTheFrameInside();
    void typedDigitsAreHertzAndSaved();
    void outOfBandFrequencyIsMarkedAndNotSaved();
    void frequencyApplyPlans_data();
    void frequencyApplyPlans();
    void bandChoice_data();
    void bandChoice();
    void noBandEnabledOffersTwentyMetres();
    void pttIndicatorByMode_data();
    void pttIndicatorByMode();
    void pttIndicatorValues_data();
    void pttIndicatorValues();
    void powerSpinFollowsThePushToTalkPath();
    void stationActivationWithUnknownModulation();
    void stationOutsideTheBandsKeepsTheAppliedFrequency();
    void sessionLabels();
    void commandTicksLastOnlyForTheContact();
    void fullScreenKeyAndCornerButton_data();
    void fullScreenKeyAndCornerButton();
    void borderlessMaximiseBecomesFullScreen();
    void sessionHistoryShowsEveryCallsign();
    void qsoLogShowsTheCompletedContact();
    void escapeStopsToneTestThenDropsEstablishingSession();
    void closeAsksOnlyWithUnpublishedContacts_data();
    void closeAsksOnlyWithUnpublishedContacts();
    void closeQuestionWording();
    void closeWithoutServiceDoesNotAsk();
    void clockShowsTheZoneOffset();
    void progressDangerLook();
    void progressDangerRepolishesOnlyOnAChange_data();
    void progressDangerRepolishesOnlyOnAChange();
    void settingsAppliedHidesCommandsAndRelabelsPtt();
    void composeBarFollowsTheStoredTransmitProfile();
    void listenOnlyAtStartHidesTheComposeBar();
    void spinnerTurnsOnlyWhileActive();
};

void MainWindowTest::tabsInTheirOrder_data()
{
    QTest::addColumn<int>("listenOnly");
    QTest::newRow("station") << 0;
    QTest::newRow("listen only") << 1;
}

// Listen-only mode only hides the Commands tab at index 1 and keeps it in place. The titles and
// the indices of the other four tabs are the same in both rows.
void MainWindowTest::tabsInTheirOrder()
{
    QFETCH(int, listenOnly);
    WindowFixture f([listenOnly](AppSettings &s) { s.setListenOnly(listenOnly); });
    auto *tabs = f.find<QTabWidget>(QStringLiteral("tabs"));
    QVERIFY(tabs);
    QCOMPARE(tabTitles(tabs), (QStringList{"Chat", "Commands", "Settings", "Messages", "Status"}));
    QCOMPARE(tabs->isTabVisible(1), listenOnly == 0);
    for (int i : {0, 2, 3, 4})
        QVERIFY(tabs->isTabVisible(i));
    QCOMPARE(f.window().windowTitle(), QStringLiteral("MOVRA App"));
}

// The window has to be shown and exposed first. Before that, isVisible is false and mapTo gives no
// laid-out positions.
void MainWindowTest::statusBarOrder()
{
    WindowFixture f;
    f.window().show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window()));
    const QStringList order = {"carrierGroup", "rxLabel", "rxDot", "txLabel", "txDot",
                               "progressGroup", "autoGroup", "pttGroup", "freqEdit",
                               "freqDownButton", "freqUpButton", "bandCombo", "modeCombo",
                               "submodeCombo", "powerSpin", "clockLabel"};
    QStatusBar *bar = f.window().statusBar();
    int lastX = -1;
    for (const QString &name : order) {
        auto *w = bar->findChild<QWidget *>(name);
        QVERIFY2(w, qPrintable(name));
        QVERIFY2(w->isVisible(), qPrintable(name));
        const int x = w->mapTo(bar, QPoint(0, 0)).x();
        // Each item's left edge must lie strictly right of the one before, which fixes the
        // left-to-right order given in the list.
        QVERIFY2(x > lastX, qPrintable(name));
        lastX = x;
    }
    // No web service: the right end shows only the clock.
    QVERIFY(!bar->findChild<QWidget *>(QStringLiteral("serverGroup"))->isVisible());
    // These are the values the default settings produce: the rx dot as an open circle, VOX
    // push-to-talk, 14.100.000 Hz and the 20m band.
    QCOMPARE(f.find<QLabel>(QStringLiteral("rxDot"))->text(), QString(QChar(0x25CB)));
    QCOMPARE(f.find<QLabel>(QStringLiteral("pttLabel"))->text(), QStringLiteral("PTT: vox"));
    QCOMPARE(f.find<QLineEdit>(QStringLiteral("freqEdit"))->text(), QStringLiteral("14.100.000"));
    QCOMPARE(f.find<MenuComboBox>(QStringLiteral("bandCombo"))->currentText(), QStringLiteral("20m"));
}

void MainWindowTest::statusBarItemsAllFit_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("English") << QStringLiteral("en");
    QTest::newRow("Russian") << QStringLiteral("ru");
}

// Every item, the server light and the longest sound warning included, is shown whole: none is
// cut off or drawn over its neighbour, the window widening for them where the screen allows.
void MainWindowTest::statusBarItemsAllFit()
{
    // The translator is installed only while the window is built and the warning texts are
    // fetched. Texts already set stay translated after it is removed.
    QFETCH(QString, language);
    // In the theme's larger font, as the operator sees it.
    applyTheme(QStringLiteral("movra-default"));
    QTranslator translator;
    QVERIFY(loadTranslationCatalogue(translator, language));
    QCoreApplication::installTranslator(&translator);
    WindowFixture f;
    const QStringList warnings = {soundWarningText(true, false), soundWarningText(false, true),
                                  soundWarningText(true, true)};
    QCoreApplication::removeTranslator(&translator);
    // The server group is normally hidden when there is no web service. It is forced visible so
    // that its width counts toward the space needed.
    f.find<QWidget>(QStringLiteral("serverGroup"))->setVisible(true);
    auto *soundWarning = f.find<QLabel>(QStringLiteral("soundWarning"));
    QVERIFY(soundWarning->isHidden());
    styleAsWarning(soundWarning);
    // The warning style and polishing come first, so that the font measured below is the one the
    // label will actually draw with.
    soundWarning->ensurePolished();
    const QFontMetrics metrics(soundWarning->font());
    // The longest of the three warnings is chosen by pixel width in that font, not by character
    // count.
    soundWarning->setText(*std::max_element(
        warnings.cbegin(), warnings.cend(), [&metrics](const QString &a, const QString &b) {
            return metrics.horizontalAdvance(a) < metrics.horizontalAdvance(b);
        }));
    soundWarning->setVisible(true);
    f.window().show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window()));
    // The status bar's minimum width must fit the 1280 pixel screen. The window must then grow to
    // at least that width, polled because resizing happens after the window is shown.
    const int needed = f.window().statusBar()->minimumSizeHint().width();
    QVERIFY2(needed <= 1280, qPrintable(QString::number(needed)));
    QTRY_VERIFY2(f.window().width() >= needed, qPrintable(QString::number(f.window().width())));
    // The theme is reset to none so that later tests do not inherit the larger font.
    applyTheme(QString());
}

void MainWindowTest::firstSizeAndFit()
{
    WindowFixture f;
    QCOMPARE(f.window().minimumSize(), QSize(1000, 600));
    QCOMPARE(f.window().size(), QSize(1000, 600));
    f.window().show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window()));
    const QRect area = f.window().screen()->availableGeometry();
    const QMargins frame = f.window().windowHandle()->frameMargins();
    const QSize inside(area.width() - frame.left() - frame.right(),
                       area.height() - frame.top() - frame.bottom());
    // The maximum becomes the available area minus the frame margins. It is polled for up to 10
    // seconds because the margins are only known once the window is shown. The minimum and current
    // size stay at 1000 x 600 afterwards.
    QTRY_COMPARE_WITH_TIMEOUT(f.window().maximumSize(), inside, 10000);
    QCOMPARE(f.window().minimumSize(), QSize(1000, 600));
    QCOMPARE(f.window().size(), QSize(1000, 600));
    QVERIFY(area.contains(f.window().frameGeometry()));
}

// With margins of 4, 20, 4 and 4, the largest client size is 1280 − 8 = 1272 wide and 800 − 24 =
// 776 high. A 1000 x 600 window has a 1008 x 624 frame. A frame starting at x 600 would end at
// 1608, so it moves to 1280 − 1008 = 272. A frame starting at y 500 moves to 800 − 624 = 176.
void MainWindowTest::fitMovesTheFrameInside_data()
{
    QTest::addColumn<QPoint>("start");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("end");
    QTest::addColumn<QSize>("fitted");
    // Area 1280 x 800 at the origin, frame margins 4 left/right/bottom and 20 on top.
    QTest::newRow("left of it") << QPoint(-50, 10) << QSize(1000, 600) << QPoint(0, 10)
                                << QSize(1000, 600);
    QTest::newRow("above it") << QPoint(10, -30) << QSize(1000, 600) << QPoint(10, 0)
                              << QSize(1000, 600);
    QTest::newRow("right of it") << QPoint(600, 10) << QSize(1000, 600) << QPoint(272, 10)
                                 << QSize(1000, 600);
    QTest::newRow("below it") << QPoint(10, 500) << QSize(1000, 600) << QPoint(10, 176)
                              << QSize(1000, 600);
    // A window larger than the area is first shrunk to the 1272 x 776 maximum, and its frame is
    // then placed at the area's origin.
    QTest::newRow("larger than it") << QPoint(-10, -10) << QSize(1400, 900) << QPoint(0, 0)
                                    << QSize(1272, 776);
}

void MainWindowTest::fitMovesTheFrameInside()
{
    QFETCH(QPoint, start);
    QFETCH(QSize, size);
    QFETCH(QPoint, end);
    QFETCH(QSize, fitted);
    // The arguments are the available area, the frame margins, the requested client size and the
    // frame's top-left corner. The minimum stays 1000 x 600 in every row.
    const WindowFit fit = fitWindow(QRect(0, 0, 1280, 800), QMargins(4, 20, 4, 4), size, start);
    QVERIFY(fit.limitsSet);
    QCOMPARE(fit.maximum, QSize(1272, 776));
    QCOMPARE(fit.minimum, QSize(1000, 600));
    QCOMPARE(fit.size, fitted);
    QCOMPARE(fit.frameTopLeft, end);
    // With no screen area the first size is 1000 x 600. A smaller area, such as 800 x 500, is used
    // whole, so the first size never exceeds it.
    QCOMPARE(initialWindowSize(QRect()), QSize(1000, 600));
    QCOMPARE(initialWindowSize(QRect(0, 0, 800, 500)), QSize(800, 500));
}

void MainWindowTest::typedDigitsAreHertzAndSaved()
{
    WindowFixture f;
    f.window().show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window()));
    // The typed digits are hertz. After Return, the band selector follows to 40m and the value is
    // both held in memory and written to storage.
    typeFrequency(f, QStringLiteral("7074000"));
    QCOMPARE(f.find<QLineEdit>(QStringLiteral("freqEdit"))->text(), QStringLiteral("7.074.000"));
    QCOMPARE(f.find<MenuComboBox>(QStringLiteral("bandCombo"))->currentText(), QStringLiteral("40m"));
    QCOMPARE(f.settings().opFreqHz(), qint64(7074000));
    QCOMPARE(reloadedSettings().opFreqHz(), qint64(7074000));
    QVERIFY(!f.find<QLineEdit>(QStringLiteral("freqEdit"))->property("danger").toBool());
}

void MainWindowTest::outOfBandFrequencyIsMarkedAndNotSaved()
{
    WindowFixture f;
    f.window().show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window()));
    auto *edit = f.find<QLineEdit>(QStringLiteral("freqEdit"));
    // 140.74 MHz lies in no amateur band: the edit goes back to the frequency last applied.
    typeFrequency(f, QStringLiteral("140.740.000"));
    QCOMPARE(edit->text(), QStringLiteral("14.100.000"));
    QVERIFY(edit->property("danger").toBool());
    QCOMPARE(f.settings().opFreqHz(), qint64(14100000));
    QCOMPARE(reloadedSettings().opFreqHz(), qint64(14100000));
    // 7.1 completes to 7.100 Hz: refused the same way.
    typeFrequency(f, QStringLiteral("7.1"));
    QCOMPARE(edit->text(), QStringLiteral("14.100.000"));
    QVERIFY(edit->property("danger").toBool());
    QCOMPARE(f.settings().opFreqHz(), qint64(14100000));
    // A band frequency clears the mark.
    typeFrequency(f, QStringLiteral("14074000"));
    // Applying a frequency inside a band clears the danger mark.
    QVERIFY(!edit->property("danger").toBool());
    QCOMPARE(f.settings().opFreqHz(), qint64(14074000));
}

// frequencyApplyPlan decides, without any window, whether to send the frequency, whether to mark
// the edit, and which frequency the edit goes back to. In these rows shownHz is 0 whenever the
// edit is not restored: when the frequency is sent, when nothing was applied before, or when the
// last applied value is itself outside every band.
void MainWindowTest::frequencyApplyPlans_data()
{
    QTest::addColumn<qint64>("editHz");
    QTest::addColumn<qint64>("lastAppliedHz");
    QTest::addColumn<bool>("send");
    QTest::addColumn<bool>("danger");
    QTest::addColumn<qint64>("shownHz");
    QTest::newRow("in a band") << qint64(14074000) << qint64(7074000) << true << false << qint64(0);
    // A frequency exactly on a band's upper edge still counts as inside the band.
    QTest::newRow("band edge") << qint64(14350000) << qint64(7074000) << true << false << qint64(0);
    QTest::newRow("out of band") << qint64(140740000) << qint64(7074000) << false << true
                                 << qint64(7074000);
    QTest::newRow("a few hertz") << qint64(7100) << qint64(7074000) << false << true
                                 << qint64(7074000);
    // An edit without a number is neither sent nor marked, but the last applied frequency is shown
    // again.
    QTest::newRow("no number") << qint64(0) << qint64(7074000) << false << false
                               << qint64(7074000);
    QTest::newRow("nothing applied yet") << qint64(140740000) << qint64(0) << false << true
                                         << qint64(0);
    QTest::newRow("last applied out of band") << qint64(140740000) << qint64(140740000) << false
                                              << true << qint64(0);
}

void MainWindowTest::frequencyApplyPlans()
{
    QFETCH(qint64, editHz);
    QFETCH(qint64, lastAppliedHz);
    QFETCH(bool, send);
    QFETCH(bool, danger);
    QFETCH(qint64, shownHz);
    const FrequencyApplyPlan plan = frequencyApplyPlan(editHz, lastAppliedHz);
    QCOMPARE(plan.send, send);
    QCOMPARE(plan.danger, danger);
    QCOMPARE(plan.shownHz, shownHz);
}

// Choosing 40m switches the operating mode to SSB/USB. Choosing 2m keeps the FM/NFM set before the
// window was built.
void MainWindowTest::bandChoice_data()
{
    QTest::addColumn<QString>("band");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("submode");
    QTest::newRow("40m switches to SSB/USB") << "40m" << "SSB" << "USB";
    QTest::newRow("2m keeps the mode") << "2m" << "FM" << "NFM";
}

void MainWindowTest::bandChoice()
{
    QFETCH(QString, band);
    QFETCH(QString, mode);
    QFETCH(QString, submode);
    WindowFixture f([](AppSettings &s) {
        s.setOpMode(QStringLiteral("FM"));
        s.setOpSubmode(QStringLiteral("NFM"));
    });
    auto *bands = f.find<MenuComboBox>(QStringLiteral("bandCombo"));
    QCOMPARE(f.find<MenuComboBox>(QStringLiteral("modeCombo"))->currentText(), QStringLiteral("FM"));
    bands->setCurrentIndex(bands->findText(band));
    // The band's item data is its id, and the edit must show that band's default frequency,
    // formatted the same way the rendering tests expect.
    const qint64 hz = defaultFrequencyForBand(bands->currentData().toInt());
    QVERIFY(hz > 0);
    QCOMPARE(f.find<QLineEdit>(QStringLiteral("freqEdit"))->text(), formatFrequencyHz(hz));
    QCOMPARE(f.find<MenuComboBox>(QStringLiteral("modeCombo"))->currentText(), mode);
    QCOMPARE(f.find<MenuComboBox>(QStringLiteral("submodeCombo"))->currentText(), submode);
    // The frequency, mode and submode are all saved at the moment of the band choice.
    const AppSettings saved = reloadedSettings();
    QCOMPARE(saved.opFreqHz(), hz);
    QCOMPARE(saved.opMode(), mode);
    QCOMPARE(saved.opSubmode(), submode);
}

// Even with every band disabled, the selector is never empty: it offers the single item 20m with
// id 8.
void MainWindowTest::noBandEnabledOffersTwentyMetres()
{
    AppSettings settings;
    const BandName *names = bandNameTable();
    for (int i = 0; i < bandNameTableSize(); ++i)
        settings.setBandEnabled(names[i].id, false);
    const auto items = bandSelectorItems(settings);
    QCOMPARE(items.size(), 1);
    QCOMPARE(items.first().first, QStringLiteral("20m"));
    QCOMPARE(items.first().second, 8);
}

// An empty "value" means the expected indicator depends on the live link states. It is then
// computed from the controller's CAT and TCI states.
void MainWindowTest::pttIndicatorByMode_data()
{
    QTest::addColumn<QString>("pttMode");
    QTest::addColumn<QString>("value");
    QTest::newRow("vox") << "vox" << "vox";
    QTest::newRow("manual") << "man" << "man";
    QTest::newRow("cat follows its link") << "cat" << "";
    QTest::newRow("tci follows its link") << "tci" << "";
}

// Changing the setting alone does not update the window; onSettingsApplied pushes the change to
// the indicator and the label.
void MainWindowTest::pttIndicatorByMode()
{
    QFETCH(QString, pttMode);
    QFETCH(QString, value);
    WindowFixture f;
    f.settings().setPttMode(pttMode);
    f.window().onSettingsApplied();
    const movra::AppController *controller = f.window().stationController();
    if (value.isEmpty())
        value = pttIndicatorValue(pttMode, controller->catState(), controller->tciState());
    QCOMPARE(f.find<QLabel>(QStringLiteral("pttDot"))->property("ptt").toString(), value);
    QCOMPARE(f.find<QLabel>(QStringLiteral("pttLabel"))->text(), QStringLiteral("PTT: ") + pttMode);
}

// In these rows the link states are 0 for down, 1 for connecting and 2 for connected. VOX and
// manual ignore both links. CAT follows its own state, while TCI and any unknown mode follow the
// TCI state, so "xyz" with TCI at 0 gives "off".
void MainWindowTest::pttIndicatorValues_data()
{
    QTest::addColumn<QString>("pttMode");
    QTest::addColumn<int>("cat");
    QTest::addColumn<int>("tci");
    QTest::addColumn<QString>("value");
    QTest::newRow("vox ignores links") << "vox" << 2 << 2 << "vox";
    QTest::newRow("man ignores links") << "man" << 0 << 2 << "man";
    QTest::newRow("cat connected") << "cat" << 2 << 0 << "ok";
    QTest::newRow("cat connecting") << "cat" << 1 << 2 << "try";
    QTest::newRow("cat down") << "cat" << 0 << 2 << "off";
    QTest::newRow("tci connected") << "tci" << 0 << 2 << "ok";
    QTest::newRow("tci connecting") << "tci" << 2 << 1 << "try";
    QTest::newRow("other mode follows tci") << "xyz" << 2 << 0 << "off";
}

void MainWindowTest::pttIndicatorValues()
{
    QFETCH(QString, pttMode);
    QFETCH(int, cat);
    QFETCH(int, tci);
    QFETCH(QString, value);
    QCOMPARE(pttIndicatorValue(pttMode, cat, tci), value);
}

// Under the default VOX mode the spin shows the TCI values and is disabled. A TCI maximum of 0
// still gives a range of 1 to 1, which pulls the stored 30 W down to 1.
void MainWindowTest::powerSpinFollowsThePushToTalkPath()
{
    WindowFixture f([](AppSettings &s) {
        s.setTciPowerMaxW(0);
        s.setTciPowerW(30);
        s.setCatPowerMaxW(50);
        s.setCatPowerW(20);
        s.setCatManagePower(true);
    });
    auto *spin = f.find<QSpinBox>(QStringLiteral("powerSpin"));
    // VOX: disabled, the TCI values, a maximum of 0 still gives 1 ... 1.
    QVERIFY(!spin->isEnabled());
    QCOMPARE(spin->maximum(), 1);
    QCOMPARE(spin->value(), 1);
    // After switching to CAT and applying, the spin takes the CAT maximum of 50 and the value of
    // 20. An edit by the operator is saved straight to the CAT power setting.
    f.settings().setPttMode(QStringLiteral("cat"));
    f.window().onSettingsApplied();
    QVERIFY(spin->isEnabled());
    QCOMPARE(spin->maximum(), 50);
    QCOMPARE(spin->value(), 20);
    spin->setValue(35);
    QCOMPARE(reloadedSettings().catPowerW(), 35);
}

void MainWindowTest::stationActivationWithUnknownModulation()
{
    WindowFixture f([](AppSettings &s) {
        s.setOpMode(QStringLiteral("FM"));
        s.setOpSubmode(QStringLiteral("NFM"));
    });
    // The slot is called by name through the meta-object, and invokeMethod returns false if no
    // slot with these argument types exists. PSK is not a known modulation, so the mode stays FM
    // and the submode falls back to none.
    QVERIFY(QMetaObject::invokeMethod(&f.window(), "onStationActivated",
                                      Q_ARG(QString, QStringLiteral("DL1ABC")),
                                      Q_ARG(qint64, 7074000), Q_ARG(QString, QStringLiteral("PSK")),
                                      Q_ARG(QString, QString())));
    QCOMPARE(f.window().currentTarget(), QStringLiteral("DL1ABC"));
    QCOMPARE(f.find<QLineEdit>(QStringLiteral("freqEdit"))->text(), QStringLiteral("7.074.000"));
    QCOMPARE(f.find<MenuComboBox>(QStringLiteral("bandCombo"))->currentText(), QStringLiteral("40m"));
    QCOMPARE(f.find<MenuComboBox>(QStringLiteral("modeCombo"))->currentText(), QStringLiteral("FM"));
    QCOMPARE(f.find<MenuComboBox>(QStringLiteral("submodeCombo"))->currentText(), noSubmodeText());
    // No submode is stored empty, not as the dash.
    QCOMPARE(reloadedSettings().opSubmode(), QString());
    QCOMPARE(reloadedSettings().opFreqHz(), qint64(7074000));

    // A frequency of 0 leaves the tuned 7.074.000 as it is, while the known SSB/LSB pair is still
    // applied.
    QVERIFY(QMetaObject::invokeMethod(&f.window(), "onStationActivated",
                                      Q_ARG(QString, QStringLiteral("DL1ABC")), Q_ARG(qint64, 0),
                                      Q_ARG(QString, QStringLiteral("SSB")),
                                      Q_ARG(QString, QStringLiteral("LSB"))));
    QCOMPARE(f.find<MenuComboBox>(QStringLiteral("modeCombo"))->currentText(), QStringLiteral("SSB"));
    QCOMPARE(f.find<MenuComboBox>(QStringLiteral("submodeCombo"))->currentText(), QStringLiteral("LSB"));
    QCOMPARE(f.find<QLineEdit>(QStringLiteral("freqEdit"))->text(), QStringLiteral("7.074.000"));
}

// A station heard on 140.74 MHz (no amateur band) neither tunes nor becomes the stored frequency.
void MainWindowTest::stationOutsideTheBandsKeepsTheAppliedFrequency()
{
    WindowFixture f([](AppSettings &s) { s.setOpFreqHz(7074000); });
    QVERIFY(QMetaObject::invokeMethod(&f.window(), "onStationActivated",
                                      Q_ARG(QString, QStringLiteral("DL1ABC")),
                                      Q_ARG(qint64, 140740000), Q_ARG(QString, QString()),
                                      Q_ARG(QString, QString())));
    auto *edit = f.find<QLineEdit>(QStringLiteral("freqEdit"));
    QCOMPARE(edit->text(), QStringLiteral("7.074.000"));
    QVERIFY(edit->property("danger").toBool());
    QCOMPARE(reloadedSettings().opFreqHz(), qint64(7074000));
}

void MainWindowTest::sessionLabels()
{
    // The test data folder is set up first so that the window reads the pre-written session log
    // when it starts. The inner block makes sure the log is saved and released before the window
    // exists.
    movra::test::TestDataFolder data;
    {
        SessionLog log(sessionsFilePath());
        log.startSession(QStringLiteral("DL1ABC"));
        log.setStatus(QStringLiteral("DL1ABC"), QStringLiteral("completed"));
        log.startSession(QStringLiteral("OK2XY"));
        log.setStatus(QStringLiteral("OK2XY"), QStringLiteral("aborted"));
        QVERIFY(log.save());
    }
    AppSettings settings;
    movra::test::useLoopbackDefaults(settings);
    QTemporaryDir dumps;
    movra::test::SoundCardStandIn soundCard;
    movra::ControllerOptions options = movra::test::testOptions(dumps.path());
    options.soundCardStandIn = &soundCard;
    MainWindow window(settings, options);
    movra::AppController *controller = window.stationController();
    // Although the log already holds a completed session for DL1ABC, the label reads "no link"
    // until a pairing starts.
    QCOMPARE(window.sessionLabelFor(QStringLiteral("DL1ABC")), QStringLiteral("Session: no link"));
    controller->startPairing(QStringLiteral("DL1ABC"));
    QCOMPARE(window.sessionLabelFor(QStringLiteral("DL1ABC")),
             QStringLiteral("Session: establishing"));
    controller->endPairing(QStringLiteral("DL1ABC"));
    // The new pairing has its own session, which the completed contact then closes.
    QCOMPARE(window.sessionLabelFor(QStringLiteral("DL1ABC")),
             QStringLiteral("Session: incomplete"));
    movra::QsoInfo done;
    done.callsign = QStringLiteral("DL1ABC");
    emit controller->qsoCompleted(done);
    QCOMPARE(window.sessionLabelFor(QStringLiteral("DL1ABC")), QStringLiteral("Session: completed"));
    // OK2XY is ended without a pairing started in this window and reads as incomplete.
    controller->endPairing(QStringLiteral("OK2XY"));
    QCOMPARE(window.sessionLabelFor(QStringLiteral("OK2XY")), QStringLiteral("Session: incomplete"));
    QCOMPARE(sessionStateText(2, QStringLiteral("DL1ABC")),
             QStringLiteral("Session: established with DL1ABC"));
    // linkStateOf returns the stored status word, or an empty string for a callsign that has no
    // session.
    QCOMPARE(window.linkStateOf(QStringLiteral("DL1ABC")), QStringLiteral("completed"));
    QCOMPARE(window.linkStateOf(QStringLiteral("NOBODY")), QString());
}

void MainWindowTest::commandTicksLastOnlyForTheContact()
{
    WindowFixture f([](AppSettings &s) { s.setDefaultAddr(QStringLiteral("DL1ABC")); });
    f.window().show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window()));
    auto *bar = f.find<ComposeBar>(QStringLiteral("composeBar"));
    // Only the ticks are looked at: the command itself does not go on the air.
    QObject::disconnect(bar, &ComposeBar::commandRequested, &f.window(), nullptr);
    auto *query = bar->findChild<QPushButton *>(QStringLiteral("cmd_query"));
    QVERIFY(query && query->isEnabled());
    movra::AppController *controller = f.window().stationController();

    controller->startPairing(QStringLiteral("DL1ABC"));
    QTest::mouseClick(query, Qt::LeftButton);
    // While pairing, a pressed command gains a tick prefix and the "alreadyPressed" property.
    // Ending the pairing removes both.
    QCOMPARE(query->text(), QStringLiteral("\u2713 RST?"));
    QVERIFY(query->property("alreadyPressed").toBool());

    controller->endPairing(QStringLiteral("DL1ABC"));
    QCOMPARE(query->text(), QStringLiteral("RST?"));
    QVERIFY(!query->property("alreadyPressed").toBool());
}

void MainWindowTest::fullScreenKeyAndCornerButton_data()
{
    QTest::addColumn<bool>("borderless");
    QTest::newRow("borderless") << true;
    QTest::newRow("framed") << false;
}

// F11 makes a borderless window full screen and a framed window maximised. The corner collapse
// button is shown only in the borderless case.
void MainWindowTest::fullScreenKeyAndCornerButton()
{
    QFETCH(bool, borderless);
    WindowFixture f([borderless](AppSettings &s) { s.setWindowBorderless(borderless); });
    MainWindow &w = f.window();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto *collapse = f.find<QToolButton>(QStringLiteral("collapseButton"));
    QVERIFY(collapse && !collapse->isVisible());

    QTest::keyClick(&w, Qt::Key_F11);
    if (borderless)
        QTRY_VERIFY_WITH_TIMEOUT(w.isFullScreen(), 10000);
    else
        QTRY_VERIFY_WITH_TIMEOUT(w.isMaximized(), 10000);
    QCOMPARE(collapse->isVisible(), borderless);

    // F11 on a full-screen or maximised window goes back to normal, never further up.
    QTest::keyClick(&w, Qt::Key_F11);
    QTRY_VERIFY_WITH_TIMEOUT(!w.isFullScreen() && !w.isMaximized(), 10000);
    QVERIFY(!collapse->isVisible());
}

// Asking a borderless window to maximise ends in full screen. Clicking the collapse button leaves
// full screen and hides the button again.
void MainWindowTest::borderlessMaximiseBecomesFullScreen()
{
    WindowFixture f([](AppSettings &s) { s.setWindowBorderless(true); });
    MainWindow &w = f.window();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.showMaximized();
    QTRY_VERIFY_WITH_TIMEOUT(w.isFullScreen(), 10000);
    auto *collapse = f.find<QToolButton>(QStringLiteral("collapseButton"));
    QVERIFY(collapse->isVisible());
    QTest::mouseClick(collapse, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!w.isFullScreen(), 10000);
    QVERIFY(!collapse->isVisible());
}

void MainWindowTest::sessionHistoryShowsEveryCallsign()
{
    // The prompts object is created before the window, so it catches the dialog. The callback runs
    // in place of the real dialog and records its title, size and text view, and allUsed confirms
    // the dialog was actually opened.
    ScriptedPrompts prompts;
    WindowFixture f;
    movra::AppController *controller = f.window().stationController();
    controller->startPairing(QStringLiteral("DL1ABC"));
    controller->startPairing(QStringLiteral("OK2XY"));
    QString title;
    QSize size;
    QString shown;
    bool readOnly = false;
    prompts.nextDialog([&](QDialog *dialog) {
        title = dialog->windowTitle();
        size = dialog->size();
        auto *view = dialog->findChild<QPlainTextEdit *>();
        if (view) {
            shown = view->toPlainText();
            readOnly = view->isReadOnly();
        }
        return int(QDialog::Accepted);
    });
    emit f.find<StatusTab>(QStringLiteral("statusTab"))->sessionHistoryRequested();
    QVERIFY(prompts.allUsed());
    QCOMPARE(title, QStringLiteral("Session history"));
    QCOMPARE(size, QSize(700, 400));
    QVERIFY(readOnly);
    QVERIFY2(shown.contains(QStringLiteral("DL1ABC")) && shown.contains(QStringLiteral("OK2XY")),
             qPrintable(shown));
}

// The QSO log must open as the single dialog named "qsoDialog", parented to the main window, with
// one row for the contact completed above.
void MainWindowTest::qsoLogShowsTheCompletedContact()
{
    ScriptedPrompts prompts;
    WindowFixture f;
    movra::AppController *controller = f.window().stationController();
    controller->startPairing(QStringLiteral("DL1ABC"));
    movra::QsoInfo done;
    done.callsign = QStringLiteral("DL1ABC");
    emit controller->qsoCompleted(done);
    QStringList rows;
    QWidget *parent = nullptr;
    prompts.nextDialog([&](QDialog *dialog) {
        parent = dialog->parentWidget();
        if (auto *list = dialog->findChild<QListWidget *>(QStringLiteral("qsoRecordList"))) {
            for (int i = 0; i < list->count(); ++i)
                rows << list->item(i)->text();
        }
        return int(QDialog::Accepted);
    });
    emit f.find<StatusTab>(QStringLiteral("statusTab"))->qsoLogRequested();
    QCOMPARE(prompts.dialogs, QStringList{"qsoDialog"});
    QCOMPARE(parent, &f.window());
    QCOMPARE(rows.size(), 1);
    QVERIFY2(rows.first().contains(QStringLiteral("DL1ABC")), qPrintable(rows.first()));
}

void MainWindowTest::escapeStopsToneTestThenDropsEstablishingSession()
{
    WindowFixture f([](AppSettings &s) { s.setDefaultAddr(QStringLiteral(" DL1ABC ")); });
    f.window().show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window()));
    // The stored address " DL1ABC " is trimmed before it becomes the current target.
    QCOMPARE(f.window().currentTarget(), QStringLiteral("DL1ABC"));
    movra::AppController *controller = f.window().stationController();
    controller->startPairing(QStringLiteral("DL1ABC"));
    // The test's tones loop until stopped, as on a sound card; what plays after them plays out.
    f.soundCard().setPlayback(movra::test::SoundCardStandIn::Playback::Never);
    controller->startToneTest(2, false, false, 0);
    QTRY_VERIFY_WITH_TIMEOUT(controller->toneTestActive(), 10000);
    f.soundCard().setPlayback(movra::test::SoundCardStandIn::Playback::PlaysOut);

    // The first Escape only stops the tone test, and the pair status stays 1. The second Escape
    // drops the pairing to status 0.
    QTest::keyClick(&f.window(), Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(!controller->toneTestActive(), 10000);
    QCOMPARE(int(controller->pairStatus(QStringLiteral("DL1ABC"))), 1);

    QTest::keyClick(&f.window(), Qt::Key_Escape);
    QCOMPARE(int(controller->pairStatus(QStringLiteral("DL1ABC"))), 0);
}

// The rows expect a question before closing only when the station is logged in or a re-login is
// pending, the start value is non-zero, and at least one contact is unsent. Any one of these
// missing means closing without asking.
void MainWindowTest::closeAsksOnlyWithUnpublishedContacts_data()
{
    QTest::addColumn<bool>("loggedIn");
    QTest::addColumn<bool>("relogin");
    QTest::addColumn<qint64>("start");
    QTest::addColumn<int>("unsent");
    QTest::addColumn<bool>("asks");
    QTest::newRow("logged in, unsent") << true << false << qint64(1000) << 3 << true;
    QTest::newRow("re-login pending, unsent") << false << true << qint64(1000) << 1 << true;
    QTest::newRow("logged in, window not started") << true << false << qint64(0) << 3 << false;
    QTest::newRow("logged in, nothing unsent") << true << false << qint64(1000) << 0 << false;
    QTest::newRow("logged out") << false << false << qint64(1000) << 3 << false;
}

void MainWindowTest::closeAsksOnlyWithUnpublishedContacts()
{
    QFETCH(bool, loggedIn);
    QFETCH(bool, relogin);
    QFETCH(qint64, start);
    QFETCH(int, unsent);
    QFETCH(bool, asks);
    QCOMPARE(closeAsksFirst(loggedIn, relogin, start, unsent), asks);
}

// The count of unsent contacts goes into the main text. With a re-login pending, the details ask
// the operator to log in again.
void MainWindowTest::closeQuestionWording()
{
    const CloseQuestion loggedIn = closeQuestion(3, false);
    QCOMPARE(loggedIn.title, QStringLiteral("Close application"));
    QCOMPARE(loggedIn.text, QStringLiteral("Unsent contacts: 3."));
    QVERIFY(loggedIn.details.startsWith(QStringLiteral("They are saved; on the next launch")));
    const CloseQuestion relogin = closeQuestion(1, true);
    QVERIFY(relogin.details.contains(QStringLiteral("log in again")));
}

// Without a web service, close() succeeds at once and no message box, expected or unexpected, is
// shown.
void MainWindowTest::closeWithoutServiceDoesNotAsk()
{
    ScriptedPrompts prompts;
    WindowFixture f;
    f.window().show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window()));
    QVERIFY(f.window().close());
    QVERIFY(!f.window().isVisible());
    QVERIFY(prompts.boxes.isEmpty());
    QVERIFY(prompts.unexpected.isEmpty());
}

void MainWindowTest::clockShowsTheZoneOffset()
{
    const QByteArray oldZone = qgetenv("TZ");
    // TZ is set before the window is built, so the clock starts in that zone. The old value is
    // restored at the end, or TZ is unset if it was empty before.
    qputenv("TZ", "Asia/Kolkata");
    WindowFixture f;
    const QString text = f.find<QLabel>(QStringLiteral("clockLabel"))->text();
    QVERIFY2(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d \\(\\+05:30\\)$"))
                 .match(text).hasMatch(), qPrintable(text));
    qputenv("TZ", "UTC");
    // After the switch to UTC, the label is polled because it only changes on a later clock
    // refresh.
    QTRY_VERIFY_WITH_TIMEOUT(
        f.find<QLabel>(QStringLiteral("clockLabel"))->text().endsWith(QStringLiteral("(+00)")),
        10000);
    if (oldZone.isEmpty())
        qunsetenv("TZ");
    else
        qputenv("TZ", oldZone);
}

// With no theme, the danger mark gives the bar its own red style sheet, and clearing the mark
// empties the sheet. With a theme, only the "danger" property is set and the theme's sheet styles
// it.
void MainWindowTest::progressDangerLook()
{
    WindowFixture f([](AppSettings &s) { s.setTheme(QString()); });
    auto *bar = f.find<QProgressBar>(QStringLiteral("progressBar"));
    f.window().setProgressDanger(true);
    QVERIFY(bar->property("danger").toBool());
    QVERIFY(bar->styleSheet().contains(QStringLiteral("#B62B2B")));
    f.window().setProgressDanger(false);
    QVERIFY(bar->styleSheet().isEmpty());
    // With a theme the theme's sheet styles the property; the bar's own sheet stays empty.
    f.settings().setTheme(QStringLiteral("movra-dark"));
    f.window().setProgressDanger(true);
    QVERIFY(bar->property("danger").toBool());
    QVERIFY(bar->styleSheet().isEmpty());
}

void MainWindowTest::progressDangerRepolishesOnlyOnAChange_data()
{
    QTest::addColumn<QString>("theme");
    QTest::newRow("no theme") << QString();
    QTest::newRow("a theme") << QStringLiteral("movra-dark");
}

void MainWindowTest::progressDangerRepolishesOnlyOnAChange()
{
    QFETCH(QString, theme);
    widget_test::PolishCounter counter; // outlives the window, which does not own it
    WindowFixture f([&theme](AppSettings &s) { s.setTheme(theme); });
    auto *bar = f.find<QProgressBar>(QStringLiteral("progressBar"));
    // The counting style is set on the bar only, so only this bar's polishes are counted.
    bar->setStyle(&counter);
    int seen = counter.polishes;
    // The same mark again (a reset after the blink stopped, a new transfer) leaves the bar as it
    // is; each turn of the blink re-polishes it.
    for (const bool on : {true, true, false, false, false, true, false}) {
        // Whether the mark will turn is computed before the call, from the property the bar has
        // now.
        const bool turned = bar->property("danger").toBool() != on;
        f.window().setProgressDanger(on);
        QCOMPARE(bar->property("danger").toBool(), on);
        QCOMPARE(counter.polishes > seen, turned);
        seen = counter.polishes;
    }
}

// Applying listen-only mode hides the Commands tab, switches the controller into listen-only, and
// relabels push-to-talk in one step.
void MainWindowTest::settingsAppliedHidesCommandsAndRelabelsPtt()
{
    WindowFixture f;
    auto *tabs = f.find<QTabWidget>(QStringLiteral("tabs"));
    QVERIFY(tabs->isTabVisible(1));
    f.settings().setListenOnly(1);
    f.settings().setPttMode(QStringLiteral("man"));
    f.window().onSettingsApplied();
    QVERIFY(!tabs->isTabVisible(1));
    QVERIFY(f.window().stationController()->listenOnly());
    QCOMPARE(f.find<QLabel>(QStringLiteral("pttLabel"))->text(), QStringLiteral("PTT: man"));
}

// The settings store codes. The bar holds list indices, so the band and FEC codes are mapped with
// listIndexOfBand and fecIndexOfCode, while the speed code is compared directly.
void MainWindowTest::composeBarFollowsTheStoredTransmitProfile()
{
    WindowFixture f([](AppSettings &s) {
        s.setPhySpeed(5);
        s.setPhyBand(2);
        s.setPhyFec(4);
    });
    auto *bar = f.find<ComposeBar>(QStringLiteral("composeBar"));
    QCOMPARE(bar->speedCode(), 5);
    QCOMPARE(bar->bandIndex(), listIndexOfBand(2));
    QCOMPARE(bar->fecIndex(), fecIndexOfCode(4));

    f.settings().setPhySpeed(3);
    f.settings().setPhyBand(1);
    f.settings().setPhyFec(5);
    f.window().onSettingsApplied();
    QCOMPARE(bar->speedCode(), 3);
    QCOMPARE(bar->bandIndex(), listIndexOfBand(1));
    QCOMPARE(bar->fecIndex(), fecIndexOfCode(5));
}

void MainWindowTest::listenOnlyAtStartHidesTheComposeBar()
{
    // A window that starts in listen-only mode keeps the compose bar hidden even after show().
    // Turning listen-only off and applying the settings shows it.
    WindowFixture f([](AppSettings &s) { s.setListenOnly(1); });
    f.window().show();
    auto *bar = f.find<ComposeBar>(QStringLiteral("composeBar"));
    QVERIFY(!bar->isVisible());
    f.settings().setListenOnly(0);
    f.window().onSettingsApplied();
    QVERIFY(bar->isVisible());
}

void MainWindowTest::spinnerTurnsOnlyWhileActive()
{
    AutoSpinner spinner;
    QCOMPARE(spinner.size(), QSize(16, 16));
    QVERIFY(!spinner.isTurning());
    // Activating twice in a row changes nothing. The angle then advances on its own timer, so it
    // is polled.
    spinner.setActive(true);
    spinner.setActive(true);
    QVERIFY(spinner.isTurning());
    QTRY_VERIFY_WITH_TIMEOUT(spinner.angle() > 0, 10000);
    // Twelve ticks after any start angle leave a multiple of 30 below 360, which holds if each
    // tick adds 30 degrees and wraps at a full turn.
    for (int i = 0; i < 12; ++i)
        spinner.tick();
    QVERIFY(spinner.angle() % 30 == 0 && spinner.angle() < 360);
    spinner.setActive(false);
    QVERIFY(!spinner.isTurning());
    QVERIFY(!spinner.isActive());
}

MOVRA_WIDGET_TEST_MAIN(MainWindowTest)
#include "test_main_window.moc"
