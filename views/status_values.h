// The value texts of the status tab's rows, from one status snapshot; "—" for what is unknown.
#pragma once

#include "device_status.h"

#include <QString>

namespace status_values {

/* The empty value: one em dash. */
QString emptyValue();

QString lastSnrText(const DeviceStatus &st);
/* The SNR decides whether there is a figure; a ratio of -1 (not measured) also shows "—". */
QString lastSerText(const DeviceStatus &st);
/* "mm:ss" of the elapsed milliseconds, minutes not limited to 60. */
QString uptimeText(qint64 uptimeMs);
QString squelchText(const DeviceStatus &st);
QString busyReasonText(int busyReason);
QString lastDetectText(const DeviceStatus &st);
QString rxLockText(const movra_modem_rx_debug_t &rx);
QString rxCarrierText(const movra_modem_rx_debug_t &rx);
QString rxGapText(const movra_modem_rx_debug_t &rx);
QString rxDecodeText(const movra_modem_rx_debug_t &rx);
QString peakText(const DeviceStatus &st);
/* The text, or "—" when it is empty. */
QString orEmptyValue(const QString &text);
/* A number in fixed notation with the given decimals, "." whatever the locale. */
QString fixed(double value, int decimals);

} // namespace status_values
