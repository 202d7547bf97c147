/* Keyboard-layout fix: text typed with the Russian layout active becomes the Latin keys pressed. */
#ifndef MOVRA_STORAGE_RUSSIAN_LAYOUT_H
#define MOVRA_STORAGE_RUSSIAN_LAYOUT_H

#include <QString>

/* Each Cyrillic letter becomes the character on the same key (lower case for small letters);
 * every other character passes unchanged, so the length never changes. */
QString ruLayoutToLatin(const QString &text);

#endif
