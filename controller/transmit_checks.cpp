// Sender, recipient and push-to-talk checks of a transmission.
#include "transmit_checks.h"

#include "callsign_rules.h"
#include "transmit_status_texts.h"

namespace movra {

QString resolveTxSender(const QString& from, const QString& ownCallsign)
{
    const QString trimmed = from.trimmed();
    return trimmed.isEmpty() ? ownCallsign : trimmed.toUpper();
}

const char* txAddressRefusal(const QString& sender, const QString& to, const QString& text,
                             uint8_t dlg)
{
    const bool acknowledgement = dlg == 2 || dlg == 3;
    if (sender.isEmpty() || !isValidCallsign(sender) || to.isEmpty()
        || (text.isEmpty() && !acknowledgement))
        return TxStatusText::kNoCallsign;
    return nullptr;
}

const char* txPttRefusal(const PttPathState& state)
{
    if (state.pttTci && !state.tciReady)
        return TxStatusText::kTciNotReady;
    if (state.pttCat && !state.catOpen)
        return TxStatusText::kCatNotConnected;
    if (state.pttCat && state.icomProtocol && state.catPttByCommand && !state.icomHasCatPtt)
        return TxStatusText::kIcomNoCatPtt;
    if (state.pttCat && !state.catCanPtt)
        return TxStatusText::kCatNoPttChannel;
    if (state.voxTones && !state.voxLeadAvailable)
        return TxStatusText::kVoxTonesUnavailable;
    return nullptr;
}

} // namespace movra
