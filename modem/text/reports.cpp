/* Signal reports as key=value lists: "SNR" in dB with 1 decimal, "SER" 0..1 with 4. */
#include "movra_modem.h"

#include "text/key_value_list.h"
#include "text/text_numbers.h"

#include <cmath>
#include <cstring>

namespace movra_modem_internal {

namespace {

static const size_t REPORT_NUMBER_CAP = 32;
/* Reports outside this range are not measurements of a received signal; they are refused
 * so that a garbled or hostile report cannot reach the logs as a real figure. */
static const double REPORT_SNR_LIMIT_DB = 100.0;

/* Reads a key's number; 1 when it is present and parses. */
int report_number(const char *list, const char *key, double *out)
{
    char value[REPORT_NUMBER_CAP];
    return kv_get(list, key, value, sizeof value) == 1 && parse_decimal(value, out);
}

} // namespace

} // namespace movra_modem_internal

using namespace movra_modem_internal;

int movra_modem_report_format(const movra_modem_report_t *report, char *out, size_t cap,
                              size_t *out_len)
{
    if (!report || !out || cap == 0)
        return MOVRA_MODEM_EARG;
    out[0] = '\0';
    size_t len = 0;
    char number[REPORT_NUMBER_CAP];
    if (report->has_snr) {
        format_fixed_point(number, sizeof number, report->snr_db, 1);
        if (kv_append(out, cap, &len, "SNR", number) != 0)
            return MOVRA_MODEM_ENOROOM;
    }
    if (report->has_ser) {
        format_fixed_point(number, sizeof number, report->ser, 4);
        if (kv_append(out, cap, &len, "SER", number) != 0)
            return MOVRA_MODEM_ENOROOM;
    }
    if (out_len)
        *out_len = len;
    return MOVRA_MODEM_OK;
}

int movra_modem_report_parse(const char *text, movra_modem_report_t *out)
{
    if (!text || !out)
        return MOVRA_MODEM_EARG;
    std::memset(out, 0, sizeof *out);
    bool prefix = false;
    if (text[0] == '?' || (text[0] == 'R' && (text[1] == ' ' || text[1] == '\0'))) {
        ++text;
        prefix = true;
    }
    while (*text == ' ')
        ++text;
    if (*text == '\0')
        return prefix ? MOVRA_MODEM_OK : MOVRA_MODEM_EDATA;
    if (!std::strchr(text, '='))
        return MOVRA_MODEM_EDATA;

    double snr = 0.0;
    if (report_number(text, "SNR", &snr) && std::fabs(snr) <= REPORT_SNR_LIMIT_DB) {
        out->snr_db = snr;
        out->has_snr = 1;
    }
    double ser = 0.0;
    if (report_number(text, "SER", &ser) && ser >= 0.0 && ser <= 1.0) {
        out->ser = ser;
        out->has_ser = 1;
    }
    return MOVRA_MODEM_OK;
}
