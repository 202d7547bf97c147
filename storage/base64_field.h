/* Byte fields stored in JSON files as standard Base64 text. */
#ifndef MOVRA_STORAGE_BASE64_FIELD_H
#define MOVRA_STORAGE_BASE64_FIELD_H

#include <QByteArray>
#include <QJsonValue>
#include <QString>

namespace movra {

/* Frames are at most about 1 KiB; a stored field far beyond that is damage, not data. */
inline constexpr qsizetype kMaxStoredBytesField = 64 * 1024;

/* Standard Base64 with "=" padding. */
QString bytesToBase64Text(const QByteArray &bytes);

/* Decodes a JSON string of standard Base64. Characters outside the alphabet (line breaks,
 * blanks) are skipped; text that still does not decode, a non-string, or a result larger
 * than kMaxStoredBytesField gives empty. */
QByteArray bytesFromBase64Value(const QJsonValue &value);

} // namespace movra

#endif
