// The journal's figures: one save of the messages file through MessageStore (on the caller's
// thread, and through the background saver after one new message), the load at start, the file's
// size and the resident memory, at journals of 5000 and 50 000 entries; beside them one write of
// the same entries as the store made it before (the whole document built as QJsonArray, indented,
// sealed, the old file read back first). Runs on a temporary folder.
// Usage: movra-journal-bench [--runs N] [--entries N ...]
#include "bench_data.h"
#include "log_entry_json.h"
#include "log_entry_json_text.h"
#include "message_store.h"
#include "process_figures.h"
#include "secure_config.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

namespace {

struct Options {
    int runs = 5;
    std::vector<int> entries;
};

Options parseOptions(int argc, char **argv)
{
    Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        const int value = std::atoi(argv[i + 1]);
        if (value <= 0)
            continue;
        if (std::strcmp(argv[i], "--runs") == 0)
            options.runs = value;
        else if (std::strcmp(argv[i], "--entries") == 0)
            options.entries.push_back(value);
    }
    if (options.entries.empty())
        options.entries = {5000, 50000};
    return options;
}

double megabytes(double bytes)
{
    return bytes / (1024.0 * 1024.0);
}

struct Spread {
    double best = 0;
    double median = 0;
    double worst = 0;
};

/* Milliseconds of each of `runs` calls of `step`, best, median and worst. */
Spread timeRuns(int runs, const std::function<void()> &step)
{
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer clock;
        clock.start();
        step();
        times.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return {times.front(), times[times.size() / 2], times.back()};
}

void printSpread(const char *what, const Spread &spread)
{
    std::printf("  %-44s best %8.1f ms  median %8.1f ms  worst %8.1f ms\n", what, spread.best,
                spread.median, spread.worst);
}

/* The content the store wrote before: every entry's object in one QJsonArray. */
QJsonObject formerContent(const QList<movra::LogEntry> &entries)
{
    QJsonArray messages;
    for (const movra::LogEntry &entry : entries)
        messages.append(movra::logEntryToJson(entry));
    return QJsonObject{{QStringLiteral("speed_version"), 2}, {QStringLiteral("messages"), messages}};
}

bool benchJournal(const QString &folder, int entryCount, int runs)
{
    const QString path = folder + QStringLiteral("/messages-%1.json").arg(entryCount);
    std::printf("journal of %d entries\n", entryCount);
    int next = 0;
    {
        MessageStore store(path);
        store.setLimit(entryCount);
        for (; next < entryCount; ++next)
            store.append(app_bench::benchEntry(next));
        store.waitUntilSaved();
    }
    MessageStore store(path);
    store.setLimit(entryCount);
    bool loaded = false;
    printSpread("load (read, decrypt, parse, fill)", timeRuns(1, [&] { loaded = store.load(); }));
    if (!loaded || store.entries().size() != entryCount) {
        std::fprintf(stderr, "the journal did not load whole\n");
        return false;
    }
    std::printf("  file %.2f MB, resident after the load %.1f MB\n",
                megabytes(double(QFileInfo(path).size())), megabytes(double(soak::residentBytes())));
    bool saved = true;
    qsizetype textSize = 0;
    printSpread("of it: the entries' JSON text alone", timeRuns(runs, [&] {
                    QByteArray text;
                    for (const movra::LogEntry &entry : store.entries())
                        movra::appendLogEntryJsonText(entry, text);
                    textSize = text.size();
                }));
    std::printf("  text %.2f MB\n", megabytes(double(textSize)));
    printSpread("save through MessageStore::save()", timeRuns(runs, [&] { saved &= store.save(); }));
    printSpread("new message, until the background save is done", timeRuns(runs, [&] {
                    store.append(app_bench::benchEntry(next++));
                    store.waitUntilSaved();
                }));
    std::printf("  resident after the saves %.1f MB, file %.2f MB\n",
                megabytes(double(soak::residentBytes())), megabytes(double(QFileInfo(path).size())));
    const QString formerPath = path + QStringLiteral(".former");
    printSpread("former save (QJsonArray, indented, re-read)", timeRuns(runs, [&] {
                    saved &= secure_config::writeJson(formerPath, formerContent(store.entries()));
                }));
    std::printf("  former file %.2f MB, resident after the former saves %.1f MB\n",
                megabytes(double(QFileInfo(formerPath).size())),
                megabytes(double(soak::residentBytes())));
    if (!saved)
        std::fprintf(stderr, "a save failed\n");
    return saved;
}

} // namespace

int main(int argc, char **argv)
{
    const Options options = parseOptions(argc, argv);
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    if (!folder.isValid()) {
        std::fprintf(stderr, "cannot make a temporary folder\n");
        return 1;
    }
    std::printf("journal save: %d runs per figure\n", options.runs);
    for (int entryCount : options.entries) {
        if (!benchJournal(folder.path(), entryCount, options.runs))
            return 1;
    }
    return 0;
}
