/* Input rules for the web-service account: nickname and e-mail address. */
#ifndef MOVRA_STORAGE_ACCOUNT_RULES_H
#define MOVRA_STORAGE_ACCOUNT_RULES_H

#include <QString>

QString normalizeNickname(const QString &text);
bool isValidNickname(const QString &text);
bool isValidEmail(const QString &text);

#endif
