// Builders of valid routes, messages and random frames shared by the modem tests.
#include "support_frames.h"

#include <cstring>
#include <random>

// The route is initialised with destination before transmitter, the reverse of this function's
// parameter order, and with a fixed 8-byte id. dest_kind is set after init, so the caller's value
// replaces whatever init stored.
movra_modem_route_t sample_route(const char *transmitter, const char *destination,
                                 uint8_t dest_kind)
{
    const uint8_t id[8] = {0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x80};
    movra_modem_route_t r;
    movra_modem_route_init(destination, transmitter, id, &r);
    r.dest_kind = dest_kind;
    return r;
}

movra_modem_message_t sample_message(const char *from, const char *to, uint8_t to_kind)
{
    movra_modem_message_t m;
    // Zeroing the whole struct first leaves every field not set below at zero.
    std::memset(&m, 0, sizeof m);
    m.version = 1;
    m.to_kind = to_kind;
    // Copying at most size - 1 bytes keeps the last byte zero from the memset, so a longer
    // callsign is cut short but still terminated.
    std::strncpy(m.from, from, sizeof m.from - 1);
    std::strncpy(m.to, to, sizeof m.to - 1);
    return m;
}

std::string cyrillic_callsign(size_t n)
{
    std::string s;
    for (size_t i = 0; i < n; ++i)
        s += "\xD0\x96";
    return s;
}

std::vector<uint8_t> random_frame(size_t n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::vector<uint8_t> frame(n);
    for (auto &b : frame)
        b = (uint8_t)rng();
    return frame;
}
