// The read-only "Message details" window of one message: its header figures, its metadata
// records and its text as the operator reads it. A snapshot, built once from the entry.
#pragma once

#include "log_entry.h"

#include <QDialog>

class DetailDialog : public QDialog
{
    Q_OBJECT

public:
    /* Builds the whole view from the entry; the caller runs it modally and destroys it. */
    explicit DetailDialog(const movra::LogEntry &entry, QWidget *parent = nullptr);
};
