// The printed figures of a two-window soak run.
#include "window_soak_report.h"

#include "stall_probe.h"

#include <cstdio>
#include <string>

namespace window_soak {

namespace {

// Goals the figures are quoted against.
constexpr double kStallGoalMs = 50.0;
constexpr double kStartRssGoalMb = 150.0;
constexpr double kGrowthGoalMb = 5.0;

double megabytes(uint64_t bytes)
{
    return double(bytes) / (1024.0 * 1024.0);
}

const char* verdict(bool met)
{
    return met ? "met" : "MISSED";
}

double perAudioHour(double cpuSeconds, double audioSeconds)
{
    return audioSeconds > 0.0 ? cpuSeconds * 3600.0 / audioSeconds : 0.0;
}

void printStalls(const char* label, const soak::StallTally& tally)
{
    std::printf("gui       %s: worst %.1f ms  99th percentile %.1f ms  (%llu ticks of %d ms)  goal "
                "under %.0f ms: %s\n",
                label, tally.worstMs(), tally.percentileMs(0.99),
                static_cast<unsigned long long>(tally.count()), soak::StallProbe::kIntervalMs,
                kStallGoalMs, verdict(tally.worstMs() < kStallGoalMs));
}

} // namespace

void printFigures(const Options& o, const Figures& f)
{
    std::printf("window soak: two windows, %.1f min of audio, a message each way every %.0f s, "
                "mode %s, SNR %.1f dB, seed %llu, speed %.1fx, platform %s\n",
                o.minutes, o.intervalS, bench::mode_label(o.mode).c_str(), o.snrDb,
                static_cast<unsigned long long>(o.seed), o.speed,
                qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ? "default"
                                                               : qgetenv("QT_QPA_PLATFORM").constData());
    std::printf("start     both windows built, shown and painted in %.0f ms\n", f.startMs);
    std::printf("messages  sent %d  delivered %d  lost %d  duplicated %d  unsent %d  "
                "(presses of Send not taken %d)\n",
                f.sent, f.delivered, f.lost, f.duplicated, f.unsent, f.refusedTries);
    std::string lost;
    for (int number : f.lostNumbers)
        lost += " " + std::to_string(number);
    std::printf("receive   frame errors %d  capture blocks dropped %llu  lost messages:%s\n",
                f.frameErrors, static_cast<unsigned long long>(f.captureDrops),
                lost.empty() ? " none" : lost.c_str());
    printStalls("stalls while frames arrive", f.arrivalStalls);
    printStalls("stalls over the whole exchange", f.stalls);
    const double start = megabytes(f.rssStartBytes);
    const double first = megabytes(f.rssAfterFirstBytes);
    const double end = megabytes(f.rssEndBytes);
    std::printf("memory    resident after start %.1f MB (goal under %.0f MB: %s)  after the first "
                "exchange %.1f MB  at the end %.1f MB\n",
                start, kStartRssGoalMb, verdict(start < kStartRssGoalMb), first, end);
    std::printf("memory    growth from start %.2f MB  from the first exchange %.2f MB  (goal under "
                "%.0f MB: %s)\n",
                end - start, first > 0.0 ? end - first : 0.0, kGrowthGoalMb,
                verdict(end - start < kGrowthGoalMb));
    std::printf("cpu       exchange: %.1f s for %.3f h of audio: %.1f s per hour of audio (both windows)\n",
                f.exchangeCpuSeconds, f.exchangeAudioSeconds / 3600.0,
                perAudioHour(f.exchangeCpuSeconds, f.exchangeAudioSeconds));
    if (f.listenAudioSeconds > 0.0) {
        const double perHour = perAudioHour(f.listenCpuSeconds, f.listenAudioSeconds);
        std::printf("cpu       listening only: %.1f s for %.3f h of audio: %.1f s per hour of audio "
                    "(both windows), %.1f s per window; messages shown meanwhile %d\n",
                    f.listenCpuSeconds, f.listenAudioSeconds / 3600.0, perHour, perHour / 2.0,
                    f.listenEntries);
    }
}

} // namespace window_soak
