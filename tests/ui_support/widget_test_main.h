// The main of a window test: the offscreen platform with one screen of a fixed size (through the
// platform's configfile), so sizes, positions and menus are the same on every machine.
#pragma once

#include <QApplication>
#include <QtTest>

namespace widget_test {

/* Points QT_QPA_PLATFORM at an offscreen screen of width × height pixels at 96 dpi. Call before
 * the application object exists. */
void useOffscreenScreen(int width, int height);

/* Looks a widget up below root by object name and type; nullptr when there is none. */
template <typename T>
T *find(QObject *root, const QString &objectName)
{
    return root ? root->findChild<T *>(objectName) : nullptr;
}

} // namespace widget_test

/* QTEST_MAIN for window tests on a screen of the given size. */
#define MOVRA_WIDGET_TEST_MAIN_ON_SCREEN(TestObject, width, height)                                 \
    int main(int argc, char **argv)                                                                 \
    {                                                                                               \
        widget_test::useOffscreenScreen(width, height);                                             \
        QApplication app(argc, argv);                                                               \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                    \
        TestObject tc;                                                                              \
        QTEST_SET_MAIN_SOURCE_PATH                                                                  \
        return QTest::qExec(&tc, argc, argv);                                                       \
    }

/* QTEST_MAIN for window tests on a 1280 × 800 screen. */
#define MOVRA_WIDGET_TEST_MAIN(TestObject) MOVRA_WIDGET_TEST_MAIN_ON_SCREEN(TestObject, 1280, 800)
