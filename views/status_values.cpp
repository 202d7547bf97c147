// Status row texts. Words with a Russian form are looked up in the status tab's context.
#include "status_values.h"

#include "band_options.h"
#include "fec_table.h"
#include "speed_label.h"

#include <QCoreApplication>

#include <cmath>

namespace status_values {

namespace {

// Any SNR at or below -999 counts as no measurement, and both the SNR and SER rows then show the
// em dash.
bool snrKnown(const DeviceStatus &st)
{
    return st.lastSnrDb > -999.0;
}

} // namespace

QString emptyValue()
{
    // 0x2014 is the em dash that every unknown value shows.
    return QString(QChar(0x2014));
}

QString fixed(double value, int decimals)
{
    // QString::number ignores the locale, so the decimal point is always ".".
    return QString::number(value, 'f', decimals);
}

QString orEmptyValue(const QString &text)
{
    return text.isEmpty() ? emptyValue() : text;
}

QString lastSnrText(const DeviceStatus &st)
{
    return snrKnown(st) ? fixed(st.lastSnrDb, 1) : emptyValue();
}

QString lastSerText(const DeviceStatus &st)
{
    // The SER shows only alongside a known SNR. Its ratio is rounded to a whole percent, so 0.034
    // becomes round(3.4)=3, shown as "3%".
    if (!snrKnown(st) || st.lastSer < 0.0)
        return emptyValue();
    return QStringLiteral("%1%").arg(qint64(std::round(st.lastSer * 100.0)));
}

QString uptimeText(qint64 uptimeMs)
{
    // Minutes are the whole elapsed minutes, with seconds the remainder, both padded to two
    // digits. For example, 3723000 ms gives 62 minutes and 3723 % 60 = 3 seconds, shown as
    // "62:03".
    return QStringLiteral("%1:%2")
        .arg(uptimeMs / 60000, 2, 10, QLatin1Char('0'))
        .arg((uptimeMs / 1000) % 60, 2, 10, QLatin1Char('0'));
}

QString squelchText(const DeviceStatus &st)
{
    // Any nonzero flag counts as open. The "StatusTab" context makes these words share the tab's
    // translations.
    const QString word = st.squelchOpen != 0 ? QCoreApplication::translate("StatusTab", "open") : QCoreApplication::translate("StatusTab", "closed");
    return st.squelchCalibrated != 0 ? QCoreApplication::translate("StatusTab", "%1 (fixed)").arg(word) : word;
}

QString busyReasonText(int busyReason)
{
    // Codes other than 1 to 3 show the em dash.
    switch (busyReason) {
    case 1: return QCoreApplication::translate("StatusTab", "ACQ / test");
    case 2: return QCoreApplication::translate("StatusTab", "RX frame");
    case 3: return QCoreApplication::translate("StatusTab", "TX");
    default: return emptyValue();
    }
}

QString lastDetectText(const DeviceStatus &st)
{
    // A symbol time of zero or less means there is no detect yet to describe.
    if (st.detectSymbolMs <= 0)
        return emptyValue();
    return QStringLiteral("%1, %2, FEC %3")
        .arg(movra::speedLabel(st.detectSymbolMs), bandOptionLabel(st.detectBand),
             fecNameAt(fecIndexOfCode(st.detectFec)));
}

QString rxLockText(const movra_modem_rx_debug_t &rx)
{
    if (rx.locked == 0)
        return QCoreApplication::translate("StatusTab", "no");
    QString progress;
    // Progress -2 shows the em dash and -1 shows "unknown". Any other value is shown as a
    // percentage.
    if (rx.progress == -2)
        progress = emptyValue();
    else if (rx.progress == -1)
        progress = QCoreApplication::translate("StatusTab", "unknown");
    else
        progress = QStringLiteral("%1%").arg(rx.progress);
    return QCoreApplication::translate("StatusTab", "yes (%1)").arg(progress);
}

QString rxCarrierText(const movra_modem_rx_debug_t &rx)
{
    return QCoreApplication::translate("StatusTab", "seen %1, miss %2, never %3, %4 dB")
        .arg(QString::number(rx.seen), QString::number(rx.miss), QString::number(rx.never),
             fixed(rx.margin_db, 1));
}

QString rxGapText(const movra_modem_rx_debug_t &rx)
{
    return QCoreApplication::translate("StatusTab", "%1 / %2").arg(fixed(rx.gap_ms, 0), fixed(rx.gap_budget_ms, 0));
}

QString rxDecodeText(const movra_modem_rx_debug_t &rx)
{
    return QCoreApplication::translate("StatusTab", "raw %1, payload %2 / %3, acq %4, rej %5, open %6 s")
        .arg(QString::number(rx.raw_symbols), QString::number(rx.payload_symbols),
             QString::number(rx.expected_symbols), QString::number(rx.acq), QString::number(rx.rej),
             fixed(rx.open_s, 1));
}

QString peakText(const DeviceStatus &st)
{
    // The peak is shown with three decimals and the clip share with one, as in "0.812 / 0.4%".
    return QStringLiteral("%1 / %2%").arg(fixed(st.dumpPeak, 3), fixed(st.dumpClipPct, 1));
}

} // namespace status_values
