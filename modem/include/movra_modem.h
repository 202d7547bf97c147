/* Public interface of the modem core, in the order a station uses it: result codes, sizes and
 * records, then creating and configuring a modem, transmitting, receiving and decoding
 * offline. The codec building blocks (text forms, modes, byte frame, metadata, error control,
 * tone plan, squelch) follow in movra_modem_blocks.h, which this header includes.
 * Plain C linkage so that any caller (the station, tools, tests) can use it without Qt. */
#ifndef MOVRA_MODEM_H
#define MOVRA_MODEM_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Result codes ---- */

/* Shared by every modem function that returns int: 0 success, negative failure. */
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

/* ---- Sizes ---- */

/* Longest callsign field in bytes, without its terminator. */
#define MOVRA_MODEM_CALLSIGN_MAX 64
/* Longest byte frame (route header and message). */
#define MOVRA_MODEM_MAX_FRAME_BYTES 1056
/* Longest packed text and binary block of a message. */
#define MOVRA_MODEM_MAX_PACKED_TEXT 512
#define MOVRA_MODEM_MAX_BINARY 256
/* The decoded text of a frame event holds the longest text the formats allow: 682 characters
 * of up to 2 UTF-8 bytes each, plus the terminator. */
#define MOVRA_MODEM_TEXT_CAPACITY 1368

/* Sample rates a state accepts: every speed needs whole samples per symbol at the low end,
 * and the two-minute receive ring stays a sane size at the high end. */
#define MOVRA_MODEM_MIN_SAMPLE_RATE 8000u
#define MOVRA_MODEM_MAX_SAMPLE_RATE 96000u

/* Largest per-tone transmit gain (+12 dB); larger gains are clamped to it. */
#define MOVRA_MODEM_MAX_TONE_GAIN 4.0

/* ---- Records ---- */

/* Settings of a new modem state. */
typedef struct movra_modem_config_t {
    uint8_t fec;          /* FEC kind 0..6 for transmission */
    uint8_t speed;        /* speed code 1..5; 0 is taken as 1 */
    uint8_t band;         /* modem band 0..4 for transmission */
    uint8_t text_format;  /* text format 0..3 for text builds */
    uint32_t sample_rate; /* samples per second; 0 is taken as 12000 */
} movra_modem_config_t;

/* One modem instance; opaque to callers. */
typedef struct movra_modem movra_modem_t;

/* Event kinds raised by the receiver. */
enum {
    MOVRA_MODEM_EVENT_HEADER = 0,   /* an air header was accepted; its payload follows */
    MOVRA_MODEM_EVENT_FRAME = 1,    /* a frame was decoded */
    MOVRA_MODEM_EVENT_FAILED = 2,   /* a frame whose header was accepted could not be decoded */
    MOVRA_MODEM_EVENT_PREAMBLE = 3, /* a preamble chirp was heard */
    MOVRA_MODEM_EVENT_NO_HEADER = 4 /* a signal was heard, but no header followed */
};

/* One receiver event. For a frame event every field is filled and the pointers point into the
 * state, valid until the callback returns; the other kinds fill kind, mode (when known),
 * freq_offset_hz and sample_pos. */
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

/* The receiver's counters, for diagnostics and the benchmark. */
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

/* Receives every event of a receive call, before the call returns. */
typedef void (*movra_modem_event_cb)(void *user, const movra_modem_event_t *event);
/* Receives the status at the end of every receive call: SNR, squelch, level and margin. */
typedef void (*movra_modem_status_cb)(void *user, double snr_db, int squelch_open, double rms,
                                      double margin_db);
/* Receives the progress of the frame being received, in percent. */
typedef void (*movra_modem_progress_cb)(void *user, int percent);

/* ---- Create and configure ---- */

/* Creates a state from the configuration (null: the defaults); null when the configuration
 * is not usable or memory runs out. */
movra_modem_t *movra_modem_create(const movra_modem_config_t *config);
/* Releases a state; null is ignored, and so is a call from one of its own callbacks. */
void movra_modem_destroy(movra_modem_t *modem);

/* Sets the transmit mode: MOVRA_MODEM_OK, MOVRA_MODEM_EARG for a null state,
 * MOVRA_MODEM_ENOTALLOWED when fec > 6, speed is not 1..5 or band > 4 (the old mode is kept). */
int movra_modem_set_tx_mode(movra_modem_t *modem, uint8_t fec, uint8_t speed, uint8_t band);
/* Gain of logical tone i becomes gains[i] for i < count, clamped to 0..MOVRA_MODEM_MAX_TONE_GAIN,
 * and 1.0 for the rest (all 1.0 for a null array). MOVRA_MODEM_OK, MOVRA_MODEM_EARG for a null
 * state, MOVRA_MODEM_ENOTALLOWED when a given gain is not finite (nothing changes). */
int movra_modem_set_tone_gains(movra_modem_t *modem, const double *gains, size_t count);

/* Status and progress callbacks, kept across receive calls (null cb: none). */
void movra_modem_set_status_callback(movra_modem_t *modem, movra_modem_status_cb cb, void *user);
void movra_modem_set_progress_callback(movra_modem_t *modem, movra_modem_progress_cb cb,
                                       void *user);

/* Squelch settings: a trim in dB added to the open threshold (non-finite values are ignored);
 * a noise floor set by hand and frozen; freezing the current level as the floor; and returning
 * to the tracked floor. A null state is ignored. */
void movra_modem_set_squelch_trim_db(movra_modem_t *modem, double trim_db);
void movra_modem_set_squelch_floor(movra_modem_t *modem, double floor_db);
void movra_modem_calibrate_squelch(movra_modem_t *modem);
void movra_modem_reset_squelch_calibration(movra_modem_t *modem);

/* ---- Transmit ---- */

/* Builds one transmission in the state's transmit mode: a newly allocated float buffer (release
 * it with movra_modem_free_samples) and, when frame_out is given, a copy of the byte frame.
 * MOVRA_MODEM_OK, or a negative result code for a bad field, a mode not allowed or no memory. */
int movra_modem_build_tx(movra_modem_t *modem, const uint8_t id[8], uint8_t msg_class,
                         uint8_t dlg, uint8_t text_format, uint8_t to_kind, const char *from,
                         const char *to, const uint8_t *binary, size_t binary_len,
                         const char *text, float **samples_out, size_t *count_out,
                         uint8_t *frame_out, size_t frame_capacity, size_t *frame_len_out);
/* movra_modem_build_tx without the copy of the byte frame. */
int movra_modem_build_tx_no_frame(movra_modem_t *modem, const uint8_t id[8], uint8_t msg_class,
                                  uint8_t dlg, uint8_t text_format, uint8_t to_kind,
                                  const char *from, const char *to, const uint8_t *binary,
                                  size_t binary_len, const char *text, float **samples_out,
                                  size_t *count_out);
/* A plain text message in the state's text format. */
int movra_modem_build_tx_text(movra_modem_t *modem, const uint8_t id[8], const char *from,
                              const char *to, const char *text, float **samples_out,
                              size_t *count_out);
/* Releases a buffer of the build entries (null is allowed); always MOVRA_MODEM_OK. */
int movra_modem_free_samples(float *samples);

/* ---- Receive (the live path) ---- */

/* Appends the samples to the receive ring and runs the receiver; events arrive through cb
 * before the call returns. A call does a bounded amount of a locked frame's once-per-frame
 * work (in proportion to the samples it brings): what is left goes on in the next calls,
 * which then report the events (and status) of the audio before theirs, unchanged, a few
 * calls late. A call of half the ring or more, or one whose samples do not fit beside those
 * still waiting, finishes the waiting work first. Non-finite samples are taken as 0 and magnitudes are limited.
 * MOVRA_MODEM_OK, or MOVRA_MODEM_EARG for a null state, null samples with a non-zero count,
 * or a call made from inside one of this state's callbacks. */
int movra_modem_feed_rx(movra_modem_t *modem, const float *samples, size_t count,
                        movra_modem_event_cb cb, void *user);
/* Empties the ring (samples still waiting to be processed included) and returns to
 * searching; keeps the squelch, level, noise estimate, callbacks and transmit settings.
 * MOVRA_MODEM_OK, or MOVRA_MODEM_EARG for a null state or a call from a callback. */
int movra_modem_reset_rx(movra_modem_t *modem);
/* 1 when a floor is known; floor_db is written only then, level_db only once a level was
 * measured, locked receives the calibrated flag. Each pointer may be null. */
int movra_modem_get_squelch_state(const movra_modem_t *modem, double *floor_db, double *level_db,
                                  int *locked);
/* Zero-fills out, then copies the receiver's counters (all zero for a null state). */
void movra_modem_get_rx_debug(const movra_modem_t *modem, movra_modem_rx_debug_t *out);

/* ---- Offline decode and rendering ---- */

/* Whole buffer: finds a frame anywhere in the buffer, checks its header strictly and
 * demodulates it into air symbols (the 43 header symbols first, pilots included). powers, when
 * given, receives one row of tone_count values per air symbol (header and pilot rows zero; room
 * for capacity rows). MOVRA_MODEM_OK; MOVRA_MODEM_EARG for missing buffers or an unusable rate;
 * MOVRA_MODEM_EDATA when no frame is found or its header fails; MOVRA_MODEM_ENOROOM when
 * capacity < 43 or the header runs past the buffer. */
int movra_modem_decode_buffer(const float *samples, size_t count, uint32_t rate,
                              uint8_t *symbols, size_t capacity, size_t *symbol_count,
                              uint8_t *mode_out, double *powers, unsigned *tone_count,
                              double *freq_offset_out, size_t *start_out);
/* Whole buffer, for a frame whose start, mode and offset are known (clock scale 1.0): the
 * header symbols unchecked, then the payload. MOVRA_MODEM_OK, MOVRA_MODEM_EARG,
 * MOVRA_MODEM_ENOTALLOWED for an invalid mode, MOVRA_MODEM_ENOROOM. */
int movra_modem_decode_buffer_at(const float *samples, size_t count, uint32_t rate, size_t start,
                                 const uint8_t *mode, double freq_offset_hz, uint8_t *symbols,
                                 size_t capacity, size_t *symbol_count, double *powers,
                                 unsigned *tone_count);

/* Symbol stream: called by the blind readers with each candidate payload; non-zero accepts it. */
typedef int (*movra_modem_accept_cb)(const uint8_t *payload, size_t count, const uint8_t *mode,
                                     void *user);

/* Symbol stream: finds the header in a stream of air symbols and returns the pilot-free payload
 * symbols (still interleaved) with 6 soft bits each in soft_out (6 x capacity bytes). Tone
 * powers are one row of stride doubles per air symbol, stride = the band's tone count; without
 * powers the soft bits are +-32 from the symbols. mode may be null (read from the header);
 * mode_out and length_out may be null. MOVRA_MODEM_OK, or MOVRA_MODEM_EARG,
 * MOVRA_MODEM_ENOTALLOWED, MOVRA_MODEM_EDATA, MOVRA_MODEM_ENOROOM. */
int movra_modem_decode_symbols_soft_ex(const uint8_t *symbols, const double *powers,
                                       size_t stride, size_t count, const uint8_t *mode,
                                       uint8_t *payload, size_t capacity, size_t *payload_count,
                                       int8_t *soft_out, uint8_t *mode_out, size_t *length_out);
/* Symbol stream: tries every valid mode in turn (the header's mode nibbles are ignored) until
 * one reads and the callback, if any, accepts it; MOVRA_MODEM_EDATA when none does. */
int movra_modem_decode_symbols_blind(const uint8_t *symbols, size_t count,
                                     movra_modem_accept_cb accept, void *user, uint8_t *payload,
                                     size_t capacity, size_t *payload_count, uint8_t *mode_out);
/* movra_modem_decode_symbols_blind with tone powers as in movra_modem_decode_symbols_soft_ex. */
int movra_modem_decode_symbols_blind_soft(const uint8_t *symbols, const double *powers,
                                          size_t stride, size_t count,
                                          movra_modem_accept_cb accept, void *user,
                                          uint8_t *payload, size_t capacity,
                                          size_t *payload_count, uint8_t *mode_out);

/* Synthesises an air-symbol stream (chirp, header, payload) into caller memory, without
 * per-tone gains. MOVRA_MODEM_ENOTALLOWED for an invalid mode or a symbol that is no tone of
 * its band. */
int movra_modem_render_symbols(const uint8_t *symbols, size_t count, const uint8_t mode[4],
                               uint32_t rate, float *out, size_t capacity, size_t *out_count);
/* movra_modem_render_symbols with every tone moved by freq_offset_hz. */
int movra_modem_render_symbols_at(const uint8_t *symbols, size_t count, const uint8_t mode[4],
                                  uint32_t rate, double freq_offset_hz, float *out,
                                  size_t capacity, size_t *out_count);

#ifdef __cplusplus
}
#endif

#include "movra_modem_blocks.h"

#endif /* MOVRA_MODEM_H */
