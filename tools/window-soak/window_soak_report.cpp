// The printed figures of a two-window soak run.
#include "window_soak_report.h"

#include "stall_probe.h"

#include <cstdio>
#include <string>

namespace window_soak {

namespace {

// Goals the figures are quoted against.
constexpr double kStallGoalMs = 50.0;
// Resident size right after start must be strictly below this, with both windows built, shown and
// painted.
constexpr double kStartRssGoalMb = 150.0;
// Growth from start to the end of the exchange must stay strictly under this; growth measured from
// the first exchange is printed but not judged.
constexpr double kGrowthGoalMb = 5.0;
// Unlike the other goals this one is met on equality, since the check is less-or-equal.
constexpr double kHourlyGrowthGoalMb = 1.0; // per hour of audio, after the first hour

// Binary megabytes: 157286400 bytes gives 150.0.
double megabytes(uint64_t bytes)
{
    return double(bytes) / (1024.0 * 1024.0);
}

const char* verdict(bool met)
{
    return met ? "met" : "MISSED";
}

// Scales CPU time to one hour of audio: 90 s over 1800 s of audio gives 180 s per hour. Returns 0
// instead of dividing by zero when no audio was carried.
double perAudioHour(double cpuSeconds, double audioSeconds)
{
    return audioSeconds > 0.0 ? cpuSeconds * 3600.0 / audioSeconds : 0.0;
}

// The resident memory at each full hour of audio and its growth per hour after the first.
void printHourlyMemory(const Figures& f)
{
    // The exchange never reached one full hour of audio, so there is no line at all.
    if (f.rssHourlyBytes.empty())
        return;
    std::printf("memory    at each hour of audio:");
    for (size_t i = 0; i < f.rssHourlyBytes.size(); ++i)
        std::printf("  %zu h %.1f MB", i + 1, megabytes(f.rssHourlyBytes[i]));
    const size_t hours = f.rssHourlyBytes.size();
    // One sample spans no interval, so the growth needs at least two. The rate runs from the first
    // sample to the last, which leaves the first hour out. For example, 100, 101 and 103 MB give
    // (103 - 100) / 2 = 1.5 MB per hour, which misses the 1 MB goal.
    if (hours >= 2) {
        const double perHour = (megabytes(f.rssHourlyBytes.back())
                                - megabytes(f.rssHourlyBytes.front())) / double(hours - 1);
        std::printf("  growth after the first hour %.2f MB per hour (goal at most %.0f MB: %s)",
                    perHour, kHourlyGrowthGoalMb, verdict(perHour <= kHourlyGrowthGoalMb));
    }
    std::printf("\n");
}

void printStalls(const char* label, const soak::StallTally& tally)
{
    // The verdict looks only at the single worst tick, strictly under the goal. The 99th
    // percentile is shown but never judged.
    std::printf("gui       %s: worst %.1f ms  99th percentile %.1f ms  (%llu ticks of %d ms)  goal "
                "under %.0f ms: %s\n",
                label, tally.worstMs(), tally.percentileMs(0.99),
                static_cast<unsigned long long>(tally.count()), soak::StallProbe::kIntervalMs,
                kStallGoalMs, verdict(tally.worstMs() < kStallGoalMs));
}

} // namespace

void printFigures(const Options& o, const Figures& f)
{
    // The platform comes from QT_QPA_PLATFORM and reads "default" when the variable is unset or
    // empty.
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
    // Each number is given a leading space, so an empty string means nothing was lost and prints "
    // none".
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
    // When message 1 never arrived, rssAfterFirstBytes stays 0 and the growth from the first
    // exchange prints 0. Only the growth from start decides the verdict.
    std::printf("memory    growth from start %.2f MB  from the first exchange %.2f MB  (goal under "
                "%.0f MB: %s)\n",
                end - start, first > 0.0 ? end - first : 0.0, kGrowthGoalMb,
                verdict(end - start < kGrowthGoalMb));
    printHourlyMemory(f);
    // Printed only when a listening phase ran and its memory was sampled. The growth is taken
    // against the end of the exchange: 0.5 MB over 600 s of listening gives 3.00 MB per hour.
    if (f.rssListenEndBytes > 0 && f.listenAudioSeconds > 0.0) {
        const double listenGrowth = megabytes(f.rssListenEndBytes) - end;
        std::printf("memory    after %.1f min of listening only %.1f MB: %.2f MB from the end of the "
                    "exchange, %.2f MB per hour of audio\n",
                    f.listenAudioSeconds / 60.0, megabytes(f.rssListenEndBytes), listenGrowth,
                    listenGrowth * 3600.0 / f.listenAudioSeconds);
    }
    // The CPU time is that of the whole process, so both windows and the simulated link are in it.
    std::printf("cpu       exchange: %.1f s for %.3f h of audio: %.1f s per hour of audio (both windows)\n",
                f.exchangeCpuSeconds, f.exchangeAudioSeconds / 3600.0,
                perAudioHour(f.exchangeCpuSeconds, f.exchangeAudioSeconds));
    if (f.listenAudioSeconds > 0.0) {
        const double perHour = perAudioHour(f.listenCpuSeconds, f.listenAudioSeconds);
        // The per-window figure is just half of the total.
        std::printf("cpu       listening only: %.1f s for %.3f h of audio: %.1f s per hour of audio "
                    "(both windows), %.1f s per window; messages shown meanwhile %d\n",
                    f.listenCpuSeconds, f.listenAudioSeconds / 3600.0, perHour, perHour / 2.0,
                    f.listenEntries);
    }
}

} // namespace window_soak
