/* Building blocks of the modem, in the order of the transmit pipeline: protocol text forms,
 * modes and their negotiation, the byte frame and its metadata, error control, the tone plan
 * and tone signals, and the squelch records. Included by movra_modem.h, whose result codes
 * and sizes it uses. Plain C linkage. */
#ifndef MOVRA_MODEM_BLOCKS_H
#define MOVRA_MODEM_BLOCKS_H

#include "movra_modem.h"

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Text codec ---- */

/* Text formats of the message header. */
enum {
    MOVRA_MODEM_TEXT_UTF8 = 0,
    MOVRA_MODEM_TEXT_CYRILLIC6 = 1,
    MOVRA_MODEM_TEXT_LATIN6 = 2,
    MOVRA_MODEM_TEXT_MIXED7 = 3
};

/* Most characters of a packed text: 4092 bits in 6-bit formats, 4095 in the 7-bit one. */
#define MOVRA_MODEM_TEXT_MAX_CHARS_6BIT 682
#define MOVRA_MODEM_TEXT_MAX_CHARS_7BIT 585

/* Packs UTF-8 text into a text format (UTF-8 itself is copied): MOVRA_MODEM_OK with the packed
 * length in out_len, MOVRA_MODEM_ENOTALLOWED for a character the format cannot carry,
 * MOVRA_MODEM_ENOROOM when cap is too small, MOVRA_MODEM_EARG. */
int movra_modem_text_encode(int format, const char *text, uint8_t *out, size_t cap,
                            size_t *out_len);
/* Unpacks a packed text into terminated UTF-8 (trailing spaces dropped, malformed UTF-8 cut at
 * the first bad sequence): the bytes written without the terminator, or MOVRA_MODEM_EARG. */
int movra_modem_text_decode(int format, const uint8_t *packed, size_t packed_len, char *out,
                            size_t cap);
/* Bits per character of a packed format (6 or 7); 0 for UTF-8 or an unknown format. */
int movra_modem_text_bits_per_char(int format);

/* ---- Protocol text forms ---- */

/* Longest callsign or pattern in characters. */
#define MOVRA_MODEM_CALLSIGN_MAX_CHARS 32
/* Room for a command's payload, with its terminator. */
#define MOVRA_MODEM_COMMAND_PAYLOAD_MAX 512
/* Room for the text of a query, with its terminator. */
#define MOVRA_MODEM_QUERY_TEXT_MAX 128
/* Longest time parameter in seconds ("T=3600"). */
#define MOVRA_MODEM_TIME_PARAM_MAX 3600

/* Command kinds and their letters. */
enum {
    MOVRA_MODEM_CMD_QUERY = 1,     /* "?" */
    MOVRA_MODEM_CMD_LIST = 2,      /* "H" */
    MOVRA_MODEM_CMD_FILE = 3,      /* "+" */
    MOVRA_MODEM_CMD_ENABLE = 4,    /* "*" */
    MOVRA_MODEM_CMD_VERSION = 5,   /* "V" */
    MOVRA_MODEM_CMD_MODE = 6,      /* "B" */
    MOVRA_MODEM_CMD_REPORT = 7,    /* "R" */
    MOVRA_MODEM_CMD_WAIT = 8,      /* "W" */
    MOVRA_MODEM_CMD_END = 9,       /* "Q" */
    MOVRA_MODEM_CMD_EXTENSION = 10 /* "X" */
};

/* A parsed command line: its kind and the payload after the letter. */
typedef struct movra_modem_command_t {
    int32_t kind; /* 1..10; 0 when parsing failed before the letter was known */
    char payload[MOVRA_MODEM_COMMAND_PAYLOAD_MAX];
    size_t len;
} movra_modem_command_t;

/* Query parameters: what is asked for and how to answer. */
typedef struct movra_modem_query_t {
    char text[MOVRA_MODEM_QUERY_TEXT_MAX]; /* "SNR" when nothing else is asked */
    size_t len;
    uint32_t wait_ms; /* answer window, default 600000 */
    uint32_t count;   /* answers wanted, default 3 */
    uint8_t policy;   /* signature policy: 0 none, 1 mandatory, 2 wanted, 3 discouraged */
    uint8_t reply;    /* 1 when the sender asks for a session */
} movra_modem_query_t;

/* A signal report. */
typedef struct movra_modem_report_t {
    int32_t has_snr;
    double snr_db;
    int32_t has_ser;
    double ser; /* 0..1 */
} movra_modem_report_t;

/* 1 when the callsign matches the pattern ("*" any run of characters, "#" one letter or digit,
 * "$" one digit), else 0. */
int movra_modem_callsign_match(const char *pattern, const char *callsign);

/* 1 when a frame can carry the text as an address of the kind (MOVRA_MODEM_ADDR_*), else 0. */
int movra_modem_address_valid(const char *text, uint8_t kind);

/* Parses "L" or "L payload" (L a command letter): MOVRA_MODEM_OK, MOVRA_MODEM_EDATA for no
 * command letter, MOVRA_MODEM_ENOTALLOWED for a payload too long, MOVRA_MODEM_EARG. */
int movra_modem_command_parse(const char *line, movra_modem_command_t *out);
/* movra_modem_command_parse for a message's text; MOVRA_MODEM_EARG unless the class is 2. */
int movra_modem_command_parse_message(uint8_t msg_class, const char *line,
                                      movra_modem_command_t *out);
/* Formats the letter of kind, a space and the payload (the letter alone for an empty one):
 * MOVRA_MODEM_OK, MOVRA_MODEM_ENOROOM when it does not fit with its terminator, MOVRA_MODEM_EARG. */
int movra_modem_command_format(int kind, const char *payload, char *out, size_t cap,
                               size_t *out_len);

/* Reads the last "T=seconds" word of a text: MOVRA_MODEM_OK, MOVRA_MODEM_EDATA when there is
 * none, MOVRA_MODEM_ENOTALLOWED above MOVRA_MODEM_TIME_PARAM_MAX. */
int movra_modem_time_param_parse(const char *text, uint32_t *seconds);
/* Formats "T=seconds": MOVRA_MODEM_OK, MOVRA_MODEM_ENOTALLOWED above the maximum,
 * MOVRA_MODEM_ENOROOM when it does not fit with its terminator. */
int movra_modem_time_param_format(uint32_t seconds, char *out, size_t cap, size_t *out_len);
/* Parses a query's text ("? QTH W=60 N=2"): the words asked for and the answer parameters,
 * defaults where absent. MOVRA_MODEM_OK or a negative result code for a bad parameter. */
int movra_modem_query_parse(const char *text, movra_modem_query_t *out);

/* Formats a report as "SNR=x.x;SER=x.xxxx" (absent values left out), locale-free. */
int movra_modem_report_format(const movra_modem_report_t *report, char *out, size_t cap,
                              size_t *out_len);
/* Parses a report, with or without its "R" or "?" prefix; values out of range are left out.
 * MOVRA_MODEM_EDATA for a text that is no key=value list. */
int movra_modem_report_parse(const char *text, movra_modem_report_t *out);

/* Reply timing derived from a message id and a callsign, the same at every station: a delay,
 * a yes/no chance of percent %, and an offset inside a window less a reserve. */
uint32_t movra_modem_reply_delay_ms(const uint8_t *id, const char *callsign, uint8_t salt);
int movra_modem_reply_chance(const uint8_t *id, const char *callsign, uint8_t salt,
                             uint8_t percent);
uint32_t movra_modem_reply_offset_ms(const uint8_t *id, const char *callsign, uint32_t window_ms,
                                     uint32_t reserve_ms);
/* CRC-8 of a text's bytes (0 for null). */
uint8_t movra_modem_crc8_string(const char *text);

/* ---- Modes, recommendation and negotiation ---- */

/* A transmission mode with its encryption policy (0 N none, 1 M mandatory, 2 W wanted,
 * 3 D discouraged); the air header carries only the first four bytes. */
typedef struct movra_modem_mode_t {
    uint8_t version;
    uint8_t fec;
    uint8_t speed;
    uint8_t band;
    uint8_t policy;
} movra_modem_mode_t;

/* Recommendation flag: robust choice (6 dB margin and LDPC_1_4). */
#define MOVRA_MODEM_RECOMMEND_ROBUST 2u

/* Parses "S=ms B=Hz F=name E=letter" (words in any order; null text: the default mode). */
int movra_modem_mode_parse(const char *text, movra_modem_mode_t *out);
/* Formats "S=%u B=%u F=%s E=%c"; MOVRA_MODEM_ENOROOM when it does not fit with its terminator. */
int movra_modem_mode_format(const movra_modem_mode_t *mode, char *out, size_t capacity,
                            size_t *out_len);
/* The fastest mode whose speed threshold the SNR less the margin (3 dB when not positive)
 * reaches; returns out (null for a null out). */
movra_modem_mode_t *movra_modem_recommend_mode(movra_modem_mode_t *out, double snr_db,
                                               double margin_db, unsigned flags);
/* movra_modem_recommend_mode that turns robust when a quarter or more of the symbols erred. */
movra_modem_mode_t *movra_modem_recommend_mode_from_errors(movra_modem_mode_t *out,
                                                           double snr_db, uint32_t errors,
                                                           uint32_t total, unsigned flags);
/* Copies a valid mode, or writes the default mode; valid_out tells which. */
int movra_modem_mode_copy_if_valid(const movra_modem_mode_t *mode, movra_modem_mode_t *out,
                                   int *valid_out);

/* A mode negotiation between two stations. */
typedef struct movra_modem_negotiation_t {
    int32_t state; /* 0 idle, 1 proposal outstanding, 2 agreed */
    int32_t awaiting;
    movra_modem_mode_t active;
    movra_modem_mode_t pending;
    movra_modem_mode_t proposed;
} movra_modem_negotiation_t;

/* Idle, every mode the default one. */
void movra_modem_negotiation_init(movra_modem_negotiation_t *neg);
/* Our proposal: MOVRA_MODEM_EDATA while another is outstanding. */
int movra_modem_negotiation_propose(movra_modem_negotiation_t *neg,
                                    const movra_modem_mode_t *mode);
/* Our answer to the peer's proposal: acceptance agrees on the mode, refusal returns to idle. */
int movra_modem_negotiation_answer(movra_modem_negotiation_t *neg,
                                   const movra_modem_mode_t *mode, int accept);
/* The peer's answer to our proposal: MOVRA_MODEM_EDATA when none is outstanding. */
int movra_modem_negotiation_confirm(movra_modem_negotiation_t *neg,
                                    const movra_modem_mode_t *mode, int accept);
/* The active and the pending mode as one value: version | fec << 8 | speed << 16 | band << 24. */
void movra_modem_negotiation_active_mode(const movra_modem_negotiation_t *neg, uint32_t *out);
void movra_modem_negotiation_pending_mode(const movra_modem_negotiation_t *neg, uint32_t *out);

/* ---- Byte frame: route header and message ---- */

#define MOVRA_MODEM_ROUTE_PATH_MAX 16
/* Longest sum of the path entries' lengths in bytes. */
#define MOVRA_MODEM_ROUTE_PATH_BYTES_MAX 128
#define MOVRA_MODEM_ROUTE_HOP_LIMIT_DEFAULT 8

/* Addressing kinds of a destination or recipient. */
enum {
    MOVRA_MODEM_ADDR_CALLSIGN = 0,
    MOVRA_MODEM_ADDR_PATTERN = 1,
    MOVRA_MODEM_ADDR_BROADCAST = 2
};

/* Route header: message id, hop bookkeeping, relaying path, transmitter and destination. */
typedef struct movra_modem_route_t {
    uint8_t version; /* 1 */
    uint8_t reserved;
    uint8_t id[8];
    uint8_t hop_count;
    uint8_t hop_limit;
    uint8_t relay; /* 0 forbids forwarding, 1..2 allow it */
    uint8_t reserved2;
    uint8_t dest_kind;
    char path[MOVRA_MODEM_ROUTE_PATH_MAX][MOVRA_MODEM_CALLSIGN_MAX + 1]; /* oldest first */
    uint8_t path_count;
    char transmitter[MOVRA_MODEM_CALLSIGN_MAX + 1];
    char destination[MOVRA_MODEM_CALLSIGN_MAX + 1];
    uint64_t message_len; /* length of the message after the route header; not transmitted */
} movra_modem_route_t;

/* Message: class, reply flag, text format, addresses, binary payload and packed text.
 * After unpacking, binary and text point into the caller's frame buffer. */
typedef struct movra_modem_message_t {
    uint8_t version;     /* 1 */
    uint8_t msg_class;   /* 0 text, 1 binary, 2 command, 3 service */
    uint8_t dlg;         /* 0 none, 1 query, 2 acknowledgement, 3 negative acknowledgement */
    uint8_t text_format; /* 0..3 */
    uint8_t reserved_a;  /* header fields a transmitter leaves at 0 */
    uint8_t spare;
    uint8_t flags;
    uint8_t reserved_b;
    uint8_t reserved_c;
    uint8_t reserved_d;
    uint8_t reserved_e;
    uint8_t to_kind;
    char from[MOVRA_MODEM_CALLSIGN_MAX + 1];
    char to[MOVRA_MODEM_CALLSIGN_MAX + 1]; /* callsign, pattern, or "" or "*" for broadcast */
    const uint8_t *binary;
    size_t binary_len; /* <= 256 */
    const uint8_t *text;
    size_t text_len; /* <= 512, packed */
} movra_modem_message_t;

/* A new route from the transmitter to the destination: no hops, relaying allowed, the default
 * hop limit. MOVRA_MODEM_ENOTALLOWED for a callsign too long. */
int movra_modem_route_init(const char *destination, const char *transmitter, const uint8_t *id,
                           movra_modem_route_t *out);
/* 1 when the station may forward the frame: relaying allowed, hops left, not yet on the path. */
int movra_modem_route_can_forward(const movra_modem_route_t *route, const char *callsign);
/* The route after the station forwards it (out may be in): path, transmitter and hop count.
 * MOVRA_MODEM_ENOTALLOWED when the path or hop count is full or the callsign too long. */
int movra_modem_route_add_hop(const movra_modem_route_t *in, const char *callsign,
                              movra_modem_route_t *out);

/* ---- Metadata items ---- */

/* Tag 1 counts seconds from 2026-09-14 21:00:00 UTC; a clock before it leaves the item out. */
#define MOVRA_MODEM_META_EPOCH_UNIX 1789419600LL
/* Longest varint of a 64-bit value. */
#define MOVRA_MODEM_VARINT_MAX_BYTES 10
/* Longest service address or origin (tags 17 and 18). */
#define MOVRA_MODEM_SERVICE_FIELD_MAX 128

/* Service fields (tags 16 to 18). After reading, address and origin point into the block. */
typedef struct movra_modem_service_t {
    uint8_t id;             /* 1..255 */
    const uint8_t *address; /* null when absent */
    size_t address_len;     /* 0..128 */
    const uint8_t *origin;  /* null when absent */
    size_t origin_len;      /* 0..128 */
} movra_modem_service_t;

/* Called once per item, in block order. */
typedef void (*movra_modem_tlv_cb)(uint8_t tag, const uint8_t *value, size_t value_len,
                                   void *user);

/* Writes value as an unsigned LEB128 varint (out holds MOVRA_MODEM_VARINT_MAX_BYTES); returns
 * its length. */
size_t movra_modem_write_varint(uint64_t value, uint8_t *out);
/* Reads one shortest-form varint: MOVRA_MODEM_OK, or MOVRA_MODEM_EDATA for a truncated,
 * padded or too large one. value and consumed may be null. */
int movra_modem_read_varint(const uint8_t *data, size_t len, uint64_t *value, size_t *consumed);

/* Appends one item (tag, varint length, value) at *used: MOVRA_MODEM_ENOROOM past cap. */
int movra_modem_tlv_append(uint8_t *buf, size_t *used, size_t cap, uint8_t tag,
                           const uint8_t *value, size_t value_len);
/* Finds the first item of tag: MOVRA_MODEM_EDATA when absent or the block is malformed
 * before it. value and value_len may be null. */
int movra_modem_tlv_find(const uint8_t *block, size_t len, uint8_t tag, const uint8_t **value,
                         size_t *value_len);
/* Calls cb for each item; MOVRA_MODEM_EDATA at the first malformed one. */
int movra_modem_tlv_foreach(const uint8_t *block, size_t len, movra_modem_tlv_cb cb, void *user);

/* One writer per tag; each appends its item as movra_modem_tlv_append does and refuses values
 * the tag does not allow (MOVRA_MODEM_ENOTALLOWED, MOVRA_MODEM_EARG):
 * time (1, seconds since MOVRA_MODEM_META_EPOCH_UNIX), range (2, band code), frequency
 * (3, in 0.1 Hz), mode (4), power (5, mW), PTT method (6), coordinates (10, micro-degrees),
 * altitude (11, dm), tag-12 bytes, reference id (13), tag-14 bytes, id pair (15, 8 and 9),
 * service (16 to 18) and the tag-19 text. */
int movra_modem_tlv_put_time(uint8_t *buf, size_t *used, size_t cap, uint64_t seconds);
int movra_modem_tlv_put_range(uint8_t *buf, size_t *used, size_t cap, uint8_t band_code);
int movra_modem_tlv_put_freq(uint8_t *buf, size_t *used, size_t cap, uint64_t decihertz);
int movra_modem_tlv_put_mode(uint8_t *buf, size_t *used, size_t cap, uint8_t modulation,
                             uint8_t submode);
int movra_modem_tlv_put_power(uint8_t *buf, size_t *used, size_t cap, uint64_t milliwatts);
int movra_modem_tlv_put_ptt(uint8_t *buf, size_t *used, size_t cap, uint8_t method);
int movra_modem_tlv_put_coord(uint8_t *buf, size_t *used, size_t cap, int32_t lat_micro,
                              int32_t lon_micro);
int movra_modem_tlv_put_alt(uint8_t *buf, size_t *used, size_t cap, int32_t decimetres);
int movra_modem_tlv_put_bytes12(uint8_t *buf, size_t *used, size_t cap, const uint8_t *bytes,
                                size_t count);
int movra_modem_tlv_put_ref_id(uint8_t *buf, size_t *used, size_t cap, const uint8_t *id);
int movra_modem_tlv_put_bytes14(uint8_t *buf, size_t *used, size_t cap, const uint8_t *bytes,
                                size_t count);
int movra_modem_tlv_put_id_pair(uint8_t *buf, size_t *used, size_t cap, const uint8_t *id,
                                uint64_t first, uint64_t second);
int movra_modem_tlv_put_service(uint8_t *buf, size_t *used, size_t cap,
                                const movra_modem_service_t *service);
int movra_modem_tlv_put_string19(uint8_t *buf, size_t *used, size_t cap, const char *text);

/* One reader per tag, the counterpart of each writer: MOVRA_MODEM_OK, MOVRA_MODEM_EDATA when
 * the item is absent or malformed, MOVRA_MODEM_ENOTALLOWED for a value the tag does not allow.
 * Byte values point into the block. */
int movra_modem_tlv_get_time(const uint8_t *block, size_t len, uint64_t *seconds);
int movra_modem_tlv_get_range(const uint8_t *block, size_t len, uint8_t *band_code);
int movra_modem_tlv_get_freq(const uint8_t *block, size_t len, uint64_t *decihertz);
int movra_modem_tlv_get_mode(const uint8_t *block, size_t len, uint8_t *modulation,
                             uint8_t *submode);
int movra_modem_tlv_get_power(const uint8_t *block, size_t len, uint64_t *milliwatts);
int movra_modem_tlv_get_ptt(const uint8_t *block, size_t len, uint8_t *method);
int movra_modem_tlv_get_coord(const uint8_t *block, size_t len, int32_t *lat_micro,
                              int32_t *lon_micro);
int movra_modem_tlv_get_alt(const uint8_t *block, size_t len, int32_t *decimetres);
int movra_modem_tlv_get_bytes12(const uint8_t *block, size_t len, const uint8_t **value,
                                size_t *value_len);
int movra_modem_tlv_get_ref_id(const uint8_t *block, size_t len, uint8_t *id);
int movra_modem_tlv_get_bytes14(const uint8_t *block, size_t len, const uint8_t **value,
                                size_t *value_len);
int movra_modem_tlv_get_string19(const uint8_t *block, size_t len, char *text, size_t cap);
int movra_modem_tlv_get_service(const uint8_t *block, size_t len, movra_modem_service_t *service);

/* ---- Error control ---- */

/* FEC kinds of a mode. */
typedef enum movra_modem_fec_kind {
    MOVRA_MODEM_FEC_RAW = 0,
    MOVRA_MODEM_FEC_RS_4_2 = 1,
    MOVRA_MODEM_FEC_CONV_1_2 = 2,
    MOVRA_MODEM_FEC_CONV_K9_1_2 = 3,
    MOVRA_MODEM_FEC_LDPC_1_2 = 4,
    MOVRA_MODEM_FEC_LDPC_1_3 = 5,
    MOVRA_MODEM_FEC_LDPC_1_4 = 6
} movra_modem_fec_kind;

/* Payload symbols (pilots not counted) of a frame of frame_len bytes in the mode
 * {version, fec, speed, band}; 0 for an unknown band or FEC kind. */
size_t movra_modem_payload_symbols(size_t frame_len, const uint8_t *mode);

/* Field product and inverse in GF(2^m), m = 4..6; 0 for another m or an operand not below 2^m. */
unsigned movra_modem_gf_mul(unsigned m, unsigned a, unsigned b);
unsigned movra_modem_gf_inv(unsigned m, unsigned a);

/* Rate-1/2 LDPC: n information bits (0/1 bytes, n <= 8464) give n parity bits. */
int movra_modem_ldpc_encode_half(const uint8_t *bits, size_t n, uint8_t *parity);
/* Takes 2n soft bits (positive means 1) and returns the n information bits;
 * MOVRA_MODEM_ECORRECT when it cannot. */
int movra_modem_ldpc_decode_half(const int8_t *soft, size_t n, uint8_t *bits);

/* 2n nibbles, high nibble of each byte first; returns 2n. */
size_t movra_modem_bytes_to_nibbles(const uint8_t *bytes, size_t n, uint8_t *nibbles);
/* floor(n / 2) bytes back from n nibbles; returns that count. */
size_t movra_modem_nibbles_to_bytes(const uint8_t *nibbles, size_t n, uint8_t *bytes);

/* ---- Air format: tone plan, header and tone signals ---- */

/* Every transmission opens with a preamble chirp of this length, then the air header: this
 * many symbols, always sent at this speed code. */
#define MOVRA_MODEM_PREAMBLE_MS 3000u
#define MOVRA_MODEM_HEADER_SYMBOLS 43u
#define MOVRA_MODEM_HEADER_SPEED 1u

/* Tones of a band (data and marker tones); 0 for an unknown band. */
unsigned movra_modem_band_tone_count(unsigned band);
/* 1 when the operator may choose the band for transmission. */
unsigned movra_modem_band_selectable(unsigned band);
/* Bits carried by one data symbol of the band. */
unsigned movra_modem_band_bits_per_symbol(unsigned band);
/* Distance from the lowest to the highest tone of the band in Hz. */
unsigned movra_modem_band_width_hz(unsigned band);
/* Symbol length of a speed code in ms; 0 for an unknown code. */
unsigned movra_modem_speed_symbol_ms(unsigned speed);
/* Audio frequency of a logical tone of a band; 0 for an unknown band. */
double movra_modem_tone_frequency(unsigned tone, unsigned band);
/* 1 when the logical tone is one of the band's marker tones. */
int movra_modem_is_marker_tone(unsigned tone, unsigned band);
/* The data symbol a Gray-coded tone value stands for. */
unsigned movra_modem_symbol_from_gray(unsigned value, unsigned band);
/* The i-th header sync symbol: 18 for even i, 16 for odd i. */
unsigned movra_modem_sync_symbol(unsigned index);

/* A phase-continuous sine of count samples; *phase (may be null) carries over between calls. */
void movra_modem_synth_tone(float *out, size_t count, double frequency_hz, uint32_t rate,
                            double amplitude, double *phase);
/* movra_modem_synth_tone at a logical tone of a band. */
void movra_modem_synth_band_tone(float *out, size_t count, unsigned tone, unsigned band,
                                 uint32_t rate, double amplitude, double *phase);
/* Goertzel power of every tone of the band over the samples; returns the tone count written. */
unsigned movra_modem_measure_tone_powers(const float *samples, size_t count, uint32_t rate,
                                         unsigned band, double *out);
/* Transmit gains that even out measured per-tone levels, each at most max_boost, scaled to
 * keep the total power; returns the last gain. */
double movra_modem_tone_gains_from_levels(const double *levels_db, size_t count, double max_boost,
                                          double *gains);

/* ---- Squelch, level and carrier detection ---- */

/* Smoothed level in dB (exponential average). */
typedef struct movra_modem_level_avg_t {
    double value;
    int initialised;
} movra_modem_level_avg_t;

/* Squelch on the smoothed tone-ratio level: a tracked noise floor with open and close holds. */
typedef struct movra_modem_squelch_t {
    double floor_db;       /* noise floor in dB of level, never below 2 */
    int floor_known;       /* a floor exists (after warm-up or when set) */
    int calibrated;        /* the floor is frozen by the operator */
    int open;              /* squelch state */
    double open_timer_ms;  /* time spent at or above the open threshold */
    double close_timer_ms; /* time spent below the close threshold */
    double warmup_s;       /* seconds of level seen before the floor exists */
} movra_modem_squelch_t;

/* 1 when the peak-to-average ratio of the tone powers reaches the threshold (6 dB when null). */
int movra_modem_carrier_detect(const double *powers, size_t count, const double *threshold_db);
/* Writes the default carrier threshold in dB. */
void movra_modem_default_carrier_threshold(double *out);
/* Forgets the average: the next level starts it afresh. */
void movra_modem_ema_reset(movra_modem_level_avg_t *average);
/* 1 when a >= b: the comparison the squelch thresholds use. */
int movra_modem_at_least(double a, double b);
/* A squelch with no floor yet, closed. */
void movra_modem_squelch_init(movra_modem_squelch_t *squelch);

#ifdef __cplusplus
}
#endif

#endif /* MOVRA_MODEM_BLOCKS_H */
