// The exit handler that ends the station when the toolkit exits without returning to main.
#include "lost_display_end.h"

#include <QCoreApplication>
#include <QThread>

#include <cstdio>
#include <cstdlib>

#include <unistd.h>

namespace {

// Made before main, so it outlives every handler registered from main.
std::function<void()> g_end;
bool g_registered = false;

// Registered with on_exit, which hands over exit()'s status.
void runEndAtExit(int status, void *)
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
    // The station has ended; what is left of the process (the toolkit, the statics, threads
    // that gave up stopping) goes with it, untouched.
    std::fflush(nullptr);
    ::_exit(status);
}

} // namespace

void armLostDisplayEnd(std::function<void()> end)
{
    g_end = std::move(end);
    if (g_registered)
        return;
    g_registered = ::on_exit(runEndAtExit, nullptr) == 0;
}

void disarmLostDisplayEnd()
{
    g_end = nullptr;
}
