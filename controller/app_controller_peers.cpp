// The controller's accessors of one correspondent's session: the rig and times of the contact
// and the transmit mode chosen for that correspondent.
#include "app_controller.h"

namespace movra {

// Returns false for an unknown call, leaving all outputs untouched. Each null output pointer is
// skipped.
bool AppController::peerSessionInfo(const QString& call, int* bandId, double* freqMhz, QString* mode,
                                    int* powerW, qint64* startEpoch, qint64* endEpoch) const
{
    const PeerState* p = peers_->findPeer(call);
    if (!p)
        return false;
    if (bandId)
        *bandId = p->rigBandId;
    if (freqMhz)
        *freqMhz = p->rigFreqMhz;
    if (mode)
        *mode = p->rigMode;
    if (powerW)
        *powerW = p->rigPowerW;
    if (startEpoch)
        *startEpoch = p->startEpoch;
    if (endEpoch)
        *endEpoch = p->endEpoch;
    return true;
}

bool AppController::peerTxMode(const QString& call, quint8* fec, quint8* speed, quint8* band) const
{
    const PeerState* p = peers_->findPeer(call);
    // Also false when the peer exists but no transmit mode was ever set for it.
    if (!p || !p->txModeSet)
        return false;
    if (fec)
        *fec = p->txFec;
    if (speed)
        *speed = p->txSpeed;
    if (band)
        *band = p->txBand;
    return true;
}

void AppController::setPeerTxMode(const QString& call, quint8 fec, quint8 speed, quint8 band)
{
    // Stores the mode for the call and makes it the current transmit mode too, so the worker
    // switches to it at once.
    PeerState& p = peers_->peer(call);
    p.txFec = fec;
    p.txSpeed = speed;
    p.txBand = band;
    p.txModeSet = true;
    setTxMode(fec, speed, band);
}

void AppController::changePeerTxMode(const QString& call, quint8 fec, quint8 speed, quint8 band)
{
    setPeerTxMode(call, fec, speed, band);
    // Adds a "mode" session event with empty detail, which setPeerTxMode alone does not.
    emit sessionEvent(call, QStringLiteral("mode"), QString());
}

} // namespace movra
