// The decisions of an outbox transmission.
#include "outbox_override.h"

#include "transmit_status_texts.h"

#include <algorithm>

namespace movra {

bool outboxOverridesTxMode(const OutboxMessage& message)
{
    // A negative value means "not named"; 0 counts as named and is applied as code 0.
    return message.speed >= 0 || message.band >= 0 || message.fec >= 0;
}

TxModeBytes outboxTxMode(const OutboxMessage& message, const TxModeBytes& current)
{
    // For example, with a current FEC of 2, speed 3 and band 1, a message with speed 5 and the
    // rest at -1 yields FEC 2, speed 5, band 1.
    TxModeBytes mode = current;
    if (message.fec >= 0)
        mode.fec = uint8_t(message.fec);
    if (message.speed >= 0)
        mode.speed = uint8_t(message.speed);
    if (message.band >= 0)
        mode.band = uint8_t(message.band);
    return mode;
}

bool outboxOverridesRig(const OutboxMessage& message)
{
    // Frequency and power count only when above 0; mode and submode count when they are non-empty.
    return message.freqHz > 0 || !message.mode.isEmpty() || !message.submode.isEmpty()
           || message.powerW > 0;
}

OutboxRigTarget outboxRigTarget(const OutboxMessage& message, qint64 opFreqHz,
                                const QString& opMode, const QString& opSubmode)
{
    OutboxRigTarget target;
    target.freqHz = message.freqHz > 0 ? message.freqHz : opFreqHz;
    target.mode = message.mode.isEmpty() ? opMode : message.mode;
    target.submode = message.submode.isEmpty() ? opSubmode : message.submode;
    return target;
}

bool outboxRigPathUsable(const QString& pttMode)
{
    // The comparison is exact, so upper-case "CAT" or "TCI" do not count.
    return pttMode == QLatin1String("cat") || pttMode == QLatin1String("tci");
}

OutboxPowerAction outboxPowerAction(int requestedW, bool powerManaged, bool viaCat,
                                    bool catPowerPossible)
{
    // The order of checks matters: when power management is on, the power is applied on either
    // path. The Icom warning appears only on the CAT path without power control; every other case
    // gets "not managed".
    if (requestedW <= 0)
        return OutboxPowerAction::None;
    if (powerManaged)
        return OutboxPowerAction::Apply;
    if (viaCat && !catPowerPossible)
        return OutboxPowerAction::IcomUnsupported;
    return OutboxPowerAction::NotManaged;
}

int outboxPowerW(int requestedW, int limitW)
{
    // For example, a request of 100 W with a limit of 50 W gives 50 W; with a limit of 0 the
    // request stays 100 W.
    return limitW > 0 ? std::min(requestedW, limitW) : requestedW;
}

OutboxText prepareOutboxText(const QString& text, int textFormat)
{
    OutboxText out;
    const QString sanitized = sanitizeTxText(text);
    // The automatic format always succeeds; prepareTxText chooses the format.
    if (textFormat < 0) {
        out.ok = true;
        out.prepared = prepareTxText(sanitized);
        return out;
    }
    if (textFormat == TxTextUtf8) {
        // UTF-8 keeps the text's case; only its length decides.
        out.ok = textFitsFormat(sanitized, TxTextUtf8);
        out.prepared = {sanitized, TxTextUtf8};
        if (!out.ok)
            out.refusal = TxStatusText::kUtf8TooLong;
        return out;
    }
    // The packed formats are given the upper-cased text. Any format code above TxTextMixed7 is
    // refused as not encodable.
    const QString upper = sanitized.toUpper();
    const uint8_t format = uint8_t(textFormat);
    out.ok = format <= TxTextMixed7 && textFitsFormat(upper, format);
    out.prepared = {upper, format};
    if (!out.ok)
        out.refusal = TxStatusText::kNotEncodable;
    return out;
}

OutboxSendResult outboxSendResult(bool textRejected, bool transmitted)
{
    // A rejection wins even when something was transmitted.
    if (textRejected)
        return OutboxSendResult::Rejected;
    return transmitted ? OutboxSendResult::Accepted : OutboxSendResult::TryLater;
}

} // namespace movra
