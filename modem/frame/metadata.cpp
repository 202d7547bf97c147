/* One writer and one reader for each metadata tag, on top of the generic item codec. */
#include "frame/metadata.h"

#include "frame/varint.h"

#include <cstring>

namespace movra_modem_internal {

namespace {

// Each value is the one-byte tag written in front of an item's varint length. Writers and readers
// below use the same constant, so changing a number changes the wire format for both.
enum {
    TAG_TIME = 1,
    TAG_RANGE = 2,
    TAG_FREQ = 3,
    TAG_MODE = 4,
    TAG_POWER = 5,
    TAG_PTT = 6,
    TAG_PAIR_FIRST = 8,
    TAG_PAIR_SECOND = 9,
    TAG_COORD = 10,
    TAG_ALT = 11,
    TAG_BYTES12 = 12,
    TAG_REF_ID = 13,
    TAG_BYTES14 = 14,
    TAG_PAIR_ID = 15,
    TAG_SERVICE_ID = 16,
    TAG_SERVICE_ADDRESS = 17,
    TAG_SERVICE_ORIGIN = 18,
    TAG_STRING19 = 19
};

// Fixed size of the reference and pair identifiers; callers pass pointers to at least this many
// bytes.
static const size_t ID_BYTES = 8;

// Encodes value as a varint and stores those bytes as the item's value. For example, seconds 300
// becomes AC 02, so the whole TAG_TIME item is 01 02 AC 02.
int put_varint_item(uint8_t *buf, size_t *used, size_t cap, uint8_t tag, uint64_t value)
{
    uint8_t bytes[MOVRA_MODEM_VARINT_MAX_BYTES];
    const size_t n = movra_modem_write_varint(value, bytes);
    return movra_modem_tlv_append(buf, used, cap, tag, bytes, n);
}

/* A varint item's value is exactly one canonical varint and nothing more. */
int get_varint_item(const uint8_t *block, size_t len, uint8_t tag, uint64_t *out)
{
    const uint8_t *value = nullptr;
    size_t value_len = 0;
    if (movra_modem_tlv_find(block, len, tag, &value, &value_len) != 0)
        return MOVRA_MODEM_EDATA;
    uint64_t v = 0;
    size_t consumed = 0;
    // Only the first item with the tag is read. A value of 05 00 under length 2 decodes 5 after
    // one byte, so consumed differs from value_len and the item is rejected.
    if (movra_modem_read_varint(value, value_len, &v, &consumed) != 0 || consumed != value_len)
        return MOVRA_MODEM_EDATA;
    *out = v;
    return MOVRA_MODEM_OK;
}

/* Finds tag and requires a value of exactly size bytes. */
const uint8_t *find_fixed(const uint8_t *block, size_t len, uint8_t tag, size_t size)
{
    const uint8_t *value = nullptr;
    size_t value_len = 0;
    // Missing, malformed and wrong-size items all give nullptr, so readers report each one as
    // EDATA. The returned pointer aims into block, not into a copy.
    if (movra_modem_tlv_find(block, len, tag, &value, &value_len) != 0 || value_len != size)
        return nullptr;
    return value;
}

int get_opaque(const uint8_t *block, size_t len, uint8_t tag, const uint8_t **value,
               size_t *value_len)
{
    if (!value || !value_len)
        return MOVRA_MODEM_EARG;
    const uint8_t *v = nullptr;
    size_t n = 0;
    if (movra_modem_tlv_find(block, len, tag, &v, &n) != 0)
        return MOVRA_MODEM_EDATA;
    *value = v;
    *value_len = n;
    // A present but empty item still stores its pointer and zero length before EDATA is returned,
    // so callers must test the result rather than the outputs.
    return n == 0 ? MOVRA_MODEM_EDATA : MOVRA_MODEM_OK;
}

int put_opaque(uint8_t *buf, size_t *used, size_t cap, uint8_t tag, const uint8_t *bytes,
               size_t count)
{
    // Refusing empty values keeps writers from producing items that get_opaque would then reject.
    if (!bytes || count == 0)
        return MOVRA_MODEM_EARG;
    return movra_modem_tlv_append(buf, used, cap, tag, bytes, count);
}

/* An optional service text: present only when both pointer and length are set. */
int put_service_text(uint8_t *buf, size_t *used, size_t cap, uint8_t tag, const uint8_t *text,
                     size_t text_len)
{
    // Absence is not an error here: nothing is appended and used stays unchanged.
    if (!text || text_len == 0)
        return MOVRA_MODEM_OK;
    return movra_modem_tlv_append(buf, used, cap, tag, text, text_len);
}

/* Reads an optional service text; absent leaves the record's field empty. */
int get_service_text(const uint8_t *block, size_t len, uint8_t tag, const uint8_t **text,
                     size_t *text_len)
{
    const uint8_t *v = nullptr;
    size_t n = 0;
    // tlv_find fails both when the tag is missing and when the walk meets a malformed item first,
    // so either case leaves the text empty and returns OK.
    if (movra_modem_tlv_find(block, len, tag, &v, &n) != 0)
        return MOVRA_MODEM_OK;
    // This limit matches the writer's check in movra_modem_tlv_put_service.
    if (n > MOVRA_MODEM_SERVICE_FIELD_MAX)
        return MOVRA_MODEM_ENOTALLOWED;
    *text = v;
    *text_len = n;
    return MOVRA_MODEM_OK;
}

} // namespace

bool range_code_valid(uint8_t code)
{
    // Bit 7 set admits 128..255 whatever the low bits are. For example, 29 passes, 30 and 127
    // fail, and 0x80 passes.
    return code < 30 || (code & 0x80) != 0;
}

void write_be32(uint8_t *out, uint32_t value)
{
    // Most significant byte first: 0x01020304 is written as 01 02 03 04.
    out[0] = (uint8_t)(value >> 24);
    out[1] = (uint8_t)(value >> 16);
    out[2] = (uint8_t)(value >> 8);
    out[3] = (uint8_t)value;
}

uint32_t read_be32(const uint8_t *in)
{
    // Inverse of write_be32. Callers cast the result back to int32_t, so FF FF FF FF reads as -1
    // there.
    return ((uint32_t)in[0] << 24) | ((uint32_t)in[1] << 16) | ((uint32_t)in[2] << 8) |
           (uint32_t)in[3];
}

} // namespace movra_modem_internal

using namespace movra_modem_internal;

/* ---- writers ---- */

int movra_modem_tlv_put_time(uint8_t *buf, size_t *used, size_t cap, uint64_t seconds)
{
    // Seconds go out as a varint, so 0..127 take one value byte and 128 needs two.
    return put_varint_item(buf, used, cap, TAG_TIME, seconds);
}

int movra_modem_tlv_put_range(uint8_t *buf, size_t *used, size_t cap, uint8_t band_code)
{
    // Validating before writing means every range item this writer emits passes
    // movra_modem_tlv_get_range.
    if (!range_code_valid(band_code))
        return MOVRA_MODEM_ENOTALLOWED;
    return movra_modem_tlv_append(buf, used, cap, TAG_RANGE, &band_code, 1);
}

int movra_modem_tlv_put_freq(uint8_t *buf, size_t *used, size_t cap, uint64_t decihertz)
{
    return put_varint_item(buf, used, cap, TAG_FREQ, decihertz);
}

int movra_modem_tlv_put_mode(uint8_t *buf, size_t *used, size_t cap, uint8_t modulation,
                             uint8_t submode)
{
    // Modulation comes first, then submode. movra_modem_tlv_get_mode reads the two bytes in the
    // same order and requires exactly two.
    const uint8_t value[2] = {modulation, submode};
    return movra_modem_tlv_append(buf, used, cap, TAG_MODE, value, 2);
}

int movra_modem_tlv_put_power(uint8_t *buf, size_t *used, size_t cap, uint64_t milliwatts)
{
    return put_varint_item(buf, used, cap, TAG_POWER, milliwatts);
}

int movra_modem_tlv_put_ptt(uint8_t *buf, size_t *used, size_t cap, uint8_t method)
{
    // The method byte is written as given; no value range is enforced by this writer or its
    // reader.
    return movra_modem_tlv_append(buf, used, cap, TAG_PTT, &method, 1);
}

int movra_modem_tlv_put_coord(uint8_t *buf, size_t *used, size_t cap, int32_t lat_micro,
                              int32_t lon_micro)
{
    // Latitude fills the first four bytes and longitude the last four, each big-endian in two's
    // complement. For example, a latitude of -1 is stored as FF FF FF FF.
    uint8_t value[8];
    write_be32(value, (uint32_t)lat_micro);
    write_be32(value + 4, (uint32_t)lon_micro);
    return movra_modem_tlv_append(buf, used, cap, TAG_COORD, value, sizeof value);
}

int movra_modem_tlv_put_alt(uint8_t *buf, size_t *used, size_t cap, int32_t decimetres)
{
    // Altitude uses the same four-byte big-endian form as each coordinate half.
    uint8_t value[4];
    write_be32(value, (uint32_t)decimetres);
    return movra_modem_tlv_append(buf, used, cap, TAG_ALT, value, sizeof value);
}

int movra_modem_tlv_put_bytes12(uint8_t *buf, size_t *used, size_t cap, const uint8_t *bytes,
                                size_t count)
{
    // A null pointer or zero count returns EARG before anything is appended.
    return put_opaque(buf, used, cap, TAG_BYTES12, bytes, count);
}

int movra_modem_tlv_put_ref_id(uint8_t *buf, size_t *used, size_t cap, const uint8_t *id)
{
    if (!id)
        return MOVRA_MODEM_EARG;
    // Exactly ID_BYTES are copied from id, so the caller must supply that many bytes.
    return movra_modem_tlv_append(buf, used, cap, TAG_REF_ID, id, ID_BYTES);
}

int movra_modem_tlv_put_bytes14(uint8_t *buf, size_t *used, size_t cap, const uint8_t *bytes,
                                size_t count)
{
    return put_opaque(buf, used, cap, TAG_BYTES14, bytes, count);
}

int movra_modem_tlv_put_id_pair(uint8_t *buf, size_t *used, size_t cap, const uint8_t *id,
                                uint64_t first, uint64_t second)
{
    // The identifier item is written only when id is non-null; the first and second counters
    // follow in that order.
    if (id) {
        const int rc = movra_modem_tlv_append(buf, used, cap, TAG_PAIR_ID, id, ID_BYTES);
        if (rc != 0)
            return rc;
    }
    // A failure here or in the last append returns at once, but items already appended stay in buf
    // with *used advanced past them.
    const int rc = put_varint_item(buf, used, cap, TAG_PAIR_FIRST, first);
    if (rc != 0)
        return rc;
    return put_varint_item(buf, used, cap, TAG_PAIR_SECOND, second);
}

int movra_modem_tlv_put_service(uint8_t *buf, size_t *used, size_t cap,
                                const movra_modem_service_t *service)
{
    if (!buf || !used || !service)
        return MOVRA_MODEM_EARG;
    // Length limits are checked before the pointer/length pairing, so an oversized text returns
    // ENOTALLOWED even when its pointer is null.
    if (service->address_len > MOVRA_MODEM_SERVICE_FIELD_MAX ||
        service->origin_len > MOVRA_MODEM_SERVICE_FIELD_MAX)
        return MOVRA_MODEM_ENOTALLOWED;
    // Each text must have both pointer and length set, or neither. A pointer with length 0, or a
    // length with no pointer, is an argument error.
    if ((service->address == nullptr) != (service->address_len == 0) ||
        (service->origin == nullptr) != (service->origin_len == 0))
        return MOVRA_MODEM_EARG;
    // Identifier 0 is refused here and by movra_modem_tlv_get_service, which also refuses values
    // above 255.
    if (service->id == 0)
        return MOVRA_MODEM_ENOTALLOWED;
    // Each step runs only if the previous one succeeded; on failure, items written earlier remain
    // in buf.
    int rc = put_varint_item(buf, used, cap, TAG_SERVICE_ID, service->id);
    if (rc == 0)
        rc = put_service_text(buf, used, cap, TAG_SERVICE_ADDRESS, service->address,
                              service->address_len);
    if (rc == 0)
        rc = put_service_text(buf, used, cap, TAG_SERVICE_ORIGIN, service->origin,
                              service->origin_len);
    return rc;
}

int movra_modem_tlv_put_string19(uint8_t *buf, size_t *used, size_t cap, const char *text)
{
    if (!text)
        return MOVRA_MODEM_EARG;
    // strlen gives the item length, so the terminating NUL is not stored. An empty string becomes
    // a zero-length item, which movra_modem_tlv_get_string19 accepts.
    return movra_modem_tlv_append(buf, used, cap, TAG_STRING19, (const uint8_t *)text,
                                  std::strlen(text));
}

/* ---- readers ---- */

int movra_modem_tlv_get_time(const uint8_t *block, size_t len, uint64_t *seconds)
{
    if (!seconds)
        return MOVRA_MODEM_EARG;
    return get_varint_item(block, len, TAG_TIME, seconds);
}

int movra_modem_tlv_get_range(const uint8_t *block, size_t len, uint8_t *band_code)
{
    if (!band_code)
        return MOVRA_MODEM_EARG;
    // An item present with the right size but holding a code from 30 to 127 is reported as EDATA,
    // the same as a missing item.
    const uint8_t *value = find_fixed(block, len, TAG_RANGE, 1);
    if (!value || !range_code_valid(value[0]))
        return MOVRA_MODEM_EDATA;
    *band_code = value[0];
    return MOVRA_MODEM_OK;
}

int movra_modem_tlv_get_freq(const uint8_t *block, size_t len, uint64_t *decihertz)
{
    if (!decihertz)
        return MOVRA_MODEM_EARG;
    return get_varint_item(block, len, TAG_FREQ, decihertz);
}

int movra_modem_tlv_get_mode(const uint8_t *block, size_t len, uint8_t *modulation,
                             uint8_t *submode)
{
    if (!modulation || !submode)
        return MOVRA_MODEM_EARG;
    const uint8_t *value = find_fixed(block, len, TAG_MODE, 2);
    if (!value)
        return MOVRA_MODEM_EDATA;
    *modulation = value[0];
    *submode = value[1];
    return MOVRA_MODEM_OK;
}

int movra_modem_tlv_get_power(const uint8_t *block, size_t len, uint64_t *milliwatts)
{
    if (!milliwatts)
        return MOVRA_MODEM_EARG;
    return get_varint_item(block, len, TAG_POWER, milliwatts);
}

int movra_modem_tlv_get_ptt(const uint8_t *block, size_t len, uint8_t *method)
{
    if (!method)
        return MOVRA_MODEM_EARG;
    const uint8_t *value = find_fixed(block, len, TAG_PTT, 1);
    if (!value)
        return MOVRA_MODEM_EDATA;
    *method = value[0];
    return MOVRA_MODEM_OK;
}

int movra_modem_tlv_get_coord(const uint8_t *block, size_t len, int32_t *lat_micro,
                              int32_t *lon_micro)
{
    if (!lat_micro || !lon_micro)
        return MOVRA_MODEM_EARG;
    // Requires exactly eight bytes; both halves are converted back to signed values, undoing
    // movra_modem_tlv_put_coord.
    const uint8_t *value = find_fixed(block, len, TAG_COORD, 8);
    if (!value)
        return MOVRA_MODEM_EDATA;
    *lat_micro = (int32_t)read_be32(value);
    *lon_micro = (int32_t)read_be32(value + 4);
    return MOVRA_MODEM_OK;
}

int movra_modem_tlv_get_alt(const uint8_t *block, size_t len, int32_t *decimetres)
{
    if (!decimetres)
        return MOVRA_MODEM_EARG;
    const uint8_t *value = find_fixed(block, len, TAG_ALT, 4);
    if (!value)
        return MOVRA_MODEM_EDATA;
    *decimetres = (int32_t)read_be32(value);
    return MOVRA_MODEM_OK;
}

int movra_modem_tlv_get_bytes12(const uint8_t *block, size_t len, const uint8_t **value,
                                size_t *value_len)
{
    return get_opaque(block, len, TAG_BYTES12, value, value_len);
}

int movra_modem_tlv_get_ref_id(const uint8_t *block, size_t len, uint8_t *id)
{
    if (!id)
        return MOVRA_MODEM_EARG;
    const uint8_t *value = find_fixed(block, len, TAG_REF_ID, ID_BYTES);
    if (!value)
        return MOVRA_MODEM_EDATA;
    // id receives a copy of ID_BYTES bytes, unlike the opaque readers, which return pointers into
    // block.
    std::memcpy(id, value, ID_BYTES);
    return MOVRA_MODEM_OK;
}

int movra_modem_tlv_get_bytes14(const uint8_t *block, size_t len, const uint8_t **value,
                                size_t *value_len)
{
    return get_opaque(block, len, TAG_BYTES14, value, value_len);
}

int movra_modem_tlv_get_string19(const uint8_t *block, size_t len, char *text, size_t cap)
{
    if (!text || cap == 0)
        return MOVRA_MODEM_EARG;
    const uint8_t *value = nullptr;
    size_t value_len = 0;
    if (movra_modem_tlv_find(block, len, TAG_STRING19, &value, &value_len) != 0)
        return MOVRA_MODEM_EDATA;
    // cap counts the terminator, so cap 8 admits at most 7 bytes of text. cap 0 was rejected above
    // because cap - 1 would wrap.
    if (value_len > cap - 1)
        return MOVRA_MODEM_EDATA;
    if (value_len > 0)
        std::memcpy(text, value, value_len);
    // The terminator is written even for a zero-length item, giving an empty string.
    text[value_len] = '\0';
    return MOVRA_MODEM_OK;
}

int movra_modem_tlv_get_service(const uint8_t *block, size_t len, movra_modem_service_t *service)
{
    if (!service)
        return MOVRA_MODEM_EARG;
    // Zeroing first leaves address and origin null with zero length when their items are absent.
    std::memset(service, 0, sizeof *service);
    uint64_t id = 0;
    if (get_varint_item(block, len, TAG_SERVICE_ID, &id) != 0)
        return MOVRA_MODEM_EDATA;
    // The id must first decode as a varint item, then lie in 1..255 to fit the one-byte field. A
    // value of 256 decodes fine but returns ENOTALLOWED.
    if (id == 0 || id > 255)
        return MOVRA_MODEM_ENOTALLOWED;
    service->id = (uint8_t)id;
    // Address and origin point into block, so block must outlive the returned record.
    int rc = get_service_text(block, len, TAG_SERVICE_ADDRESS, &service->address,
                              &service->address_len);
    if (rc == 0)
        rc = get_service_text(block, len, TAG_SERVICE_ORIGIN, &service->origin,
                              &service->origin_len);
    return rc;
}
