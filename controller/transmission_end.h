// How a transmission ended and what follows from it: the outcome the file automation is told,
// the result word a service task reports, and whether the sent message is published.
#pragma once

#include "transmission_outcome.h"

#include <QString>

namespace movra {

// The ways a transmission ends.
enum class TxEnd {
    PlayedOut,        // playback ended by itself
    Stopped,          // stopped by the operator or the watchdog
    BuildFailed,      // the worker could not build the frame
    AudioUnavailable, // playback could not start, or failed while playing
    PttLinkLost,      // the link that keys the transmitter dropped during the transmission
};

// Sent only when played out; stopped is aborted; a frame never built or never played is failed.
TransmissionOutcome transmissionOutcome(TxEnd end);

// The error word of a service task report: empty when played out, else "aborted",
// "tx_build_failed", "audio_unavailable" or "ptt_link_lost".
QString txTaskResultWord(TxEnd end);

// Only a message that was played out is published as sent.
bool publishesSentMessage(TxEnd end);

} // namespace movra
