// The themes: the compiled-in names, each sheet loads cleanly and styles every object name and
// property the window sets, and applying a theme stores its name (the empty name: native look).
#include "app_settings.h"
#include "menu_combo_box.h"
#include "themes.h"
#include "widget_test_main.h"

#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>

namespace {

// Messages collected while collectWarnings is installed as the message handler; cleared before
// each use.
QStringList g_warnings;

void collectWarnings(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    // Debug and info messages are ignored; warnings, criticals and fatals are kept.
    if (type != QtDebugMsg && type != QtInfoMsg)
        g_warnings.append(message);
}

// Every selector the window's widgets rely on, as it must appear in each sheet.
const QStringList kContractSelectors = {
    "QToolButton#upSelector {", "QToolButton#upSelector:focus", "QToolButton#upSelector:disabled",
    "QLabel#rxDot", "QLabel#txDot",
    "QLabel#pttDot[ptt=\"man\"]", "QLabel#pttDot[ptt=\"vox\"]", "QLabel#pttDot[ptt=\"ok\"]",
    "QLabel#pttDot[ptt=\"try\"]", "QLabel#pttDot[ptt=\"off\"]",
    "QLabel#srvDot[srv=\"off\"]", "QLabel#srvDot[srv=\"try\"]", "QLabel#srvDot[srv=\"ok\"]",
    "QProgressBar[danger=\"true\"]::chunk",
    "QLineEdit[danger=\"true\"]", "QComboBox[danger=\"true\"]", "QSpinBox[danger=\"true\"]",
    "QDoubleSpinBox[danger=\"true\"]",
    "AirLog { qproperty-toMeBg:",
    "QFrame#airBadge[badge=\"otm\"]", "QFrame#airBadge[badge=\"pos\"]", "QFrame#airBadge[badge=\"neg\"]",
    "QFrame#airBadge[badge=\"zap\"]", "QFrame#airBadge[badge=\"rezh\"]", "QFrame#airBadge[badge=\"type\"]",
    "QFrame#segmented {", "QFrame#segmented QPushButton:checked", "QFrame#segmented QPushButton:disabled",
    "QPushButton#btnSend", "QPushButton#btnSend:hover", "QPushButton#btnApply", "QPushButton#btnApply:hover",
    "QPushButton#btnAck", "QPushButton#btnAck:hover",
    "QPushButton[alreadyPressed=\"true\"]",
    "font-size: 14px",
};

// The signal report scale, identical in every theme.
QStringList zoneRules(const QString &sheet)
{
    QStringList rules;
    for (const QString &line : sheet.split('\n')) {
        // Only whole lines that start with the zone selector are kept, so sheets must match line
        // for line, including everything after the selector.
        if (line.startsWith("QLabel#rptLabel[zone="))
            rules.append(line);
    }
    return rules;
}

QString sheetOf(const QString &name)
{
    QFile file(":/themes/" + name + ".qss");
    // An empty string also stands for a missing or unreadable resource, which the tests detect
    // with isEmpty.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// One widget of each kind the sheets style, with its object names and properties set.
QWidget *contractWidgets()
{
    // The caller owns the returned root; every widget below is parented to it through the layout.
    auto *root = new QWidget;
    auto *layout = new QVBoxLayout(root);
    auto *selector = new MenuComboBox;
    selector->addItems({"20m", "40m"});
    layout->addWidget(selector);
    for (const char *name : {"rxDot", "txDot"}) {
        auto *dot = new QLabel("●");
        dot->setObjectName(name);
        layout->addWidget(dot);
    }
    auto *ptt = new QLabel("●");
    ptt->setObjectName("pttDot");
    // "try" is one of the values the contract selectors name, so a pttDot rule is resolved when
    // painting.
    ptt->setProperty("ptt", "try");
    layout->addWidget(ptt);
    auto *report = new QLabel("RPT=+05");
    report->setObjectName("rptLabel");
    report->setProperty("zone", "3");
    layout->addWidget(report);
    auto *edit = new QLineEdit;
    edit->setProperty("danger", true);
    layout->addWidget(edit);
    auto *bar = new QProgressBar;
    bar->setProperty("danger", true);
    bar->setValue(40);
    layout->addWidget(bar);
    auto *segmented = new QFrame;
    segmented->setObjectName("segmented");
    // The button is a child of the frame and not in the layout, so the descendant selectors under
    // QFrame#segmented apply to it.
    auto *segment = new QPushButton("Air", segmented);
    segment->setCheckable(true);
    segment->setChecked(true);
    layout->addWidget(segmented);
    // btnNak is included even though two themes leave it unstyled.
    for (const char *name : {"btnSend", "btnApply", "btnAck", "btnNak"}) {
        auto *button = new QPushButton(name);
        button->setObjectName(name);
        layout->addWidget(button);
    }
    return root;
}

} // namespace

class TestThemes : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Points the XDG data and config locations at the temporary directory, so settings and
        // data written by the tests stay out of the user's own.
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.filePath("data")));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.filePath("config")));
        QVERIFY(ensureAppLocalDataDir());
    }

    void cleanup()
    {
        // Runs after each test, so every test starts from the native look.
        qApp->setStyleSheet(QString());
    }

    void eighteenThemesInNameOrder()
    {
        // Exact list and order; availableThemes must return the names sorted.
        const QStringList expected = {
            "combo-green-emerald-dark", "combo-green-emerald-deep-light", "cyber-azure-deep",
            "cyber-blue-deep", "cyber-fuchsia-deep", "cyber-gold-deep", "cyber-green-deep",
            "cyber-lime-deep", "cyber-maroon-deep", "cyber-orange-deep", "cyber-pink-deep",
            "cyber-red-deep", "cyber-sky-deep", "cyber-yellow-deep", "movra-dark", "movra-default",
            "nature-foliage-deep-light", "nature-reed-grass-soft"};
        QCOMPARE(availableThemes(), expected);
    }

    void everySheetStylesTheContract_data()
    {
        QTest::addColumn<QString>("name");
        // One row per theme that availableThemes reports, so a new theme gets checked without
        // editing the test.
        for (const QString &name : availableThemes())
            QTest::newRow(qPrintable(name)) << name;
    }

    void everySheetStylesTheContract()
    {
        QFETCH(QString, name);
        const QString sheet = sheetOf(name);
        QVERIFY(!sheet.isEmpty());
        // Plain substring checks on the sheet text, not a parse: each selector must appear spelled
        // exactly as listed.
        for (const QString &selector : kContractSelectors)
            QVERIFY2(sheet.contains(selector), qPrintable(name + " lacks " + selector));
        const bool nakStyled = sheet.contains("QPushButton#btnNak");
        // Only movra-dark and movra-default may leave btnNak unstyled; every other theme must
        // mention it.
        QCOMPARE(nakStyled, name != "movra-dark" && name != "movra-default");
        // Every theme's zone lines must equal movra-default's, and there must be eight of them.
        QCOMPARE(zoneRules(sheet), zoneRules(sheetOf("movra-default")));
        QCOMPARE(zoneRules(sheet).size(), 8);
    }

    // Same rows as the contract test: one per available theme.
    void everySheetLoadsWithoutWarnings_data() { everySheetStylesTheContract_data(); }

    void everySheetLoadsWithoutWarnings()
    {
        QFETCH(QString, name);
        QScopedPointer<QWidget> widgets(contractWidgets());
        // Shown and with pending events processed before the warnings are cleared, so only
        // messages caused by applying the theme and painting are collected.
        widgets->show();
        QCoreApplication::processEvents();
        g_warnings.clear();
        // The previous handler is kept and restored right after painting, so other tests' output
        // is not swallowed.
        const QtMessageHandler previous = qInstallMessageHandler(collectWarnings);
        applyTheme(name); // restyles the shown widgets, which parses the sheet
        widgets->grab(); // paints every widget, which resolves every rule that applies
        qInstallMessageHandler(previous);
        QVERIFY2(g_warnings.isEmpty(), qPrintable(g_warnings.join('\n')));
        QVERIFY(!qApp->styleSheet().isEmpty());
        QCOMPARE(currentThemeName(), name);
    }

    void emptyNameGivesTheNativeLookAndIsStored()
    {
        applyTheme("movra-dark");
        QVERIFY(!qApp->styleSheet().isEmpty());
        applyTheme(QString());
        QCOMPARE(qApp->styleSheet(), QString());
        QCOMPARE(currentThemeName(), QString());
        // A fresh AppSettings loaded from storage shows what applyTheme actually saved, not just
        // the value in memory.
        AppSettings reread;
        reread.load();
        QCOMPARE(reread.theme(), QString());
    }

    void unknownNameGivesTheNativeLookAndIsStillStored()
    {
        applyTheme("movra-dark");
        applyTheme("no-such-theme");
        // An unknown name clears the sheet, yet the name itself is saved and stays current after
        // applyCurrentTheme.
        QCOMPARE(qApp->styleSheet(), QString());
        AppSettings reread;
        reread.load();
        QCOMPARE(reread.theme(), QString("no-such-theme"));
        applyCurrentTheme();
        QCOMPARE(currentThemeName(), QString("no-such-theme"));
    }

    void applyCurrentThemeUsesTheStoredName()
    {
        AppSettings::instance().setTheme("cyber-sky-deep");
        applyCurrentTheme();
        // The applied sheet must be the resource text unchanged.
        QCOMPARE(qApp->styleSheet(), sheetOf("cyber-sky-deep"));
    }
};

MOVRA_WIDGET_TEST_MAIN(TestThemes)
#include "test_themes.moc"
