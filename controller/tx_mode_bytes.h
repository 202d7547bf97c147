// A transmit mode as the controller keeps it: FEC, speed and band codes.
#pragma once

#include <cstdint>

namespace movra {

// The transmit mode bytes.
struct TxModeBytes {
    uint8_t fec = 0;
    uint8_t speed = 1;
    uint8_t band = 0;
    bool operator==(const TxModeBytes& other) const
    {
        return fec == other.fec && speed == other.speed && band == other.band;
    }
};

} // namespace movra
