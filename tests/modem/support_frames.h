// Builders of valid routes, messages and random frames shared by the modem tests.
#ifndef MOVRA_TEST_SUPPORT_FRAMES_H
#define MOVRA_TEST_SUPPORT_FRAMES_H

#include "movra_modem.h"

#include <string>
#include <vector>

movra_modem_route_t sample_route(const char *transmitter, const char *destination,
                                 uint8_t dest_kind);
movra_modem_message_t sample_message(const char *from, const char *to, uint8_t to_kind);
/* n Cyrillic capitals Ж: 2n bytes. */
std::string cyrillic_callsign(size_t n);
/* n pseudo-random bytes, the same for the same seed. */
std::vector<uint8_t> random_frame(size_t n, unsigned seed);

#endif
