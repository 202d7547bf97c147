// The main window on a screen whose available area is only 800 x 500.
#include "support_window_fixture.h"
#include "widget_test_main.h"

#include <QScreen>
#include <QWindow>

using movra::test::WindowFixture;

class MainWindowSmallScreenTest : public QObject
{
    Q_OBJECT

private slots:
    void firstSizeIsTheAvailableArea();
};

void MainWindowSmallScreenTest::firstSizeIsTheAvailableArea()
{
    WindowFixture f;
    // Before the window is shown, both its minimum size and its first size already equal the
    // screen's available area of 800 by 500.
    QCOMPARE(f.window().minimumSize(), QSize(800, 500));
    QCOMPARE(f.window().size(), QSize(800, 500));
    f.window().show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window()));
    const QRect area = f.window().screen()->availableGeometry();
    QCOMPARE(area.size(), QSize(800, 500));
    // Frame margins are read only after the window is exposed, when the platform can report its
    // decorations.
    const QMargins frame = f.window().windowHandle()->frameMargins();
    // The inside size is the available area less the frame; for example, margins of 0 left and
    // right, 30 top and 0 bottom give 800 by 470.
    const QSize inside(800 - frame.left() - frame.right(), 500 - frame.top() - frame.bottom());
    // This is polled for up to 10 seconds because the maximum size may reach the inside size only
    // some time after the window is shown.
    QTRY_COMPARE_WITH_TIMEOUT(f.window().maximumSize(), inside, 10000);
    QVERIFY(f.window().minimumSize().width() <= inside.width());
    QVERIFY(f.window().minimumSize().height() <= inside.height());
    QCOMPARE(f.window().size(), inside);
    // The whole frame, decorations included, must lie within the available area, so no part of the
    // window sits off screen.
    QVERIFY(area.contains(f.window().frameGeometry()));
}

// The test main runs these checks on a screen whose available area is 800 by 500, and every size
// above depends on that.
MOVRA_WIDGET_TEST_MAIN_ON_SCREEN(MainWindowSmallScreenTest, 800, 500)
#include "test_main_window_small_screen.moc"
