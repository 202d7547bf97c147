/* LogEntry values for the tests: one entry with every stored field set, and a field-by-field
 * comparison independent of the JSON writer. */
#ifndef MOVRA_TESTS_STORAGE_SUPPORT_LOG_ENTRIES_H
#define MOVRA_TESTS_STORAGE_SUPPORT_LOG_ENTRIES_H

#include "log_entry.h"

/* A received entry with every stored field away from its default: metadata records of tags
 * 1, 2, 4, 10 and 13 (time 300, band 8, mode 1/2, coordinates, two bytes), a raw frame, a
 * station object, an id, quality, a Cyrillic text; `meta_fields` is empty. */
movra::LogEntry fullLogEntry();

/* True when every field, `command_error` included, is equal. */
bool sameLogEntry(const movra::LogEntry &a, const movra::LogEntry &b);

#endif
