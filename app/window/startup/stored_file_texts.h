// The operator's texts about stored data a load or a lowered journal limit set aside: one per
// note, for the event log and the notice. Translated in the main window's context.
#pragma once

#include "stored_file_note.h"

#include <QString>

/* The notice's title. */
QString storedFilesNoticeTitle();

/* What happened to the file and where its data lies now, with native path separators. */
QString storedFileNoteText(const StoredFileNote &note);
