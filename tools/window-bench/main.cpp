// Window benchmark: for journals of 5000 and 100000 entries, the time to replay the stored list
// into the air log, the GUI-thread time of one addition at the limit, of a filter change and
// of storing a message, and the resident memory. Runs offscreen; prints figures only.
#include "air_log/air_badge.h"
#include "air_log/air_log.h"
#include "app_settings.h"
#include "bench_entries.h"
#include "message_store.h"
#include "process_figures.h"
#include "timing.h"

#include <QApplication>
#include <QLineEdit>
#include <QTableWidget>
#include <QTemporaryDir>

#include <cstdio>

namespace {

const int kAdditions = 1000;

void settle()
{
    QCoreApplication::processEvents();
}

double mebibytes(uint64_t bytes)
{
    return double(bytes) / (1024.0 * 1024.0);
}

void benchAirLog(int journal)
{
    AppSettings::instance().setJournalLimit(journal);
    AirLog log;
    log.setMyCallsign(QStringLiteral("R1ME"));
    log.resize(1200, 700);
    log.show();
    settle();

    QElapsedTimer timer;
    timer.start();
    for (qint64 n = 0; n < journal; ++n)
        log.addEntry(bench::journalEntry(n));
    settle();
    const double replayMs = bench::elapsedMs(timer);

    QList<double> additions;
    for (int i = 0; i < kAdditions; ++i) {
        timer.restart();
        log.addEntry(bench::journalEntry(journal + i));
        settle(); // the repaint the addition causes is GUI time too
        additions << bench::elapsedMs(timer);
    }
    const bench::Spread add = bench::spreadOf(additions);

    auto *search = log.findChild<QLineEdit *>(QStringLiteral("airSearch"));
    timer.restart();
    search->setText(QStringLiteral("number 4"));
    settle();
    const double filterMs = bench::elapsedMs(timer);
    timer.restart();
    search->clear();
    settle();
    const double unfilterMs = bench::elapsedMs(timer);

    // What every addition at the limit cost when it rebuilt all rows.
    timer.restart();
    log.refresh();
    settle();
    const double rebuildMs = bench::elapsedMs(timer);

    std::printf("air log, journal %6d: replay %8.1f ms | add at limit median %6.2f ms, worst %7.2f ms"
                " | search %7.1f ms, clear search %7.1f ms | full rebuild %7.1f ms"
                " | rss %6.1f MiB\n",
                journal, replayMs, add.median, add.worst, filterMs, unfilterMs, rebuildMs,
                mebibytes(soak::residentBytes()));
}

/* The way the rows were first built: a table widget rebuilt whole, with a type and a badge
 * widget in every row. Timed once, as each addition at the limit did it. */
void benchCellWidgetRebuild(int journal)
{
    QTableWidget table(0, int(AirLogColumn::Count));
    table.resize(1200, 700);
    table.show();
    settle();
    const air_log::BadgeLook type{QStringLiteral(":/icons/type-text.svg"), QString(),
                                  QStringLiteral("type"), QString(), true};
    const air_log::BadgeLook badge = air_log::statusBadgeLook(AirBadgeKind::Request);
    QElapsedTimer timer;
    timer.start();
    table.setRowCount(0);
    for (int row = 0; row < journal; ++row) {
        const movra::LogEntry e = bench::journalEntry(row);
        table.insertRow(row);
        table.setItem(row, int(AirLogColumn::From), new QTableWidgetItem(e.from));
        table.setItem(row, int(AirLogColumn::To), new QTableWidgetItem(e.to));
        table.setItem(row, int(AirLogColumn::Text), new QTableWidgetItem(e.text));
        table.setCellWidget(row, int(AirLogColumn::Type),
                            air_log::makeIconCell(air_log::makeBadgeWidget(type)));
        if (row % 5 == 0)
            table.setCellWidget(row, int(AirLogColumn::Badge),
                                air_log::makeIconCell(air_log::makeBadgeWidget(badge)));
    }
    settle();
    std::printf("rows rebuilt whole with cell widgets, journal %6d: %8.1f ms | rss %6.1f MiB\n",
                journal, bench::elapsedMs(timer), mebibytes(soak::residentBytes()));
}

void benchMessageStore(int journal, const QString &folder)
{
    MessageStore store(folder + QStringLiteral("/messages-%1.json").arg(journal));
    store.setLimit(journal);
    for (qint64 n = 0; n < journal; ++n)
        store.append(bench::journalEntry(n));
    store.waitUntilSaved();

    QList<double> appends;
    QElapsedTimer timer;
    for (int i = 0; i < kAdditions; ++i) {
        timer.restart();
        store.append(bench::journalEntry(journal + i));
        appends << bench::elapsedMs(timer);
    }
    const bench::Spread append = bench::spreadOf(appends);
    timer.restart();
    store.waitUntilSaved();
    const double lastSaveMs = bench::elapsedMs(timer);

    // A synchronous whole-file save: what every append cost when it saved on the caller's thread.
    QList<double> saves;
    for (int i = 0; i < 5; ++i) {
        timer.restart();
        store.save();
        saves << bench::elapsedMs(timer);
    }
    std::printf("message store, journal %6d: append median %6.3f ms, worst %7.2f ms"
                " | last background save finished %7.1f ms later"
                " | synchronous save median %7.1f ms | rss %6.1f MiB\n",
                journal, append.median, append.worst, lastSaveMs,
                bench::spreadOf(saves).median, mebibytes(soak::residentBytes()));
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The store's key and files live in a folder of the run's own.
    QTemporaryDir data;
    qputenv("XDG_DATA_HOME", data.filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", data.filePath(QStringLiteral("config")).toUtf8());
    QApplication app(argc, argv);
    std::printf("window bench: %d additions at the limit each; times include the repaint\n",
                kAdditions);
    for (int journal : {5000, 100000}) {
        benchAirLog(journal);
        if (journal <= 5000) // 200000 widgets would take minutes and gigabytes
            benchCellWidgetRebuild(journal);
        benchMessageStore(journal, data.path());
    }
    return 0;
}
