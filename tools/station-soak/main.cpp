// Soak run of two stations on the simulated air link: numbered messages back and forth, then
// the figures an operator cares about over hours (losses, duplicates, delay from the end of a
// frame's audio to its log entry, stalls of the GUI thread, memory and CPU).
#include "process_figures.h"
#include "soak_options.h"
#include "soak_run.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QtGlobal>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

double megabytes(uint64_t bytes)
{
    return double(bytes) / (1024.0 * 1024.0);
}

void printFigures(const soak::Options& o, const soak::Figures& f)
{
    std::printf("station soak: %d exchanges, mode %s, SNR %.1f dB, seed %llu, speed %.1fx\n",
                o.exchanges, bench::mode_label(o.mode).c_str(), o.snrDb,
                static_cast<unsigned long long>(o.seed), o.speed);
    std::printf("messages  sent %d  delivered %d  lost %d  duplicated %d  refused %d  unsent %d\n",
                f.sent, f.delivered, f.lost, f.duplicated, f.refused, f.unsent);
    const double worst = f.latencyMs.empty() ? 0.0
                                             : *std::max_element(f.latencyMs.begin(), f.latencyMs.end());
    std::string lost;
    for (int number : f.lostNumbers)
        lost += " " + std::to_string(number);
    std::printf("receive   frame errors %d  capture blocks dropped %llu  lost messages:%s\n",
                f.frameErrors, static_cast<unsigned long long>(f.captureDrops),
                lost.empty() ? " none" : lost.c_str());
    std::printf("latency   end of frame audio to log entry: median %.1f ms  worst %.1f ms  (%zu frames)\n",
                soak::median(f.latencyMs), worst, f.latencyMs.size());
    std::printf("gui       worst stall %.1f ms\n", f.worstStallMs);
    const uint64_t base = f.rssAfterFirstBytes ? f.rssAfterFirstBytes : f.rssStartBytes;
    std::printf("memory    resident start %.1f MB  after first exchange %.1f MB  end %.1f MB  "
                "growth %.2f MB\n",
                megabytes(f.rssStartBytes), megabytes(f.rssAfterFirstBytes), megabytes(f.rssEndBytes),
                megabytes(f.rssEndBytes) - megabytes(base));
    const double hours = f.audioSeconds / 3600.0;
    std::printf("cpu       %.1f s for %.3f h of audio: %.1f s per hour of audio (both stations)\n",
                f.cpuSeconds, hours, hours > 0.0 ? f.cpuSeconds / hours : 0.0);
}

} // namespace

int main(int argc, char** argv)
{
    soak::Options options;
    std::string error;
    if (!soak::parseOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "%s\n%s", error.c_str(), soak::usageText());
        return 2;
    }
    if (options.help) {
        std::printf("%s", soak::usageText());
        return 0;
    }
    // The stations' settings and data files go to a folder of their own, never the user's.
    QTemporaryDir dataDir;
    if (!dataDir.isValid()) {
        std::fprintf(stderr, "cannot create a temporary folder\n");
        return 2;
    }
    qputenv("XDG_DATA_HOME", dataDir.path().toUtf8());
    QCoreApplication app(argc, argv);
    soak::Figures figures;
    {
        soak::SoakRun run(options, dataDir.path());
        figures = run.run();
    }
    printFigures(options, figures);
    if (options.expectDelivery && (figures.lost > 0 || figures.duplicated > 0 || figures.unsent > 0))
        return 1;
    return 0;
}
