// Builders of valid routes and messages shared by the byte-frame tests.
#ifndef MOVRA_TEST_SUPPORT_FRAMES_H
#define MOVRA_TEST_SUPPORT_FRAMES_H

#include "movra_modem.h"

#include <string>

movra_modem_route_t sample_route(const char *transmitter, const char *destination,
                                 uint8_t dest_kind);
movra_modem_message_t sample_message(const char *from, const char *to, uint8_t to_kind);
/* n Cyrillic capitals Ж: 2n bytes. */
std::string cyrillic_callsign(size_t n);

#endif
