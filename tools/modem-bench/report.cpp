// Table printing of the modem benchmark.
#include "report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace bench {

namespace {

// Formats with a fixed number of decimals. NaN, which scoring uses for a mean with no data, prints
// as "-".
std::string number(double value, int decimals)
{
    if (std::isnan(value))
        return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// A time in seconds, or "-" for a negative one (none measured).
std::string seconds_or_dash(double seconds)
{
    return seconds < 0.0 ? "-" : number(seconds, 1);
}

// BelowRange prints the low end with "<", meaning the target was already met there. AboveRange
// prints the high end with ">". Any other status is also shown as not reached.
std::string threshold_text(const Threshold &threshold)
{
    switch (threshold.status) {
    case Threshold::Found:
        return number(threshold.snr_db, 1);
    case Threshold::BelowRange:
        return "<" + number(threshold.snr_db, 1);
    case Threshold::AboveRange:
    default:
        return ">" + number(threshold.snr_db, 1);
    }
}

} // namespace

void print_frame_line(const Mode &mode, const BuiltFrame &frame)
{
    // Air time is the sample count over the rate. The two bit rates give the frame's bits over the
    // payload's air time and over the whole frame's.
    std::printf("# %s: %zu-byte frame, %zu air symbols, %.1f s on air at %u Hz, %.2f bit/s of "
                "frame over the payload's air time, %.2f over the whole frame's\n",
                mode_label(mode).c_str(), frame.frame.size(), frame.air_symbols,
                (double)frame.samples.size() / (double)frame.rate, (unsigned)frame.rate,
                frame.info_bit_rate, frame.frame_bit_rate);
    // Flushing after each line keeps progress visible when output goes to a pipe or file.
    std::fflush(stdout);
}

void print_point_header()
{
    std::printf("# Eb/N0 in dB: EbN0pl counts the payload's air time only, EbN0fr the whole "
                "frame's (preamble and header included)\n");
    // The column order and widths must match the format in print_point_row.
    std::printf("%-16s %6s %6s %6s %6s %5s %5s %5s %5s %5s %4s %6s %6s %5s %6s %8s %8s %8s\n",
                "mode", "SNR", "Es/N0", "EbN0pl", "EbN0fr", "ok%", "hdr%", "false", "fail",
                "abnd", "k4", "|df|Hz",
                "SNRrx", "SER", "RTF", "worst_ms", "noend_ms", "cpu_s");
}

void print_point_row(const Mode &mode, const BuiltFrame &frame, double snr_db,
                     const PointSummary &s)
{
    // Es/N0 is derived from the symbol duration. Each Eb/N0 comes from one of the two bit rates.
    // Success and header rates print as whole percentages.
    std::printf("%-16s %6s %6s %6s %6s %5s %5s %5u %5u %5u %4u %6s %6s %5s %6s %8s %8s %8s\n",
                mode_label(mode).c_str(), number(snr_db, 1).c_str(),
                number(es_n0_db(snr_db, frame.symbol_s), 1).c_str(),
                number(eb_n0_db(snr_db, frame.info_bit_rate), 1).c_str(),
                number(eb_n0_db(snr_db, frame.frame_bit_rate), 1).c_str(),
                number(100.0 * s.success_rate(), 0).c_str(),
                number(100.0 * s.header_rate(), 0).c_str(), s.false_decodes, s.failures,
                s.abandoned, s.no_header, number(s.mean_abs_offset_error_hz, 2).c_str(),
                number(s.mean_snr_reading_db, 1).c_str(),
                number(s.mean_symbol_error_ratio, 3).c_str(),
                number(s.real_time_factor, 4).c_str(), number(s.worst_call_s * 1e3, 1).c_str(),
                number(s.worst_search_call_s * 1e3, 1).c_str(),
                number(s.cpu_per_frame_s, 2).c_str());
    std::fflush(stdout);
}

void print_thresholds(const std::vector<ModeThresholds> &rows, double trials_per_point)
{
    std::printf("\nSNR in 2500 Hz (dB) at which the header, and the whole frame, decode "
                "(%.0f trials per point):\n",
                trials_per_point);
    std::printf("(Eb/N0 in dB: EbN0pl over the payload's air time, EbN0fr over the whole "
                "frame's, preamble and header included)\n");
    std::printf("%-16s %8s %8s %7s %7s %8s %7s %7s\n", "mode", "hdr50%", "frame50%", "EbN0pl",
                "EbN0fr", "frame90%", "EbN0pl", "EbN0fr");
    for (const ModeThresholds &row : rows) {
        // Eb/N0 is printed only for a Found threshold. A BelowRange or AboveRange SNR is only a
        // range end, not a measured crossing.
        auto eb = [&](const Threshold &t, double bit_rate) {
            return t.status == Threshold::Found ? number(eb_n0_db(t.snr_db, bit_rate), 1)
                                                : std::string("-");
        };
        // The payload and whole-frame bit rates give the two Eb/N0 columns for each threshold.
        const double payload = row.frame_info.info_bit_rate, whole = row.frame_info.frame_bit_rate;
        std::printf("%-16s %8s %8s %7s %7s %8s %7s %7s\n", mode_label(row.mode).c_str(),
                    threshold_text(row.header_half).c_str(),
                    threshold_text(row.frame_half).c_str(), eb(row.frame_half, payload).c_str(),
                    eb(row.frame_half, whole).c_str(), threshold_text(row.frame_most).c_str(),
                    eb(row.frame_most, payload).c_str(), eb(row.frame_most, whole).c_str());
    }
    std::fflush(stdout);
}

void print_worst_calls(const std::vector<WorstCall> &rows)
{
    std::printf("\nSlowest receive call per mode, over every SNR run, against the audio of one "
                "call:\n");
    std::printf("%-16s %6s %8s %8s %7s %8s\n", "mode", "rate", "block_ms", "worst_ms", "at_SNR",
                "of_audio");
    for (const WorstCall &row : rows) {
        // The worst call's share of the audio it handled. For example, 25 ms in 100 ms blocks
        // gives 0.25; above 1 means a call took longer than its audio lasts. A zero block prints
        // 0.
        double share = row.block_ms > 0.0 ? row.worst_call_s * 1e3 / row.block_ms : 0.0;
        std::printf("%-16s %6u %8s %8s %7s %8s\n", mode_label(row.mode).c_str(),
                    (unsigned)row.rate, number(row.block_ms, 0).c_str(),
                    number(row.worst_call_s * 1e3, 1).c_str(), number(row.snr_db, 1).c_str(),
                    number(share, 2).c_str());
    }
    std::fflush(stdout);
}

void print_slow_calls(const std::vector<CallTrace> &traces, size_t count, double frame_start_s)
{
    // Sorts indices rather than the traces themselves, so the original call order can be restored
    // afterwards.
    std::vector<size_t> order(traces.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Asking for more calls than were traced prints all of them.
    count = std::min(count, order.size());
    // Partial sort by descending CPU time puts the `count` slowest indices first; the rest stay
    // unordered.
    std::partial_sort(order.begin(), order.begin() + (long)count, order.end(),
                      [&](size_t a, size_t b) { return traces[a].cpu_s > traces[b].cpu_s; });
    order.resize(count);
    // Sorting the kept indices ascending returns them to call order, because traces are appended
    // once per call.
    std::sort(order.begin(), order.end());
    // A negative start means the run had no frame, for example a noise-only receiver.
    if (frame_start_s >= 0.0)
        std::printf("    slowest calls of the trial with the slowest call (frame starts at "
                    "%.2f s):\n",
                    frame_start_s);
    else
        std::printf("    slowest calls of the receiver with the slowest call:\n");
    std::printf("    %9s %8s %6s %6s %7s %9s  %s\n", "audio_s", "cpu_ms", "locked", "chirps",
                "raw_sym", "ring_fill", "events");
    for (size_t i : order) {
        const CallTrace &t = traces[i];
        std::printf("    %9.2f %8.1f %6d %6d %7llu %9llu  %s\n", t.audio_end_s, t.cpu_s * 1e3,
                    t.locked, t.chirp_scans, (unsigned long long)t.raw_symbols,
                    (unsigned long long)t.ring_fill, t.events.c_str());
    }
    std::fflush(stdout);
}

void print_noise_only(const NoiseOnlyResult &result, uint32_t rate, double block_ms)
{
    std::printf("Noise only: %.2f h of white noise at %u Hz in %.0f ms blocks\n", result.hours,
                (unsigned)rate, block_ms);
    // Indexed by event kind 0 to 4; result.events needs at least five entries.
    static const char *const names[5] = {"header (kind 0)", "frame (kind 1)",
                                         "frame failed (kind 2)", "preamble (kind 3)",
                                         "signal without header (kind 4)"};
    for (int kind = 0; kind < 5; ++kind) {
        // With zero hours the hourly rate prints as 0 instead of dividing by zero.
        double per_hour = result.hours > 0.0 ? result.events[kind] / result.hours : 0.0;
        std::printf("  %-31s %6u events, %8.2f per hour\n", names[kind], result.events[kind],
                    per_hour);
    }
    std::printf("  real-time factor %.4f, worst receive call %.1f ms (%.2f of its block)\n",
                result.timing.real_time_factor, result.timing.worst_call_s * 1e3,
                block_ms > 0.0 ? result.timing.worst_call_s * 1e3 / block_ms : 0.0);
    std::fflush(stdout);
}

void print_listening(const std::vector<ListenRow> &rows, double block_ms)
{
    std::printf("False acquisitions in noise alone: 60 s sessions, each a fresh receiver as after "
                "a receive start; 12000 Hz, %.0f ms blocks\n",
                block_ms);
    std::printf("  white: white noise at the receiver; capture: noise on a 48000 Hz sound server, "
                "through the station's 16-bit capture and 3500 Hz low-pass\n");
    std::printf("  %-8s %6s %6s %8s %6s %6s %9s %9s %9s %6s %9s %6s\n", "path", "dBFS", "gain",
                "sessions", "hours", "kind3", "per_hour", "sess_k3", "first_s", "kind4",
                "per_hour", "other");
    for (const ListenRow &row : rows) {
        // Zero hours is replaced by 1 only for the per-hour columns, which then equal the raw
        // counts.
        double hours = row.hours > 0.0 ? row.hours : 1.0;
        std::printf("  %-8s %6.1f %6.1f %8u %6.2f %6u %9.2f %9u %9s %6u %9.2f %6u\n",
                    row.condition.capture ? "capture" : "white", row.condition.dbfs,
                    row.condition.gain_db, row.sessions, row.hours, row.preambles,
                    row.preambles / hours, row.sessions_with_preamble,
                    seconds_or_dash(row.median_first_preamble_s).c_str(),
                    row.no_headers, row.no_headers / hours, row.other);
    }
    std::fflush(stdout);
}

void print_after_frames(const AfterFramesResult &r, size_t frame_bytes)
{
    std::printf("After decoded frames: %s, %zu-byte frames at %.1f dB through the capture path, "
                "noise %.1f dBFS, %.0f s watched after each frame event\n",
                mode_label(r.mode).c_str(), frame_bytes, r.snr_db, r.dbfs, r.watch_s);
    std::printf("  %6s %7s %12s %12s %9s %18s %10s\n", "frames", "decoded", "kind3_after",
                "frames_k3", "delay_s", "k4_before_header", "kind4_all");
    // The column order must match the header line above.
    std::printf("  %6u %7u %12u %12u %9s %18u %10u\n", r.frames, r.decoded, r.preambles_after,
                r.frames_with_preamble_after,
                seconds_or_dash(r.median_preamble_delay_s).c_str(),
                r.no_header_before_header, r.no_headers);
    std::fflush(stdout);
}

} // namespace bench
