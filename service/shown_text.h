// Text from outside the program (file names, codes sent by a server) made safe to show inside
// one event-log line.
#pragma once

#include <QByteArray>
#include <QString>

namespace movra {

// The text with every control character and line or paragraph separator written as an escape
// ("\n", "\r", "\t", "\x1B", "\u2028"), so it can neither break the line nor forge another;
// any other text, backslashes included, is returned as it is.
QString escapeControlCharacters(const QString &text);

// The file name of a path (without its folder), escaped as above.
QString shownFileName(const QString &path);

// A file name as the file system holds it, shown with each byte that is not valid UTF-8 as
// "\xHH" and control characters escaped as above.
QString shownRawFileName(const QByteArray &rawName);

} // namespace movra
