// The debug dumps folder beside the program: where the event log and the audio and protocol
// dumps go, emptied at start in the debug purpose.
#pragma once

#include <QString>

/* The absolute path of "dumps" in the program's folder; every call creates it when missing. */
QString dumpsDirPath();

/* Empties the folder at path: every entry that is not hidden is removed, a directory with all
 * it holds. Symbolic links are removed themselves, never followed. A folder that is itself a
 * symbolic link is left alone (false); failures of single entries are ignored. */
bool wipeDumpsFolder(const QString &path);

/* Empties the dumps folder of dumpsDirPath. */
void wipeDumpsDir();
