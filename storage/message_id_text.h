/* Message ids as text: 16 lower-case hexadecimal digits. */
#ifndef MOVRA_STORAGE_MESSAGE_ID_TEXT_H
#define MOVRA_STORAGE_MESSAGE_ID_TEXT_H

#include "log_entry.h"

#include <QString>

#include <optional>

namespace movra {

QString messageIdToHex(const MessageId &id);

/* Hexadecimal digits of either case, with any other characters (separators) skipped.
 * Exactly 16 digits make an id; any other count, odd ones included, is malformed. */
std::optional<MessageId> messageIdFromHex(const QString &text);

} // namespace movra

#endif
