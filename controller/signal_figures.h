// The SNR and symbol-error figures of received frames, kept within what the places that show,
// store, report and publish them accept.
#pragma once

namespace movra {

// "No measurement" of an SNR, as every record holds it.
constexpr double kSnrUnknown = -999.0;
// "No measurement" of a symbol-error ratio: the modem's own marker, never a ratio.
constexpr double kSerUnknown = -1.0;
// Largest SNR magnitude a signal report carries (a frame heard without noise reads far more).
constexpr double kSnrReportLimitDb = 99.0;

// True for an SNR that was measured (above -999 and finite).
bool isMeasuredSnr(double snrDb);
// A measured SNR bounded to +-99 dB; an unmeasured one stays -999.
double boundedSnrDb(double snrDb);
// True for a ratio of 0..1; the modem's -1 (not measured) and anything odd are not.
bool isMeasuredSer(double ser);
// A ratio bounded to 0..1 when measured, else -1.
double boundedSer(double ser);

} // namespace movra
