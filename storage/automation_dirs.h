// The inbox and outbox folders of the file automation, beside the program.
#pragma once

#include <QString>

// Absolute path of "inbox" in the program's directory; the folder is created on every call.
QString inboxDirPath();
// The same for "outbox".
QString outboxDirPath();
