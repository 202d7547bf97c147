// The window's figures: the time from the start of a process to its first painted station
// window over a messages file of 5000 entries, and its resident memory then, once the start
// has settled and after one new message has been stored and the file written. Each run is a
// fresh process of this program on one prepared data folder.
// With --correspondents, the same start with 0, 5000 and 20000 saved correspondents: the time
// until the window answers (takes the next event after its first paint), the GUI-thread stall
// when a stranger's message makes a new correspondent and the first opening of the air log's
// picker menu.
// Usage: movra-app-bench [--runs N] [--entries N] [--settle-ms N] [--correspondents]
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
#include <string>
#include <vector>

namespace {

const char kChildFlag[] = "--window-start";

struct Options {
    int runs = 5;
    int entries = 5000;
    int settleMs = 3000;
};

// What one run's child printed, seen from here; -1 where a figure did not come.
struct RunFigures {
    qint64 paintMs = -1;
    qint64 answerMs = -1;
    double heardStallMs = -1.0;
    double heardCpuMs = -1.0;
    double pickerMs = -1.0;
    double pickerCpuMs = -1.0;
};

// The two figures of a line "<prefix>W ms (processor C ms)" into wall and cpu.
void readCost(const QString& line, const QLatin1String& prefix, double* wall, double* cpu)
{
    if (!line.startsWith(prefix))
        return;
    const QString rest = line.mid(prefix.size());
    *wall = rest.section(QLatin1Char(' '), 0, 0).toDouble();
    *cpu = rest.section(QLatin1String("(processor "), 1).section(QLatin1Char(' '), 0, 0).toDouble();
}

bool hasFlag(int argc, char** argv, const char* flag)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], flag) == 0)
            return true;
    }
    return false;
}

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

// One fresh process on the data folder: its start-to-paint and start-to-answer times seen from
// here, the stall it measured, and its lines.
bool runOnce(const QString& self, const Options& options, RunFigures* figures, QString* lines)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer clock;
    clock.start();
    child.start(self, {QLatin1String(kChildFlag), QString::number(options.settleMs)});
    *figures = RunFigures();
    while (child.state() != QProcess::NotRunning || child.canReadLine()) {
        if (!child.canReadLine() && !child.waitForReadyRead(120000))
            break;
        while (child.canReadLine()) {
            const QString line = QString::fromUtf8(child.readLine()).trimmed();
            if (line.startsWith(QLatin1String("painted")) && figures->paintMs < 0)
                figures->paintMs = clock.elapsed();
            if (line.startsWith(QLatin1String("answering")) && figures->answerMs < 0)
                figures->answerMs = clock.elapsed();
            readCost(line, QLatin1String("heard stall "), &figures->heardStallMs, &figures->heardCpuMs);
            readCost(line, QLatin1String("picker opened "), &figures->pickerMs, &figures->pickerCpuMs);
            *lines += line + QLatin1Char('\n');
        }
    }
    child.waitForFinished(120000);
    return figures->paintMs >= 0 && child.exitStatus() == QProcess::NormalExit
           && child.exitCode() == 0;
}

template <typename T>
T medianOf(std::vector<T> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The median, best and worst of some figures, as "median M (best B, worst W)".
template <typename T>
std::string spread(const std::vector<T>& values, const char* format)
{
    char text[128];
    const double median = double(medianOf(values));
    const double best = double(*std::min_element(values.begin(), values.end()));
    const double worst = double(*std::max_element(values.begin(), values.end()));
    const std::string pattern = std::string("median ") + format + " (best " + format + ", worst " + format + ")";
    std::snprintf(text, sizeof text, pattern.c_str(), median, best, worst);
    return text;
}

// For 0, 5000 and 20000 saved correspondents: start to answering, the GUI-thread stall of a new
// one and the first opening of the air log's picker menu; wall clock and, since the machine may
// be loaded, the GUI thread's own processor time.
int runCorrespondents(const Options& options)
{
    std::printf("correspondents: %d runs each, messages file of %d entries\n", options.runs,
                options.entries);
    qint64 startWithNone = -1;
    for (const int count : {0, 5000, 20000}) {
        if (!app_bench::fillDataFolder(options.entries, count)) {
            std::fprintf(stderr, "cannot prepare the data folder\n");
            return 1;
        }
        std::vector<double> answers, stalls, stallCpus, pickers, pickerCpus;
        for (int run = 0; run < options.runs; ++run) {
            RunFigures figures;
            QString lines;
            if (!runOnce(QCoreApplication::applicationFilePath(), options, &figures, &lines)
                || figures.answerMs < 0 || figures.heardStallMs < 0 || figures.pickerMs < 0) {
                std::printf("%5d saved, run %d FAILED:\n%s\n", count, run + 1, qPrintable(lines));
                continue;
            }
            answers.push_back(double(figures.answerMs));
            stalls.push_back(figures.heardStallMs);
            stallCpus.push_back(figures.heardCpuMs);
            pickers.push_back(figures.pickerMs);
            pickerCpus.push_back(figures.pickerCpuMs);
        }
        if (answers.empty())
            return 1;
        const qint64 start = qint64(medianOf(answers));
        if (count == 0)
            startWithNone = start;
        std::printf("%5d saved correspondents:\n"
                    "  start to answering       %s ms, median %+lld ms against none\n"
                    "  new correspondent heard  GUI stall %s ms, processor median %.1f ms\n"
                    "  picker menu first opened %s ms, processor median %.1f ms\n",
                    count, spread(answers, "%.0f").c_str(),
                    static_cast<long long>(start - startWithNone), spread(stalls, "%.1f").c_str(),
                    medianOf(stallCpus), spread(pickers, "%.1f").c_str(), medianOf(pickerCpus));
        std::fflush(stdout);
    }
    return 0;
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
    if (hasFlag(argc, argv, "--correspondents"))
        return data.isValid() ? runCorrespondents(options) : 1;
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
        RunFigures figures;
        QString lines;
        const bool ok = runOnce(QCoreApplication::applicationFilePath(), options, &figures, &lines);
        const qint64 elapsed = figures.paintMs;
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
