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
#include <QTimer>

#include <cstdio>
#include <memory>

namespace app_bench {

namespace {

double megabytes(uint64_t bytes)
{
    return double(bytes) / (1024.0 * 1024.0);
}

// A stranger sends a message: the controller notes the sender as the receive path does, and
// the window takes the new correspondent. Returns the GUI-thread time until it is all shown.
double hearStranger(MainWindow &window, int index)
{
    QElapsedTimer stall;
    stall.start();
    window.stationController()->peerSessions().noteCorrespondent(strangerCall(index));
    QCoreApplication::processEvents(); // the repaint the new correspondent causes is GUI time too
    return double(stall.nsecsElapsed()) / 1e6;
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
            std::printf("heard stall %.2f ms\n", hearStranger(*window, 1));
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
