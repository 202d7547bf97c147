/* Rendering of a frame's metadata records as a JSON object, one member per tag. */
#ifndef MOVRA_STORAGE_META_JSON_H
#define MOVRA_STORAGE_META_JSON_H

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QtGlobal>

namespace movra {

/* Members "meta-0xTT"; a later record of a tag replaces an earlier one. A malformed record
 * ends the walk and the members before it are kept. */
QJsonObject decodeMetaToJson(const QByteArray &metadata);

/* "meta-0x" and the tag as two upper-case hexadecimal digits. */
QString metaJsonKey(quint8 tag);

/* The value of one record, rendered by its tag. */
QJsonValue metaValueToJson(quint8 tag, const quint8 *value, qsizetype length);

/* One unsigned LEB128 number at the start of the value; 0 when it does not read. */
qint64 readMetaVarint(const quint8 *value, qsizetype length);

/* "0x" and every byte as two upper-case hexadecimal digits. */
QString metaHexText(const quint8 *value, qsizetype length);

} // namespace movra

#endif
