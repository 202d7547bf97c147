/* Setting stored data aside at load time: the unreadable data file moved out of the way
 * before anything writes its name, and free names beside a file for data kept apart. */
#ifndef MOVRA_STORAGE_STORED_FILE_ASIDE_H
#define MOVRA_STORAGE_STORED_FILE_ASIDE_H

#include "stored_file_note.h"

#include <QString>

namespace secure_config {

/* For a load that found the file unreadable (pending true): renames it to
 * "<name>.unreadable-<time>" now and clears pending. When the rename fails pending stays
 * true, so the store's writes keep trying the move and write nothing over the file. */
StoredFileNote setAsideAtLoad(const QString &path, bool &pending);

/* A name beside the file that nothing holds yet: "<path>.<tag>-<yyyyMMdd-HHmmss>" (local
 * time), with "-2", "-3", ... added when taken; empty when none was free. */
QString freeNameBeside(const QString &path, const QString &tag);

} // namespace secure_config

#endif
