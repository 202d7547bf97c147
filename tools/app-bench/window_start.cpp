// The window started as the program starts it, watched for its first paint.
#include "window_start.h"

#include "app_controller.h"
#include "peer_sessions.h"
#include "app_settings.h"
#include "background_saver.h"
#include "bench_data.h"
#include "first_paint.h"
#include "main_window.h"
#include "message_store.h"
#include "process_figures.h"
#include "startup/heap_release.h"
#include "startup/interface_translation.h"
#include "startup/startup_rules.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <QMenu>
#include <QTimer>
#include <QToolButton>

#include <cstdio>
#include <ctime>
#include <memory>

namespace app_bench {

namespace {

double megabytes(uint64_t bytes)
{
    return double(bytes) / (1024.0 * 1024.0);
}

// Milliseconds of processor time this thread has used: unlike the wall clock, it leaves out
// the time other processes of a loaded machine take from it.
double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// What a piece of GUI-thread work cost: wall-clock and processor milliseconds.
struct GuiCost {
    double wallMs = 0;
    double cpuMs = 0;
};

template <typename Work>
GuiCost measure(Work work)
{
    QElapsedTimer wall;
    wall.start();
    const double cpuStart = threadCpuMs();
    work();
    return {double(wall.nsecsElapsed()) / 1e6, threadCpuMs() - cpuStart};
}

// A stranger sends a message: the controller notes the sender as the receive path does, and
// the window takes the new correspondent, until it is all shown.
GuiCost hearStranger(MainWindow &window, int index)
{
    return measure([&] {
        window.stationController()->peerSessions().noteCorrespondent(strangerCall(index));
        QCoreApplication::processEvents(); // the repaint the new correspondent causes is GUI time too
    });
}

// The air log's picker menu opened for the first time, until it is shown, then closed.
GuiCost openPickerMenu(MainWindow &window)
{
    auto *picker = window.findChild<QToolButton *>(QStringLiteral("airPicker"));
    QMenu *menu = picker ? picker->menu() : nullptr;
    if (!menu)
        return {-1, -1};
    const GuiCost cost = measure([&] {
        menu->popup(picker->mapToGlobal(QPoint(0, picker->height())));
        QCoreApplication::processEvents();
    });
    menu->hide();
    return cost;
}

} // namespace

int runWindowStart(int argc, char** argv, int settleMs)
{
    QElapsedTimer sinceMain;
    sinceMain.start();
    returnLargeBlocksToSystem();
    choosePlatformPlugin();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("movra-app"));
    QApplication::setOrganizationName(QStringLiteral("MOVRA"));
    AppSettings& settings = AppSettings::instance();
    settings.load();
    const InterfaceTranslation translation(
        interfaceLanguage(settings.language(), QLocale::system().language()));

    auto window = std::make_unique<MainWindow>(settings);
    soak::FirstPaint watch([&] {
        std::printf("painted %lld ms after main, resident %.1f MB\n",
                    static_cast<long long>(sinceMain.elapsed()), megabytes(soak::residentBytes()));
        std::fflush(stdout);
        // The window answers once the event loop takes the next event after the first paint.
        QTimer::singleShot(0, &app, [&] {
            std::printf("answering %lld ms after main\n", static_cast<long long>(sinceMain.elapsed()));
            std::fflush(stdout);
        });
        QTimer::singleShot(settleMs, &app, [&] {
            const GuiCost heard = hearStranger(*window, 1);
            std::printf("heard stall %.2f ms (processor %.2f ms)\n", heard.wallMs, heard.cpuMs);
            const GuiCost opened = openPickerMenu(*window);
            std::printf("picker opened %.2f ms (processor %.2f ms)\n", opened.wallMs, opened.cpuMs);
            std::fflush(stdout);
            std::printf("settled resident %.1f MB\n", megabytes(soak::residentBytes()));
            std::fflush(stdout);
            // A message arrives as a received frame brings it: shown, stored, and the messages
            // file written in the background.
            emit window->stationController()->logEntryReady(benchEntry(10000000));
            QTimer::singleShot(2 * MessageStore::kSaveDelay, &app, [&] {
                BackgroundSaver::shared().waitUntilIdle();
                std::printf("after a save resident %.1f MB\n", megabytes(soak::residentBytes()));
                std::fflush(stdout);
                window->close();
            });
        });
    });
    window->installEventFilter(&watch);
    window->showUnlessBlocked();
    const int result = QApplication::exec();
    window->removeEventFilter(&watch);
    window.reset();
    return result;
}

} // namespace app_bench
