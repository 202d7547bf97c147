/* File-system side of the data files: bounded whole-file reads, private folders,
 * all-or-nothing replacement and keeping unreadable files aside. */
#ifndef MOVRA_STORAGE_DATA_FILE_IO_H
#define MOVRA_STORAGE_DATA_FILE_IO_H

#include <QByteArray>
#include <QString>

namespace secure_config {

/* A data file larger than this is treated as damaged and never read into memory. */
inline constexpr qint64 kMaxDataFileSize = qint64(512) * 1024 * 1024;

enum class FileRead {
    Absent,      // no file at the path (or an empty path)
    Unopenable,  // something is there but it cannot be opened for reading
    TooLarge,    // larger than kMaxDataFileSize
    OutOfMemory, // no buffer of the file's size could be had
    Read,        // the bytes were read (possibly none)
};

/* Makes the one buffer of a whole-file read: `size` bytes, or an empty array when memory
 * is short. Tests pass their own to make the allocation fail. */
using ReadBufferAllocator = QByteArray (*)(qsizetype size);

/* The allocator of normal reads; an allocation failure gives an empty array, never an abort. */
QByteArray allocateReadBuffer(qsizetype size);

/* Reads the whole file, up to kMaxDataFileSize bytes, into one buffer of its size. */
FileRead readBoundedFile(const QString &path, QByteArray *content,
                         ReadBufferAllocator allocate = allocateReadBuffer);

/* The whole file, or empty when it cannot be read. */
QByteArray readFileBytes(const QString &path);

/* Creates the folder and any missing parents, each new one private to the user (0700). */
bool createPrivateFolder(const QString &folderPath);

/* Replaces the file with the bytes through a temporary file in the same folder
 * (mode 0600), renamed over the old one only after every byte was written and synced. On
 * failure the old file is left as it was (and *error, when given, holds the system's
 * reason); on success the temporary files that earlier saves of this file left behind
 * (killed mid-write) are removed. */
bool replaceFileAtomically(const QString &path, const QByteArray &content,
                           QString *error = nullptr);

/* The name pattern of the file's temporary files: "<name>.saving-" and six characters. */
QString temporaryFilePattern(const QString &path);

/* Renames the file to "<name>.unreadable-<yyyyMMdd-HHmmss>" (local time) in its
 * folder, adding "-2", "-3", ... when that name is taken. Never deletes anything.
 * Returns the new path, or empty when the rename failed. */
QString setAsideUnreadable(const QString &path);

/* Sets aside whatever is at the path as above; true when it was moved or nothing is there. */
bool moveAsideIfPresent(const QString &path);

/* For a store whose last load found its file unreadable (pending): moves the file aside once,
 * before the first write over it, and clears pending. True when the write may go on. */
bool moveAsideBeforeWriting(const QString &path, bool &pending);

} // namespace secure_config

#endif
