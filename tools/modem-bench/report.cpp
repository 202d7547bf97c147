// Table printing of the modem benchmark.
#include "report.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace bench {

namespace {

std::string number(double value, int decimals)
{
    if (std::isnan(value))
        return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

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
    std::printf("# %s: %zu-byte frame, %zu air symbols, %.1f s on air, %.2f bit/s of frame\n",
                mode_label(mode).c_str(), frame.frame.size(), frame.air_symbols,
                (double)frame.samples.size() / kBenchRate, frame.info_bit_rate);
    std::fflush(stdout);
}

void print_point_header()
{
    std::printf("%-16s %6s %6s %6s %5s %5s %5s %5s %4s %6s %6s %5s %6s %8s %8s %8s\n", "mode",
                "SNR", "Es/N0", "Eb/N0", "ok%", "hdr%", "false", "fail", "k4", "|df|Hz",
                "SNRrx", "SER", "RTF", "worst_ms", "search", "cpu/frm");
}

void print_point_row(const Mode &mode, const BuiltFrame &frame, double snr_db,
                     const PointSummary &s)
{
    std::printf("%-16s %6s %6s %6s %5s %5s %5u %5u %4u %6s %6s %5s %6s %8s %8s %8s\n",
                mode_label(mode).c_str(), number(snr_db, 1).c_str(),
                number(es_n0_db(snr_db, frame.symbol_s), 1).c_str(),
                number(eb_n0_db(snr_db, frame.info_bit_rate), 1).c_str(),
                number(100.0 * s.success_rate(), 0).c_str(),
                number(100.0 * s.header_rate(), 0).c_str(), s.false_decodes, s.failures,
                s.no_header, number(s.mean_abs_offset_error_hz, 2).c_str(),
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
    std::printf("%-16s %8s %8s %8s %8s %8s\n", "mode", "hdr50%", "frame50%", "Eb/N0", "frame90%",
                "Eb/N0");
    for (const ModeThresholds &row : rows) {
        auto eb = [&](const Threshold &t) {
            return t.status == Threshold::Found
                       ? number(eb_n0_db(t.snr_db, row.frame_info.info_bit_rate), 1)
                       : std::string("-");
        };
        std::printf("%-16s %8s %8s %8s %8s %8s\n", mode_label(row.mode).c_str(),
                    threshold_text(row.header_half).c_str(),
                    threshold_text(row.frame_half).c_str(), eb(row.frame_half).c_str(),
                    threshold_text(row.frame_most).c_str(), eb(row.frame_most).c_str());
    }
    std::fflush(stdout);
}

void print_noise_only(const NoiseOnlyResult &result, double block_ms)
{
    std::printf("Noise only: %.2f h of white noise in %.0f ms blocks\n", result.hours, block_ms);
    static const char *const names[5] = {"header (kind 0)", "frame (kind 1)",
                                         "frame failed (kind 2)", "preamble (kind 3)",
                                         "signal without header (kind 4)"};
    for (int kind = 0; kind < 5; ++kind) {
        double per_hour = result.hours > 0.0 ? result.events[kind] / result.hours : 0.0;
        std::printf("  %-31s %6u events, %8.2f per hour\n", names[kind], result.events[kind],
                    per_hour);
    }
    std::printf("  real-time factor %.4f, worst receive call %.1f ms\n",
                result.timing.real_time_factor, result.timing.worst_call_s * 1e3);
    std::fflush(stdout);
}

} // namespace bench
