/* The inbox and outbox folders of the file automation, beside the program. */
#ifndef MOVRA_STORAGE_AUTOMATION_DIRS_H
#define MOVRA_STORAGE_AUTOMATION_DIRS_H

#include <QString>

/* Absolute path of "inbox" in the program's directory; the folder is created on every call. */
QString inboxDirPath();
/* The same for "outbox". */
QString outboxDirPath();

#endif
