/* Lenient reading of single JSON values: a value of the wrong type gives the caller's fallback. */
#ifndef MOVRA_STORAGE_JSON_VALUE_READ_H
#define MOVRA_STORAGE_JSON_VALUE_READ_H

#include <QJsonValue>
#include <QString>

#include <optional>

/* The value as a finite double; nothing for non-numbers, NaN and infinities.
 * Every numeric reader goes through this check before converting. */
std::optional<double> finiteJsonNumber(const QJsonValue &value);

/* JSON true or false only. */
bool jsonToBool(const QJsonValue &value, bool fallback);
/* A whole number within the signed 32-bit range. */
int jsonToInt(const QJsonValue &value, int fallback);
/* Any finite number. */
double jsonToNumber(const QJsonValue &value, double fallback);
/* Any finite number within the signed 64-bit range, truncated toward zero. */
qint64 jsonToInt64(const QJsonValue &value, qint64 fallback);
/* Any finite number within the unsigned 64-bit range, truncated toward zero. */
quint64 jsonToUInt64(const QJsonValue &value, quint64 fallback);
/* A JSON string, as it stands. */
QString jsonToString(const QJsonValue &value, const QString &fallback);

/* Unsigned decimal digits only, within the unsigned 64-bit range. */
std::optional<quint64> parseUnsignedDecimal64(const QString &text);

#endif
