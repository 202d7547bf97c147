/* ModemEvent: one modem receiver event as it travels from the modem thread to the controller.
 * Plain standard-library value type so it can be filled on the modem thread without Qt containers. */
#ifndef MOVRA_STORAGE_MODEM_EVENT_H
#define MOVRA_STORAGE_MODEM_EVENT_H

#include "movra_modem.h"

#include <QMetaType>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct ModemEvent {
    int32_t kind = 0;                     // 0 header, 1 frame, 2 failed, 3 preamble, 4 no header
    std::array<uint8_t, 4> mode{};        // version, FEC code, speed code, band
    double snrDb = 0.0;                   // -999 or below: no measurement
    double ser = 0.0;                     // symbol error ratio 0..1
    double freqOffsetHz = 0.0;
    int32_t weakTones = 0;
    int32_t dataTones = 0;
    std::string from;
    std::string to;
    std::string envFrom;
    std::string envTo;
    uint8_t addrType = 0;                 // 0 callsign, 1 pattern, 2 everybody
    std::array<uint8_t, 8> messageId{};
    uint8_t msgClass = 0;                 // 0 text, 1 binary, 2 command, 3 service
    uint8_t dlg = 0;                      // 0 none, 1 query, 2 ack, 3 nak
    uint8_t textFormat = 0;
    std::vector<uint8_t> packedText;
    std::vector<uint8_t> binary;
    std::vector<uint8_t> frame;
    std::string text;
};

Q_DECLARE_METATYPE(ModemEvent)

/* Copies the modem's event record. Texts stop at their terminator or at the end of their field,
 * and byte blocks are taken only from a non-null pointer, never beyond the record's limits. */
ModemEvent modemEventFromRecord(const movra_modem_event_t &record);

#endif
