// Comparison of transmit requests (tests and change detection).
#include "outbox_message.h"

namespace movra {

bool OutboxMessage::operator==(const OutboxMessage &o) const
{
    return to == o.to && text == o.text && textFormat == o.textFormat && speed == o.speed
        && band == o.band && fec == o.fec && freqHz == o.freqHz && mode == o.mode
        && submode == o.submode && powerW == o.powerW;
}

} // namespace movra
