/* Recommended speed from a signal report: the report is parsed by the modem's report parser,
 * and the speed follows the modem's SNR thresholds with a 3 dB margin. */
#include "recommended_speed.h"

#include "movra_modem.h"

#include <algorithm>

namespace {

const double REPORT_MARGIN_DB = 3.0;

/* SNR needed for each speed code 1..5 in band 2, the band the recommendation uses.
 * TODO: forward to movra_modem_recommend_mode (margin 3 dB, no flags) once the modem offers
 * it, and drop this copy of its threshold table. */
const double SPEED_THRESHOLD_DB[6] = {-99.0, -4.0, -2.5, 0.5, 1.5, 0.5};

int recommendedSpeedForSnr(double snrDb)
{
    const double headroom = snrDb - REPORT_MARGIN_DB;
    int speed = 1;
    for (int s = 1; s <= 5; ++s) {
        if (SPEED_THRESHOLD_DB[s] <= headroom)   // false for NaN: stays at the slowest speed
            speed = s;
    }
    return speed;
}

} // namespace

int recommendedSpeedFromReport(const QString &text, int fallback)
{
    const QByteArray utf8 = text.trimmed().toUtf8();
    movra_modem_report_t report{};
    if (movra_modem_report_parse(utf8.constData(), &report) != MOVRA_MODEM_OK || !report.has_snr)
        return fallback;
    return std::clamp(recommendedSpeedForSnr(report.snr_db), 1, 5);
}

int callsignModemCode(const QString &text, int fallback)
{
    return recommendedSpeedFromReport(text, fallback);
}
