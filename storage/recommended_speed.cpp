/* Recommended speed from a signal report: the report is parsed by the modem's report parser,
 * and the speed is the modem's recommendation for that SNR with a 3 dB margin. */
#include "recommended_speed.h"

#include "movra_modem.h"

#include <algorithm>

namespace {

const double REPORT_MARGIN_DB = 3.0;

} // namespace

int recommendedSpeedFromReport(const QString &text, int fallback)
{
    const QByteArray utf8 = text.trimmed().toUtf8();
    movra_modem_report_t report{};
    if (movra_modem_report_parse(utf8.constData(), &report) != MOVRA_MODEM_OK || !report.has_snr)
        return fallback;
    movra_modem_mode_t mode{};
    movra_modem_recommend_mode(&mode, report.snr_db, REPORT_MARGIN_DB, 0);
    return std::clamp(static_cast<int>(mode.speed), 1, 5);
}

int callsignModemCode(const QString &text, int fallback)
{
    return recommendedSpeedFromReport(text, fallback);
}
