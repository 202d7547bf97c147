// The exit handler that ends the station when the toolkit exits without returning to main.
#include "lost_display_end.h"

#include <QCoreApplication>
#include <QThread>

#include <cstdlib>

namespace {

// Made before main, so it outlives every handler registered from main.
std::function<void()> g_end;
bool g_registered = false;

void runEndAtExit()
{
    std::function<void()> end;
    end.swap(g_end);
    if (!end)
        return;
    // The window's objects belong to the GUI thread; from any other thread they are left
    // alone.
    const QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        return;
    qWarning("The display is gone; ending without it");
    end();
}

} // namespace

void armLostDisplayEnd(std::function<void()> end)
{
    g_end = std::move(end);
    if (g_registered)
        return;
    g_registered = std::atexit(runEndAtExit) == 0;
}

void disarmLostDisplayEnd()
{
    g_end = nullptr;
}
