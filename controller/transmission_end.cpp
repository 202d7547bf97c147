// Outcome, task result word and publication of an ended transmission.
#include "transmission_end.h"

namespace movra {

TransmissionOutcome transmissionOutcome(TxEnd end)
{
    // The three failure ends break out to the common Failed return, which also covers any value
    // outside the listed ones.
    switch (end) {
    case TxEnd::PlayedOut:
        return TransmissionOutcome::Sent;
    case TxEnd::Stopped:
        return TransmissionOutcome::Aborted;
    case TxEnd::BuildFailed:
    case TxEnd::AudioUnavailable:
    case TxEnd::PttLinkLost:
        break;
    }
    return TransmissionOutcome::Failed;
}

QString txTaskResultWord(TxEnd end)
{
    // Played out gives an empty word, meaning no error. AudioUnavailable and any unlisted value
    // reach the final "audio_unavailable".
    switch (end) {
    case TxEnd::PlayedOut:
        return QString();
    case TxEnd::Stopped:
        return QStringLiteral("aborted");
    case TxEnd::BuildFailed:
        return QStringLiteral("tx_build_failed");
    case TxEnd::PttLinkLost:
        return QStringLiteral("ptt_link_lost");
    case TxEnd::AudioUnavailable:
        break;
    }
    return QStringLiteral("audio_unavailable");
}

bool publishesSentMessage(TxEnd end)
{
    // A stopped transmission is not published as sent, even if part of it went on the air.
    return end == TxEnd::PlayedOut;
}

} // namespace movra
