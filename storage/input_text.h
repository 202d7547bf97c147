/* Small text helpers shared by the input normalisers and validators. */
#ifndef MOVRA_STORAGE_INPUT_TEXT_H
#define MOVRA_STORAGE_INPUT_TEXT_H

#include <QRegularExpression>
#include <QString>

#include <functional>

/* Keeps the characters for which keep() holds, in their order. */
QString keepOnly(const QString &text, const std::function<bool(QChar)> &keep);

/* The first count UTF-16 units, one fewer when the cut would split a surrogate pair. */
QString leftUnits(const QString &text, int count);

/* True when the expression matches the whole text. A plain "$" also matches before a final
 * line break, which would let "N0CALL\n" pass, so the match must also end at the text's end. */
bool matchesWhole(const QRegularExpression &expression, const QString &text);

bool isAsciiUpper(QChar ch);
bool isAsciiDigit(QChar ch);

#endif
