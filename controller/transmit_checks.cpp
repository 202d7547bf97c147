// Sender, recipient and push-to-talk checks of a transmission.
#include "transmit_checks.h"

#include "callsign_rules.h"
#include "transmit_status_texts.h"

#include "movra_modem.h"

namespace movra {

QString resolveTxSender(const QString& from, const QString& ownCallsign)
{
    const QString trimmed = from.trimmed();
    // Example: " ab1cd " becomes "AB1CD". A blank sender gives the own callsign exactly as passed,
    // without upper-casing.
    return trimmed.isEmpty() ? ownCallsign : trimmed.toUpper();
}

QString normalizeTxRecipient(const QString& to)
{
    return to.trimmed().toUpper();
}

bool isValidTxRecipient(const QString& to)
{
    // The frame's own address rule, so that nothing accepted here fails the build later.
    const QByteArray utf8 = to.toUtf8();
    // The empty check runs first. The pattern kind from callsignPatternKind tells the modem which
    // address rule applies, and only a return of 1 counts as valid.
    return !to.isEmpty()
        && movra_modem_address_valid(utf8.constData(), uint8_t(callsignPatternKind(to))) == 1;
}

const char* txAddressRefusal(const QString& sender, const QString& to, const QString& text,
                             uint8_t dlg)
{
    // dlg values 2 and 3 mark acknowledgements, which may go out with empty text.
    const bool acknowledgement = dlg == 2 || dlg == 3;
    // Every address failure returns the same kNoCallsign text, so the refusal does not say which
    // part failed.
    if (sender.isEmpty() || !isValidCallsign(sender) || !isValidTxRecipient(to)
        || (text.isEmpty() && !acknowledgement))
        return TxStatusText::kNoCallsign;
    return nullptr;
}

const char* txPttRefusal(const PttPathState& state)
{
    // The checks run in this order and the first failing one wins. For example, a closed CAT
    // channel reports kCatNotConnected even when the Icom check would also fail.
    if (state.pttTci && !state.tciReady)
        return TxStatusText::kTciNotReady;
    if (state.pttCat && !state.catOpen)
        return TxStatusText::kCatNotConnected;
    // This applies only to Icom with keying by command. An Icom profile that keys another way
    // skips it and reaches the general channel check below.
    if (state.pttCat && state.icomProtocol && state.catPttByCommand && !state.icomHasCatPtt)
        return TxStatusText::kIcomNoCatPtt;
    if (state.pttCat && !state.catCanPtt)
        return TxStatusText::kCatNoPttChannel;
    // The lead-in check matters only when VOX tones go with the audio.
    if (state.voxTones && !state.voxLeadAvailable)
        return TxStatusText::kVoxTonesUnavailable;
    return nullptr;
}

} // namespace movra
