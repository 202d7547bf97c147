// How a transmission ended, as the controller reports it to the file automation.
#pragma once

#include <QMetaType>

namespace movra {

// Sent: played out whole. Aborted: stopped by the operator or the watchdog. Failed: never went
// on the air (the frame could not be built, no audio output could be started).
enum class TransmissionOutcome { Sent, Aborted, Failed };

} // namespace movra

Q_DECLARE_METATYPE(movra::TransmissionOutcome)
