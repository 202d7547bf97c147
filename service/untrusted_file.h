// Reading a file that another program put into a watched folder, without trusting it.
#pragma once

#include <QByteArray>
#include <QString>

namespace movra {

// The outcome of readPlainFile.
struct UntrustedFileRead {
    enum class Status {
        Ok,         // `bytes` holds the whole file
        TooLarge,   // larger than the cap; nothing was kept
        NotPlain,   // a symbolic link, folder, device or pipe: left alone
        Unreadable, // could not be opened or read
    };
    Status status = Status::Unreadable;
    QByteArray bytes;
};

// Reads a regular file of at most maxBytes. Links are never followed and pipes never waited on,
// even when the file was swapped after it was listed.
UntrustedFileRead readPlainFile(const QString &path, qint64 maxBytes);

} // namespace movra
