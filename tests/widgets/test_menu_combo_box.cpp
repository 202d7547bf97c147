// The selector: its signals when items are added, cleared and chosen, and where its menu opens
// (above the button, kept on a small screen, straight over to a second selector).
#include "menu_combo_box.h"
#include "menu_placement.h"
#include "widget_test_main.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QScreen>
#include <QSignalSpy>
#include <QTimer>
#include <functional>

namespace {

// Runs check on the next popup menu that opens (a modal menu blocks the test's own code).
void onNextPopup(QObject *owner, std::function<void(QMenu *)> check)
{
    // Polls every 10 ms because the menu's own event loop blocks the caller; the timer belongs to
    // owner, so it is removed with the fixture if no menu ever opens.
    auto *poll = new QTimer(owner);
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, owner, [poll, check] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible())
            return;
        // The timer stops and is deleted later, since this runs inside its own slot; check then
        // runs just once, even if it opens another popup.
        poll->stop();
        poll->deleteLater();
        check(menu);
    });
    poll->start();
}

// The arguments of each signal, in the order they were emitted.
struct Emitted
{
    QList<int> indices;
    QStringList texts;
};

// The spies exist only around step, so only what step emits is recorded.
Emitted emittedBy(MenuComboBox &box, const std::function<void()> &step)
{
    QSignalSpy indexSpy(&box, &MenuComboBox::currentIndexChanged);
    QSignalSpy textSpy(&box, &MenuComboBox::currentTextChanged);
    step();
    Emitted out;
    for (const auto &args : indexSpy)
        out.indices.append(args.at(0).toInt());
    for (const auto &args : textSpy)
        out.texts.append(args.at(0).toString());
    return out;
}

// A window at the bottom of the screen holding two selectors side by side.
struct TwoSelectors
{
    QWidget window;
    // Created without a parent; the layout in the constructor reparents both selectors into
    // window, which then owns them.
    MenuComboBox *band = new MenuComboBox;
    MenuComboBox *mode = new MenuComboBox;

    explicit TwoSelectors(int itemCount)
    {
        auto *layout = new QHBoxLayout(&window);
        layout->addWidget(band);
        layout->addWidget(mode);
        for (int i = 0; i < itemCount; ++i) {
            band->addItem(QStringLiteral("%1m").arg(160 - i));
            mode->addItem(QStringLiteral("Mode %1").arg(i));
        }
        band->setObjectName("band");
        mode->setObjectName("mode");
        // Places the window 80 pixels above the bottom of the available area, leaving room above
        // the selectors for a menu that opens upward.
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        window.resize(360, 40);
        window.move(screen.left() + 40, screen.bottom() - 80);
        window.show();
    }
};

} // namespace

class TestMenuComboBox : public QObject
{
    Q_OBJECT

private slots:
    // Each row sets up items and a current index, optionally blocks signals, runs one step, and
    // lists the signal arguments and the state that must follow.
    void signalsOfItemChanges_data()
    {
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<int>("startIndex");
        QTest::addColumn<bool>("blocked");
        QTest::addColumn<QString>("step");
        QTest::addColumn<int>("argument");
        QTest::addColumn<QList<int>>("indices");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<int>("indexAfter");
        QTest::addColumn<QString>("shownAfter");

        const QStringList three{"SSB", "AM", "FM"};
        // Adding to an empty selector makes item 0 current without emitting.
        QTest::newRow("first add: current, silent")
            << QStringList{} << -1 << false << "add" << 0 << QList<int>{} << QStringList{} << 0 << "SSB";
        QTest::newRow("clear empty: silent")
            << QStringList{} << -1 << false << "clear" << 0 << QList<int>{} << QStringList{} << -1 << "";
        // Clearing emits -1 and an empty text once, and only when an item was current and signals
        // are not blocked.
        QTest::newRow("clear with current: -1 and empty once")
            << three << 1 << false << "clear" << 0 << QList<int>{-1} << QStringList{""} << -1 << "";
        QTest::newRow("clear blocked: silent")
            << three << 1 << true << "clear" << 0 << QList<int>{} << QStringList{} << -1 << "";
        QTest::newRow("clear with nothing current: silent")
            << three << -1 << false << "clear" << 0 << QList<int>{} << QStringList{} << -1 << "";
        QTest::newRow("set other: both signals")
            << three << 0 << false << "set" << 2 << QList<int>{2} << QStringList{"FM"} << 2 << "FM";
        QTest::newRow("set same: silent")
            << three << 1 << false << "set" << 1 << QList<int>{} << QStringList{} << 1 << "AM";
        QTest::newRow("set blocked: changes silently")
            << three << 0 << true << "set" << 2 << QList<int>{} << QStringList{} << 2 << "FM";
        QTest::newRow("set -1 with items: nothing shown")
            << three << 0 << false << "set" << -1 << QList<int>{-1} << QStringList{""} << -1 << "";
        // Valid indices run from -1 to count - 1; 3 with three items and -2 change nothing.
        QTest::newRow("set count: ignored")
            << three << 1 << false << "set" << 3 << QList<int>{} << QStringList{} << 1 << "AM";
        QTest::newRow("set -2: ignored")
            << three << 1 << false << "set" << -2 << QList<int>{} << QStringList{} << 1 << "AM";
        // Renaming the current item changes the shown text without a signal.
        QTest::newRow("rename current: shown, silent")
            << three << 1 << false << "rename" << 1 << QList<int>{} << QStringList{} << 1 << "NEW";
        QTest::newRow("rename out of range: ignored")
            << three << 1 << false << "rename" << 3 << QList<int>{} << QStringList{} << 1 << "AM";
    }

    void signalsOfItemChanges()
    {
        QFETCH(QStringList, items);
        QFETCH(int, startIndex);
        QFETCH(bool, blocked);
        QFETCH(QString, step);
        QFETCH(int, argument);
        MenuComboBox box;
        box.addItems(items);
        box.setCurrentIndex(startIndex);
        // Signals are blocked only after the start state is set, so only the step runs under the
        // block.
        box.blockSignals(blocked);
        const Emitted emitted = emittedBy(box, [&] {
            if (step == "add")
                box.addItem("SSB", 7);
            else if (step == "clear")
                box.clear();
            else if (step == "set")
                box.setCurrentIndex(argument);
            else
                box.setItemText(argument, "NEW");
        });
        QTEST(emitted.indices, "indices");
        QTEST(emitted.texts, "texts");
        QTEST(box.currentIndex(), "indexAfter");
        QTEST(box.text(), "shownAfter");
        // currentText and the button text must agree in every row.
        QCOMPARE(box.currentText(), box.text());
    }

    // With no items, or with the current item added without data, currentData is an invalid
    // QVariant, and findText is case sensitive.
    void lookupsAndReadsOutOfRange()
    {
        MenuComboBox box;
        // upSelector is also the name the style sheet in the arrow test targets.
        QCOMPARE(box.objectName(), QString("upSelector"));
        QCOMPARE(box.currentData(), QVariant());
        box.addItem("SSB", 0);
        box.addItem("AM", 1);
        box.addItems({"FM"});
        QCOMPARE(box.count(), 3);
        QCOMPARE(box.findText("AM"), 1);
        QCOMPARE(box.findText("ssb"), -1);
        QCOMPARE(box.findData(1), 1);
        QCOMPARE(box.findData(5), -1);
        box.setCurrentIndex(2);
        QCOMPARE(box.currentData(), QVariant());
        box.setCurrentIndex(-1);
        QCOMPARE(box.currentText(), QString());
        QCOMPARE(box.currentData(), QVariant());
    }

    // Choosing the third action emits index 2 and sets the button text; the menu checks only the
    // current item, and afterwards the button is neither pressed nor focused.
    void choosingFromTheMenuSignalsAndReleases()
    {
        TwoSelectors fixture(3);
        QSignalSpy indexSpy(fixture.band, &MenuComboBox::currentIndexChanged);
        QStringList shown;
        bool checkedCurrent = false;
        onNextPopup(&fixture.window, [&](QMenu *menu) {
            for (QAction *action : menu->actions())
                shown.append(action->text());
            checkedCurrent = menu->actions().at(0)->isChecked() && !menu->actions().at(1)->isChecked();
            menu->actions().at(2)->trigger();
            menu->hide();
        });
        QTest::mouseClick(fixture.band, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(indexSpy.size(), 1, 20000);
        QCOMPARE(indexSpy.at(0).at(0).toInt(), 2);
        QCOMPARE(shown, QStringList({"160m", "159m", "158m"}));
        QVERIFY(checkedCurrent);
        QCOMPARE(fixture.band->text(), QString("158m"));
        QVERIFY(!fixture.band->isDown());
        QVERIFY(!fixture.band->hasFocus());
    }

    // The menu's bottom edge touches the button's top (bottom() + 1, as QRect::bottom is
    // inclusive) and its left edge lines up with the button's.
    void menuOpensAboveTheButton()
    {
        TwoSelectors fixture(3);
        QRect menuGeometry;
        onNextPopup(&fixture.window, [&](QMenu *menu) {
            menuGeometry = menu->geometry();
            menu->hide();
        });
        QTest::mouseClick(fixture.band, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(menuGeometry.isValid(), 20000);
        const QPoint buttonTopLeft = fixture.band->mapToGlobal(QPoint(0, 0));
        QCOMPARE(menuGeometry.bottom() + 1, buttonTopLeft.y());
        QCOMPARE(menuGeometry.left(), buttonTopLeft.x());
    }

    void tallMenuIsKeptOnTheScreen()
    {
        TwoSelectors fixture(14); // more rows than fit above the button, fewer than the screen holds
        QRect menuGeometry;
        onNextPopup(&fixture.window, [&](QMenu *menu) {
            menuGeometry = menu->geometry();
            menu->hide();
        });
        QTest::mouseClick(fixture.band, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(menuGeometry.isValid(), 20000);
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        const int buttonTop = fixture.band->mapToGlobal(QPoint(0, 0)).y();
        QVERIFY2(menuGeometry.height() > buttonTop - screen.top(), "the fixture must be too tall");
        QVERIFY2(menuGeometry.height() < screen.height(), "the fixture must fit the screen");
        // The top is held at the top of the available area.
        QVERIFY(menuGeometry.top() >= screen.top());
        QVERIFY(menuGeometry.bottom() >= buttonTop); // overlaps the button rather than leaving the screen
    }

    // Worked: a button top at 500 and a menu 200 high give y 300; from 230 the menu just reaches
    // the panel's edge at 30; 200 - 400 = -200 is raised to 30; x stays as given even where the
    // menu runs past the right edge; an empty area skips the clamp, so 50 - 100 = -50.
    void placementAboveTheButton_data()
    {
        QTest::addColumn<QPoint>("button");
        QTest::addColumn<int>("height");
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QPoint>("expected");
        const QRect screen(0, 30, 800, 570); // a panel takes the top 30 pixels
        QTest::newRow("room above") << QPoint(100, 500) << 200 << screen << QPoint(100, 300);
        QTest::newRow("exactly fits") << QPoint(100, 230) << 200 << screen << QPoint(100, 30);
        QTest::newRow("too tall: top kept on screen") << QPoint(100, 200) << 400 << screen << QPoint(100, 30);
        QTest::newRow("left edge never adjusted") << QPoint(790, 500) << 100 << screen << QPoint(790, 400);
        QTest::newRow("no screen: plain above") << QPoint(10, 50) << 100 << QRect() << QPoint(10, -50);
    }

    void placementAboveTheButton()
    {
        QFETCH(QPoint, button);
        QFETCH(int, height);
        QFETCH(QRect, available);
        QTEST(menuTopLeftAbove(button, height, available), "expected");
    }

    // A press on the second selector while the first menu is open closes that menu and opens the
    // second selector's, whose parent widget is that selector.
    void pressOnASecondSelectorOpensIt()
    {
        TwoSelectors fixture(3);
        QWidget *secondOwner = nullptr;
        onNextPopup(&fixture.window, [&](QMenu *first) {
            QVERIFY(first->parentWidget() == fixture.band);
            const QPoint onMode = fixture.mode->mapToGlobal(fixture.mode->rect().center());
            // The press goes to the open menu, which has the mouse, at the second selector's
            // centre turned into menu coordinates.
            QTest::mousePress(first, Qt::LeftButton, {}, first->mapFromGlobal(onMode));
            // The second poll starts inside the first check, because the first poll has stopped by
            // then.
            onNextPopup(&fixture.window, [&](QMenu *second) {
                secondOwner = second->parentWidget();
                second->hide();
            });
        });
        QTest::mouseClick(fixture.band, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(secondOwner != nullptr, 20000);
        QCOMPARE(secondOwner, fixture.mode);
    }

    // A press far to the left of the menu, over no selector, closes it and opens no menu again.
    void pressElsewhereOnlyCloses()
    {
        TwoSelectors fixture(3);
        bool closed = false;
        onNextPopup(&fixture.window, [&](QMenu *menu) {
            QTest::mousePress(menu, Qt::LeftButton, {}, QPoint(-200, -5));
            closed = !menu->isVisible();
        });
        QTest::mouseClick(fixture.band, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(closed, 20000);
        bool reopened = false;
        onNextPopup(&fixture.window, [&](QMenu *menu) {
            reopened = true;
            menu->hide();
        });
        // A queued reopening would run within these turns of the event loop.
        for (int turn = 0; turn < 5; ++turn)
            QCoreApplication::processEvents();
        QVERIFY(!reopened);
    }

    void selectorWithoutItemsDoesNotOpen()
    {
        MenuComboBox box;
        box.show();
        bool opened = false;
        onNextPopup(&box, [&](QMenu *menu) {
            opened = true;
            menu->hide();
        });
        // Invoked by name through the meta-object system; invokeMethod returns true when the
        // method exists and ran, and with no items no menu appears.
        QVERIFY(QMetaObject::invokeMethod(&box, "showMenuAbove"));
        QVERIFY(!opened);
    }

    // The arrow is an icon drawn in the style sheet's colour for each icon mode, not the built-in
    // arrow.
    void arrowTakesTheThemeColoursAndIsDrawnOnce()
    {
        QWidget window;
        window.setStyleSheet("QToolButton#upSelector { color: #102030; }"
                             " QToolButton#upSelector:disabled { color: #a0b0c0; }");
        auto *box = new MenuComboBox(&window);
        box->addItems({"USB", "LSB"});
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(box->arrowType(), Qt::NoArrow);
        QVERIFY(!box->icon().isNull());
        QVERIFY(arrowIs(*box, QIcon::Normal, QColor(0x10, 0x20, 0x30)));
        QVERIFY(arrowIs(*box, QIcon::Disabled, QColor(0xa0, 0xb0, 0xc0)));

        // Switching the state only picks the other pixmap: nothing new to cache.
        const qint64 drawn = box->icon().cacheKey();
        for (const bool enabled : {false, true, false, true}) {
            box->setEnabled(enabled);
            box->repaint();
        }
        QCOMPARE(box->icon().cacheKey(), drawn);

        // A new style sheet draws the arrow again in the new colour, so the icon's cache key
        // changes.
        window.setStyleSheet("QToolButton#upSelector { color: #405060; }");
        QVERIFY(box->icon().cacheKey() != drawn);
        QVERIFY(arrowIs(*box, QIcon::Normal, QColor(0x40, 0x50, 0x60)));
    }

private:
    // The colour inside the arrow, without its opacity, is colour (give or take the rounding of
    // a translucent pixel).
    static bool arrowIs(const MenuComboBox &box, QIcon::Mode mode, const QColor &colour)
    {
        const QSize size = box.iconSize();
        const QImage image = box.icon().pixmap(size, 1.0, mode).toImage();
        // Samples the pixel just up and left of the centre; an alpha above 100 rules out a mostly
        // transparent pixel.
        const QColor inside = image.pixelColor(size.width() / 2 - 1, size.height() / 2 - 1);
        const bool close = qAbs(inside.red() - colour.red()) <= 2 && qAbs(inside.green() - colour.green()) <= 2
                           && qAbs(inside.blue() - colour.blue()) <= 2 && inside.alpha() > 100;
        if (!close)
            qWarning() << "arrow" << inside << "expected" << colour;
        return close;
    }
};

MOVRA_WIDGET_TEST_MAIN_ON_SCREEN(TestMenuComboBox, 640, 360)
#include "test_menu_combo_box.moc"
