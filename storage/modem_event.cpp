/* Filling a ModemEvent from the modem's event record. */
#include "modem_event.h"

#include <algorithm>
#include <cstring>

namespace {

/* A field without a terminator must not be read past its end. */
template <size_t N>
std::string boundedText(const char (&field)[N])
{
    return std::string(field, strnlen(field, N));
}

/* A block whose length exceeds what the frame format can carry is cut to that limit, so a
 * corrupt length cannot trigger a huge allocation or a read far beyond the modem's buffer. */
std::vector<uint8_t> boundedBytes(const uint8_t *data, uint64_t length, uint64_t limit)
{
    if (data == nullptr || length == 0)
        return {};
    const size_t count = static_cast<size_t>(std::min(length, limit));
    return std::vector<uint8_t>(data, data + count);
}

} // namespace

ModemEvent modemEventFromRecord(const movra_modem_event_t &record)
{
    ModemEvent ev;
    ev.kind = record.kind;
    std::copy(std::begin(record.mode), std::end(record.mode), ev.mode.begin());
    ev.snrDb = record.snr_db;
    ev.ser = record.symbol_error_ratio;
    ev.freqOffsetHz = record.freq_offset_hz;
    ev.weakTones = record.weak_tones;
    ev.dataTones = record.data_tones;
    ev.from = boundedText(record.from);
    ev.to = boundedText(record.to);
    ev.envFrom = boundedText(record.transmitter);
    ev.envTo = boundedText(record.destination);
    ev.addrType = record.to_kind;
    std::copy(std::begin(record.id), std::end(record.id), ev.messageId.begin());
    ev.msgClass = record.msg_class;
    ev.dlg = record.dlg;
    ev.textFormat = record.text_format;
    ev.packedText = boundedBytes(record.packed_text, record.packed_text_len,
                                 MOVRA_MODEM_MAX_PACKED_TEXT);
    ev.binary = boundedBytes(record.binary, record.binary_len, MOVRA_MODEM_MAX_BINARY);
    ev.frame = boundedBytes(record.frame, record.frame_len, MOVRA_MODEM_MAX_FRAME_BYTES);
    ev.text = boundedText(record.text);
    return ev;
}
