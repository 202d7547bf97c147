/* Reading and writing the program's data files (settings, sessions, messages): one
 * JSON object per file, kept encrypted under a key bound to this computer and user. */
#ifndef MOVRA_STORAGE_SECURE_CONFIG_H
#define MOVRA_STORAGE_SECURE_CONFIG_H

#include "data_file_io.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace secure_config {

/* The object held by the file (container or plain JSON); an empty object when there
 * is nothing usable. Logs a "secure_config: " warning for a damaged or undecryptable
 * container. Never changes anything on disk. */
QJsonObject readJson(const QString &path);

/* What a data file held, as readDataFile tells it. */
enum class DataFileState {
    Nothing,    // no file, or an empty one: nothing to lose by writing
    Object,     // a JSON object came out
    Unreadable, // something is stored that cannot be read (nor held in memory)
};

struct DataFileContent {
    DataFileState state = DataFileState::Nothing;
    QJsonObject object; // empty unless state is Object
};

/* Reads like readJson (same warnings), but tells a missing file from an unreadable one, so
 * a store can keep the unreadable file aside before it writes. The file is read into one
 * buffer made by `allocate` and decrypted in it; when that buffer cannot be had the file
 * counts as unreadable (damaged-file warning) instead of ending the program. */
DataFileContent readDataFile(const QString &path,
                             ReadBufferAllocator allocate = allocateReadBuffer);

/* A data file's text before parsing: state Object means `text` holds the file's (decrypted)
 * bytes, not yet known to be JSON; any other state leaves it empty. */
struct DataFileText {
    DataFileState state = DataFileState::Nothing;
    QByteArray text;
};

/* The first half of readDataFile: reads and decrypts the file (same warnings) but does not
 * parse it, for a reader that takes the text apart itself. */
DataFileText readDataFileText(const QString &path,
                              ReadBufferAllocator allocate = allocateReadBuffer);

/* The second half of readDataFile: the content of text that readDataFileText gave, the same as
 * readDataFile(path) would have given for it. */
DataFileContent parseDataFileText(const QString &path, const DataFileText &file);

/* Writes the object as a container with a fresh salt and nonce, creating the folder
 * (0700) when needed; the file gets mode 0600. The old file is replaced only once the
 * new one is completely written, so a failed write (false) leaves it as it was.
 *
 * Nothing stored is ever overwritten unread: when the file at the path exists but
 * does not read as a JSON object (damaged, encrypted for another computer or user,
 * unopenable, too large, not JSON), it is first renamed aside to
 * "<name>.unreadable-<yyyyMMdd-HHmmss>"; if that rename fails, nothing is written and
 * the result is false. Callers therefore need no step of their own for this. */
bool writeJson(const QString &path, const QJsonObject &object);

/* Writes JSON text as a container sealed in one pass where it lies, with a fresh salt and
 * nonce, folder and file modes and the all-or-nothing replacement as writeJson. `buffer` is a
 * containerBuffer (container_format.h) with the text of one JSON object appended; it is
 * consumed. Unlike writeJson it never reads the file it replaces: it is for a store that read
 * the file itself and has already set aside one it could not read (moveAsideBeforeWriting). */
bool writeJsonText(const QString &path, QByteArray &&buffer);

/* True when the file can be opened and starts with the container's magic. */
bool isEncrypted(const QString &path);

/* When nothing exists at the target path, moves the first candidate that reads as a
 * non-empty object there as a container; the candidate is deleted only after the
 * target reads back equal. True when a file was moved. */
bool migrateLegacy(const QString &targetPath, const QStringList &candidatePaths);

} // namespace secure_config

#endif
