// The air panel: the switch bar and the caption, the three modes and their fallbacks while the
// stations are unavailable, and the stations page's signal passed on.
#include "air_log/air_log.h"
#include "air_panel.h"
#include "widget_test_main.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>

namespace {

/* A stand-in for the stations list with the signal the panel passes on. */
class FakeStations : public QWidget
{
    Q_OBJECT
signals:
    // The signal's four parameters match the panel's own stationActivated, so the test can emit it
    // directly and compare each forwarded value.
    void stationActivated(const QString &callsign, qint64 freqHz, const QString &modulation,
                          const QString &submode);
};

// Looks a mode button up by object name; findChild returns null when no child has that name.
QPushButton *button(AirPanel &panel, const char *name)
{
    return panel.findChild<QPushButton *>(QLatin1String(name));
}

// The panel's stack holds one page per view; its current widget is what the current mode shows.
QWidget *shownPage(AirPanel &panel)
{
    return panel.findChild<QStackedWidget *>()->currentWidget();
}

} // namespace

class TestAirPanel : public QObject
{
    Q_OBJECT

private slots:
    // show() comes first because isVisible() reports false for any widget whose window is not
    // shown. By default the caption is visible and the switch bar hidden, and setBarVisible(true)
    // swaps the two while mode 0 keeps the air log page.
    void startsWithTheCaptionInAirMode()
    {
        AirPanel panel;
        panel.show();
        QCOMPARE(panel.mode(), 0);
        QVERIFY(panel.findChild<QLabel *>(QStringLiteral("airCaption"))->isVisible());
        QVERIFY(!panel.findChild<QFrame *>(QStringLiteral("segmented"))->isVisible());
        panel.setBarVisible(true);
        QVERIFY(!panel.findChild<QLabel *>(QStringLiteral("airCaption"))->isVisible());
        QVERIFY(panel.findChild<QFrame *>(QStringLiteral("segmented"))->isVisible());
        QCOMPARE(shownPage(panel), static_cast<QWidget *>(panel.airLog()));
    }

    // Only modes 1 and 2 depend on the stations, so only they get a fallback row.
    void stationModesFallBackWhileUnavailable_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("working stations") << 1;
        QTest::newRow("stations window") << 2;
    }

    // The stations were never made available, so asking for mode 1 or 2 lands in mode 0 with the
    // air button checked. One stationsWindowVisible(false) is still emitted.
    void stationModesFallBackWhileUnavailable()
    {
        QFETCH(int, mode);
        AirPanel panel;
        QSignalSpy window(&panel, &AirPanel::stationsWindowVisible);
        panel.setMode(mode);
        QCOMPARE(panel.mode(), 0);
        QVERIFY(button(panel, "airModeAir")->isChecked());
        QCOMPARE(shownPage(panel), static_cast<QWidget *>(panel.airLog()));
        QCOMPARE(window.size(), 1);
        QCOMPARE(window.at(0).at(0).toBool(), false);
    }

    // Three emissions in all: the click on Stations, the click on the window mode, and the
    // repeated setMode(2). The window mode keeps the air log on the stack and reports true,
    // because the stations go to their own window.
    void modesShowTheirPages()
    {
        AirPanel panel;
        panel.setBarVisible(true);
        panel.setStationsAvailable(true);
        panel.show();
        QSignalSpy window(&panel, &AirPanel::stationsWindowVisible);
        QTest::mouseClick(button(panel, "airModeStations"), Qt::LeftButton);
        QCOMPARE(panel.mode(), 1);
        QCOMPARE(shownPage(panel), panel.stationsView());
        QTest::mouseClick(button(panel, "airModeStationsWindow"), Qt::LeftButton);
        QCOMPARE(panel.mode(), 2);
        QCOMPARE(shownPage(panel), static_cast<QWidget *>(panel.airLog()));
        QVERIFY(button(panel, "airModeStationsWindow")->isChecked());
        QCOMPARE(window.last().at(0).toBool(), true);
        panel.setMode(2); // the same mode again still tells
        QCOMPARE(window.size(), 3);
    }

    // In mode 0, losing the stations only disables the two station buttons and emits nothing. In
    // mode 1 it also drops back to mode 0 and emits false once.
    void losingTheStationsReturnsToAir()
    {
        AirPanel panel;
        panel.setStationsAvailable(true);
        QSignalSpy window(&panel, &AirPanel::stationsWindowVisible);
        panel.setStationsAvailable(false); // in mode 0: only the buttons go off
        QCOMPARE(window.size(), 0);
        QVERIFY(!button(panel, "airModeStations")->isEnabled());
        QVERIFY(!button(panel, "airModeStationsWindow")->isEnabled());
        panel.setStationsAvailable(true);
        panel.setMode(1);
        // Clearing here keeps any emission from setMode(1) out of the count, so only the one
        // caused by losing the stations remains.
        window.clear();
        panel.setStationsAvailable(false);
        QCOMPARE(panel.mode(), 0);
        QCOMPARE(window.size(), 1);
        QCOMPARE(window.at(0).at(0).toBool(), false);
    }

    // The given widget becomes the stations page. Its stationActivated reaches the panel's signal
    // with all four arguments unchanged, and mode 1 then shows that widget.
    void stationsPageSignalIsPassedOn()
    {
        AirPanel panel;
        auto *stations = new FakeStations;
        panel.setStationsWidget(stations);
        QCOMPARE(panel.stationsView(), static_cast<QWidget *>(stations));
        QSignalSpy activated(&panel, &AirPanel::stationActivated);
        emit stations->stationActivated(QStringLiteral("R2AA"), 14074000, QStringLiteral("USB"),
                                        QStringLiteral("D"));
        QCOMPARE(activated.size(), 1);
        QCOMPARE(activated.at(0).at(0).toString(), QStringLiteral("R2AA"));
        QCOMPARE(activated.at(0).at(1).toLongLong(), 14074000);
        QCOMPARE(activated.at(0).at(2).toString(), QStringLiteral("USB"));
        QCOMPARE(activated.at(0).at(3).toString(), QStringLiteral("D"));
        panel.setStationsAvailable(true);
        panel.setMode(1);
        QCOMPARE(shownPage(panel), static_cast<QWidget *>(stations));
    }
};

MOVRA_WIDGET_TEST_MAIN(TestAirPanel)
#include "test_air_panel.moc"
