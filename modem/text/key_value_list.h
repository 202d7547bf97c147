/* Key=value lists ("SNR=5.0;SER=0.0100"): keys, values, appending and lookup. */
#ifndef MOVRA_MODEM_KEY_VALUE_LIST_H
#define MOVRA_MODEM_KEY_VALUE_LIST_H

#include <cstddef>

namespace movra_modem_internal {

/* 1 to 16 characters: A-Z first, then A-Z, 0-9 or "_". */
int is_report_key(const char *text);
/* 1 or more printable ASCII characters other than ";" and "=". */
int is_report_value(const char *text);

/* Appends "key=value" (with ";" before it when the list is not empty). */
int kv_append(char *buf, size_t cap, size_t *len, const char *key, const char *value);
/* 1 found and copied, 0 absent, -1 found but not below cap characters (out emptied). */
int kv_get(const char *list, const char *key, char *out, size_t cap);

} // namespace movra_modem_internal

#endif
