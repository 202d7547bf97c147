// The window's figures: the time from the start of a process to its first painted station
// window over a messages file of 5000 entries, and its resident memory then, once the start
// has settled and after one new message has been stored and the file written. Each run is a
// fresh process of this program on one prepared data folder.
// Usage: movra-app-bench [--runs N] [--entries N] [--settle-ms N]
#include "bench_data.h"
#include "window_start.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

const char kChildFlag[] = "--window-start";

struct Options {
    int runs = 5;
    int entries = 5000;
    int settleMs = 3000;
};

// The value after a flag as a positive number, or fallback.
int numberAfter(int argc, char** argv, const char* flag, int fallback)
{
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], flag) == 0) {
            const int value = std::atoi(argv[i + 1]);
            return value > 0 ? value : fallback;
        }
    }
    return fallback;
}

// One fresh process on the data folder: its start-to-paint time seen from here, and its lines.
bool runOnce(const QString& self, const Options& options, qint64* elapsedMs, QString* lines)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer clock;
    clock.start();
    child.start(self, {QLatin1String(kChildFlag), QString::number(options.settleMs)});
    *elapsedMs = -1;
    while (child.state() != QProcess::NotRunning || child.canReadLine()) {
        if (!child.canReadLine() && !child.waitForReadyRead(60000))
            break;
        while (child.canReadLine()) {
            const QString line = QString::fromUtf8(child.readLine()).trimmed();
            if (line.startsWith(QLatin1String("painted")) && *elapsedMs < 0)
                *elapsedMs = clock.elapsed();
            *lines += line + QLatin1Char('\n');
        }
    }
    child.waitForFinished(60000);
    return *elapsedMs >= 0 && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
}

int runBenchmark(int argc, char** argv)
{
    Options options;
    options.runs = numberAfter(argc, argv, "--runs", options.runs);
    options.entries = numberAfter(argc, argv, "--entries", options.entries);
    options.settleMs = numberAfter(argc, argv, "--settle-ms", options.settleMs);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("movra-app"));
    QCoreApplication::setOrganizationName(QStringLiteral("MOVRA"));
    QTemporaryDir data;
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
    // The window must not reach for a web service during the figures.
    qunsetenv("MOVRA_SERVICE_URL");
    if (!data.isValid() || !app_bench::fillDataFolder(options.entries)) {
        std::fprintf(stderr, "cannot prepare the data folder\n");
        return 1;
    }
    std::printf("window start: %d runs, messages file of %d entries, platform %s\n", options.runs,
                options.entries, qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")
                                     ? "chosen by the program"
                                     : qgetenv("QT_QPA_PLATFORM").constData());
    std::vector<qint64> times;
    for (int run = 0; run < options.runs; ++run) {
        qint64 elapsed = 0;
        QString lines;
        const bool ok = runOnce(QCoreApplication::applicationFilePath(), options, &elapsed, &lines);
        std::printf("run %d: %s start to first paint %lld ms\n  %s", run + 1, ok ? "ok," : "FAILED,",
                    static_cast<long long>(elapsed), qPrintable(lines.replace(QLatin1String("\n"), QLatin1String("\n  ")).trimmed()));
        std::printf("\n");
        if (ok)
            times.push_back(elapsed);
    }
    if (times.empty())
        return 1;
    std::sort(times.begin(), times.end());
    std::printf("start to first paint: best %lld ms, median %lld ms, worst %lld ms (goal under 1000 ms)\n",
                static_cast<long long>(times.front()),
                static_cast<long long>(times[times.size() / 2]),
                static_cast<long long>(times.back()));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 3 && std::strcmp(argv[1], kChildFlag) == 0)
        return app_bench::runWindowStart(argc, argv, std::max(0, std::atoi(argv[2])));
    return runBenchmark(argc, argv);
}
