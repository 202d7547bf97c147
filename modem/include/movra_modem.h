/* Public interface of the modem core: records, result codes and the movra_modem_* entry points.
 * Plain C linkage so that any caller (the station, tools, tests) can use it without Qt. */
#ifndef MOVRA_MODEM_H
#define MOVRA_MODEM_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Result codes shared by every modem function: 0 success, negative failure. */
enum {
    MOVRA_MODEM_OK = 0,
    MOVRA_MODEM_EARG = -1,        /* bad argument */
    MOVRA_MODEM_ENOTALLOWED = -2, /* value, length or mode not allowed */
    MOVRA_MODEM_ECRC = -3,        /* frame CRC-16 mismatch */
    MOVRA_MODEM_ECORRECT = -4,    /* error correction failed */
    MOVRA_MODEM_EDATA = -5,       /* absent or malformed received data */
    MOVRA_MODEM_ENOROOM = -7,     /* no room / out of memory */
    MOVRA_MODEM_EUNSUPPORTED = -8 /* reserved feature */
};

/* ---- Tone plan, symbol mapping and tone synthesis ---- */
/* Every transmission opens with a preamble chirp of this length, then the air header: this
 * many symbols, always sent at this speed code. */
#define MOVRA_MODEM_PREAMBLE_MS 3000u
#define MOVRA_MODEM_HEADER_SYMBOLS 43u
#define MOVRA_MODEM_HEADER_SPEED 1u
unsigned movra_modem_band_tone_count(unsigned band);
unsigned movra_modem_band_selectable(unsigned band);
unsigned movra_modem_band_bits_per_symbol(unsigned band);
unsigned movra_modem_band_width_hz(unsigned band);
unsigned movra_modem_speed_symbol_ms(unsigned speed);
double movra_modem_tone_frequency(unsigned tone, unsigned band);
int movra_modem_is_marker_tone(unsigned tone, unsigned band);
unsigned movra_modem_symbol_from_gray(unsigned value, unsigned band);
void movra_modem_synth_tone(float *out, size_t count, double frequency_hz, uint32_t rate,
                            double amplitude, double *phase);
void movra_modem_synth_band_tone(float *out, size_t count, unsigned tone, unsigned band,
                                 uint32_t rate, double amplitude, double *phase);
unsigned movra_modem_measure_tone_powers(const float *samples, size_t count, uint32_t rate,
                                         unsigned band, double *out);
double movra_modem_tone_gains_from_levels(const double *levels_db, size_t count, double max_boost,
                                          double *gains);

/* ---- Check sums, Galois fields and Reed-Solomon ---- */
/* Field product and inverse in GF(2^m), m = 4..6; 0 for another m or an operand not below 2^m. */
unsigned movra_modem_gf_mul(unsigned m, unsigned a, unsigned b);
unsigned movra_modem_gf_inv(unsigned m, unsigned a);

/* ---- Soft bits, convolutional codes and LDPC ---- */
/* Rate-1/2 LDPC: n information bits (0/1 bytes, n <= 8464) give n parity bits; the decoder takes
 * 2n soft bits (positive means 1) and returns the n information bits, -4 when it cannot. */
int movra_modem_ldpc_encode_half(const uint8_t *bits, size_t n, uint8_t *parity);
int movra_modem_ldpc_decode_half(const int8_t *soft, size_t n, uint8_t *bits);

/* ---- FEC framing and interleaver ---- */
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

/* ---- Air header, pilots and symbol streams ---- */
/* The i-th header sync symbol: 18 for even i, 16 for odd i. */
unsigned movra_modem_sync_symbol(unsigned index);

/* Called by the blind readers with each candidate payload; non-zero accepts it. */
typedef int (*movra_modem_accept_cb)(const uint8_t *payload, size_t count, const uint8_t *mode,
                                     void *user);

/* Finds the header in a stream of air symbols and returns the pilot-free payload symbols
 * (still interleaved) with 6 soft bits each in soft_out (6 x capacity bytes). Tone powers are
 * one row of stride doubles per air symbol, stride = the band's tone count; without powers the
 * soft bits are +-32 from the symbols. mode may be null (read from the header); mode_out and
 * length_out may be null. 0, or -1, -2, -5, -7. */
int movra_modem_decode_symbols_soft_ex(const uint8_t *symbols, const double *powers,
                                       size_t stride, size_t count, const uint8_t *mode,
                                       uint8_t *payload, size_t capacity, size_t *payload_count,
                                       int8_t *soft_out, uint8_t *mode_out, size_t *length_out);
/* Tries every valid mode in turn (the header's mode nibbles are ignored) until one reads and
 * the callback, if any, accepts it; -5 when none does. */
int movra_modem_decode_symbols_blind(const uint8_t *symbols, size_t count,
                                     movra_modem_accept_cb accept, void *user, uint8_t *payload,
                                     size_t capacity, size_t *payload_count, uint8_t *mode_out);
int movra_modem_decode_symbols_blind_soft(const uint8_t *symbols, const double *powers,
                                          size_t stride, size_t count,
                                          movra_modem_accept_cb accept, void *user,
                                          uint8_t *payload, size_t capacity,
                                          size_t *payload_count, uint8_t *mode_out);

/* 2n nibbles, high nibble of each byte first; and floor(n / 2) bytes back from n nibbles. */
size_t movra_modem_bytes_to_nibbles(const uint8_t *bytes, size_t n, uint8_t *nibbles);
size_t movra_modem_nibbles_to_bytes(const uint8_t *nibbles, size_t n, uint8_t *bytes);

/* ---- Byte frame: route header and message header ---- */

/* Longest callsign field in bytes (the records section below repeats the same value). */
#ifndef MOVRA_MODEM_CALLSIGN_MAX
#define MOVRA_MODEM_CALLSIGN_MAX 64
#endif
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

int movra_modem_route_init(const char *destination, const char *transmitter, const uint8_t *id,
                           movra_modem_route_t *out);
int movra_modem_route_can_forward(const movra_modem_route_t *route, const char *callsign);
int movra_modem_route_add_hop(const movra_modem_route_t *in, const char *callsign,
                              movra_modem_route_t *out);

/* ---- Metadata records ---- */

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

size_t movra_modem_write_varint(uint64_t value, uint8_t *out);
int movra_modem_read_varint(const uint8_t *data, size_t len, uint64_t *value, size_t *consumed);

int movra_modem_tlv_append(uint8_t *buf, size_t *used, size_t cap, uint8_t tag,
                           const uint8_t *value, size_t value_len);
int movra_modem_tlv_find(const uint8_t *block, size_t len, uint8_t tag, const uint8_t **value,
                         size_t *value_len);
int movra_modem_tlv_foreach(const uint8_t *block, size_t len, movra_modem_tlv_cb cb, void *user);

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

int movra_modem_text_encode(int format, const char *text, uint8_t *out, size_t cap,
                            size_t *out_len);
int movra_modem_text_decode(int format, const uint8_t *packed, size_t packed_len, char *out,
                            size_t cap);
int movra_modem_text_bits_per_char(int format);

/* ---- Protocol text forms ---- */

/* Longest callsign or pattern in characters. */
#define MOVRA_MODEM_CALLSIGN_MAX_CHARS 32
#define MOVRA_MODEM_COMMAND_PAYLOAD_MAX 512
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

int movra_modem_callsign_match(const char *pattern, const char *callsign);

int movra_modem_command_parse(const char *line, movra_modem_command_t *out);
int movra_modem_command_parse_message(uint8_t msg_class, const char *line,
                                      movra_modem_command_t *out);
int movra_modem_command_format(int kind, const char *payload, char *out, size_t cap,
                               size_t *out_len);

int movra_modem_time_param_parse(const char *text, uint32_t *seconds);
int movra_modem_time_param_format(uint32_t seconds, char *out, size_t cap, size_t *out_len);
int movra_modem_query_parse(const char *text, movra_modem_query_t *out);

int movra_modem_report_format(const movra_modem_report_t *report, char *out, size_t cap,
                              size_t *out_len);
int movra_modem_report_parse(const char *text, movra_modem_report_t *out);

uint32_t movra_modem_reply_delay_ms(const uint8_t *id, const char *callsign, uint8_t salt);
int movra_modem_reply_chance(const uint8_t *id, const char *callsign, uint8_t salt,
                             uint8_t percent);
uint32_t movra_modem_reply_offset_ms(const uint8_t *id, const char *callsign, uint32_t window_ms,
                                     uint32_t reserve_ms);
uint8_t movra_modem_crc8_string(const char *text);

/* ---- Mode strings, recommendation and negotiation ---- */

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
/* Formats "S=%u B=%u F=%s E=%c"; -7 when it does not fit with its terminator. */
int movra_modem_mode_format(const movra_modem_mode_t *mode, char *out, size_t capacity,
                            size_t *out_len);
movra_modem_mode_t *movra_modem_recommend_mode(movra_modem_mode_t *out, double snr_db,
                                               double margin_db, unsigned flags);
movra_modem_mode_t *movra_modem_recommend_mode_from_errors(movra_modem_mode_t *out,
                                                           double snr_db, uint32_t errors,
                                                           uint32_t total, unsigned flags);
int movra_modem_mode_copy_if_valid(const movra_modem_mode_t *mode, movra_modem_mode_t *out,
                                   int *valid_out);

typedef struct movra_modem_negotiation_t {
    int32_t state; /* 0 idle, 1 proposal outstanding, 2 agreed */
    int32_t awaiting;
    movra_modem_mode_t active;
    movra_modem_mode_t pending;
    movra_modem_mode_t proposed;
} movra_modem_negotiation_t;

void movra_modem_negotiation_init(movra_modem_negotiation_t *neg);
int movra_modem_negotiation_propose(movra_modem_negotiation_t *neg,
                                    const movra_modem_mode_t *mode);
int movra_modem_negotiation_answer(movra_modem_negotiation_t *neg,
                                   const movra_modem_mode_t *mode, int accept);
int movra_modem_negotiation_confirm(movra_modem_negotiation_t *neg,
                                    const movra_modem_mode_t *mode, int accept);
/* The mode bytes as one value: version | fec << 8 | speed << 16 | band << 24. */
void movra_modem_negotiation_active_mode(const movra_modem_negotiation_t *neg, uint32_t *out);
void movra_modem_negotiation_pending_mode(const movra_modem_negotiation_t *neg, uint32_t *out);

/* ---- Records, state and events ---- */

/* Sizes of the frame outputs the receiver fills. The decoded text holds the longest text
 * the formats allow: 682 characters of up to 2 UTF-8 bytes each, plus the terminator. */
#define MOVRA_MODEM_CALLSIGN_MAX 64
#define MOVRA_MODEM_MAX_FRAME_BYTES 1056
#define MOVRA_MODEM_MAX_PACKED_TEXT 512
#define MOVRA_MODEM_MAX_BINARY 256
#define MOVRA_MODEM_TEXT_CAPACITY 1368

/* Event kinds raised by the receiver. */
enum {
    MOVRA_MODEM_EVENT_HEADER = 0,
    MOVRA_MODEM_EVENT_FRAME = 1,
    MOVRA_MODEM_EVENT_FAILED = 2,
    MOVRA_MODEM_EVENT_PREAMBLE = 3,
    MOVRA_MODEM_EVENT_NO_HEADER = 4
};

typedef struct movra_modem_config_t {
    uint8_t fec;          /* FEC kind 0..6 for transmission */
    uint8_t speed;        /* speed code 1..5; 0 is taken as 1 */
    uint8_t band;         /* modem band 0..4 for transmission */
    uint8_t text_format;  /* text format 0..3 for text builds */
    uint32_t sample_rate; /* samples per second; 0 is taken as 12000 */
} movra_modem_config_t;

/* One modem instance; opaque to callers. */
typedef struct movra_modem movra_modem_t;

typedef struct movra_modem_event_t {
    int kind;
    uint8_t mode[4]; /* version, fec, speed, band */
    double snr_db;
    double symbol_error_ratio; /* -1 when it could not be measured */
    double freq_offset_hz;
    uint64_t sample_pos;
    char from[MOVRA_MODEM_CALLSIGN_MAX + 1];
    char to[MOVRA_MODEM_CALLSIGN_MAX + 1];
    char transmitter[MOVRA_MODEM_CALLSIGN_MAX + 1];
    char destination[MOVRA_MODEM_CALLSIGN_MAX + 1];
    uint8_t to_kind;
    uint8_t id[8];
    uint8_t msg_class;
    uint8_t dlg;
    uint8_t text_format;
    const uint8_t *packed_text;
    uint64_t packed_text_len;
    const uint8_t *binary;
    uint64_t binary_len;
    const uint8_t *frame;
    uint64_t frame_len;
    char text[MOVRA_MODEM_TEXT_CAPACITY];
    int weak_tones;
    int data_tones;
} movra_modem_event_t;

typedef struct movra_modem_rx_debug_t {
    int locked;
    int progress;
    int seen;
    int miss;
    int never;
    int strong;
    int pilot_checks;
    double margin_db;
    double gap_ms;
    double gap_budget_ms;
    int acq;
    int rej;
    double open_s;
    uint64_t raw_symbols;
    uint64_t payload_symbols;
    uint64_t expected_symbols;
    uint64_t ring_fill;
    int chirp_scans;
    uint64_t sync_resume_pos;
    uint64_t chirp_scan_pos;
    int search_armed;
} movra_modem_rx_debug_t;

typedef void (*movra_modem_event_cb)(void *user, const movra_modem_event_t *event);
typedef void (*movra_modem_status_cb)(void *user, double snr_db, int squelch_open, double rms,
                                      double margin_db);
typedef void (*movra_modem_progress_cb)(void *user, int percent);

/* Sample rates a state accepts: every speed needs whole samples per symbol at the low end,
 * and the two-minute receive ring stays a sane size at the high end. */
#define MOVRA_MODEM_MIN_SAMPLE_RATE 8000u
#define MOVRA_MODEM_MAX_SAMPLE_RATE 96000u

/* Creates a state from the configuration (null: the defaults); null when the configuration
 * is not usable or memory runs out. */
movra_modem_t *movra_modem_create(const movra_modem_config_t *config);
void movra_modem_destroy(movra_modem_t *modem);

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
void movra_modem_default_carrier_threshold(double *out);
void movra_modem_ema_reset(movra_modem_level_avg_t *average);
int movra_modem_at_least(double a, double b);
void movra_modem_squelch_init(movra_modem_squelch_t *squelch);

/* ---- Symbol-timing tracker ---- */

/* ---- Acquisition ---- */

/* ---- Transmit builder ---- */

/* Largest per-tone transmit gain (+12 dB); larger gains are clamped to it. */
#define MOVRA_MODEM_MAX_TONE_GAIN 4.0

/* Sets the transmit mode: 0, -1 for a null state, -2 when fec > 6, speed is not 1..5 or
 * band > 4 (the old mode is kept). */
int movra_modem_set_tx_mode(movra_modem_t *modem, uint8_t fec, uint8_t speed, uint8_t band);
/* Gain of logical tone i becomes gains[i] for i < count, clamped to 0..MOVRA_MODEM_MAX_TONE_GAIN,
 * and 1.0 for the rest (all 1.0 for a null array). 0, -1 for a null state, -2 when a given
 * gain is not finite (nothing changes). */
int movra_modem_set_tone_gains(movra_modem_t *modem, const double *gains, size_t count);

/* Builds one transmission: a newly allocated float buffer (release it with
 * movra_modem_free_samples) and, when frame_out is given, a copy of the byte frame. */
int movra_modem_build_tx(movra_modem_t *modem, const uint8_t id[8], uint8_t msg_class,
                         uint8_t dlg, uint8_t text_format, uint8_t to_kind, const char *from,
                         const char *to, const uint8_t *binary, size_t binary_len,
                         const char *text, float **samples_out, size_t *count_out,
                         uint8_t *frame_out, size_t frame_capacity, size_t *frame_len_out);
int movra_modem_build_tx_no_frame(movra_modem_t *modem, const uint8_t id[8], uint8_t msg_class,
                                  uint8_t dlg, uint8_t text_format, uint8_t to_kind,
                                  const char *from, const char *to, const uint8_t *binary,
                                  size_t binary_len, const char *text, float **samples_out,
                                  size_t *count_out);
/* A plain text message in the state's text format. */
int movra_modem_build_tx_text(movra_modem_t *modem, const uint8_t id[8], const char *from,
                              const char *to, const char *text, float **samples_out,
                              size_t *count_out);
int movra_modem_free_samples(float *samples);

/* Synthesises an air-symbol stream (chirp, header, payload) into caller memory, without
 * per-tone gains. -2 for an invalid mode or a symbol that is no tone of its band. */
int movra_modem_render_symbols(const uint8_t *symbols, size_t count, const uint8_t mode[4],
                               uint32_t rate, float *out, size_t capacity, size_t *out_count);
int movra_modem_render_symbols_at(const uint8_t *symbols, size_t count, const uint8_t mode[4],
                                  uint32_t rate, double freq_offset_hz, float *out,
                                  size_t capacity, size_t *out_count);

/* ---- Receive interface ---- */

/* Appends the samples to the receive ring and runs the receiver; events arrive through cb
 * before the call returns. Non-finite samples are taken as 0 and magnitudes are limited.
 * 0, or -1 for a null state, null samples with a non-zero count, or a call made from inside
 * one of this state's callbacks. */
int movra_modem_feed_rx(movra_modem_t *modem, const float *samples, size_t count,
                        movra_modem_event_cb cb, void *user);
/* Empties the ring and returns to searching; keeps the squelch, level, noise estimate,
 * callbacks and transmit settings. 0, or -1 for a null state or a call from a callback. */
int movra_modem_reset_rx(movra_modem_t *modem);
void movra_modem_set_status_callback(movra_modem_t *modem, movra_modem_status_cb cb, void *user);
void movra_modem_set_progress_callback(movra_modem_t *modem, movra_modem_progress_cb cb,
                                       void *user);
/* Zero-fills out, then copies the receiver's counters (all zero for a null state). */
void movra_modem_get_rx_debug(const movra_modem_t *modem, movra_modem_rx_debug_t *out);

void movra_modem_set_squelch_trim_db(movra_modem_t *modem, double trim_db);
/* 1 when a floor is known; floor_db is written only then, level_db only once a level was
 * measured, locked receives the calibrated flag. Each pointer may be null. */
int movra_modem_get_squelch_state(const movra_modem_t *modem, double *floor_db, double *level_db,
                                  int *locked);
void movra_modem_set_squelch_floor(movra_modem_t *modem, double floor_db);
void movra_modem_calibrate_squelch(movra_modem_t *modem);
void movra_modem_reset_squelch_calibration(movra_modem_t *modem);

/* Offline: finds a frame anywhere in the buffer, checks its header strictly and demodulates
 * it into air symbols (the 43 header symbols first, pilots included). powers, when given,
 * receives one row of tone_count values per air symbol (header and pilot rows zero; room for
 * capacity rows). 0, -1 for missing buffers or an unusable rate, -5 when no frame is found
 * or its header fails, -7 when capacity < 43 or the header runs past the buffer. */
int movra_modem_decode_buffer(const float *samples, size_t count, uint32_t rate,
                              uint8_t *symbols, size_t capacity, size_t *symbol_count,
                              uint8_t *mode_out, double *powers, unsigned *tone_count,
                              double *freq_offset_out, size_t *start_out);
/* Offline, for a frame whose start, mode and offset are known (clock scale 1.0): the header
 * symbols unchecked, then the payload. 0, -1, -2 for an invalid mode, -7. */
int movra_modem_decode_buffer_at(const float *samples, size_t count, uint32_t rate, size_t start,
                                 const uint8_t *mode, double freq_offset_hz, uint8_t *symbols,
                                 size_t capacity, size_t *symbol_count, double *powers,
                                 unsigned *tone_count);

#ifdef __cplusplus
}
#endif

#endif /* MOVRA_MODEM_H */
