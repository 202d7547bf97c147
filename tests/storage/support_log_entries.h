// Field-by-field comparison of LogEntry values for the tests, independent of the JSON writer.
#pragma once

#include "log_entry.h"

bool sameLogEntry(const movra::LogEntry &a, const movra::LogEntry &b);
