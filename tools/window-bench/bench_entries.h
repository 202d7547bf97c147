// Journal entries for the benchmark: a realistic mix of texts, requests, replies and commands.
#pragma once

#include "log_entry.h"

namespace bench {

/* The n-th entry of an endless journal; every fifth a request, answered two entries later. */
movra::LogEntry journalEntry(qint64 n);

} // namespace bench
