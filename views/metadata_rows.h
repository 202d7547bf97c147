// What the message details show of a message: the label and value texts of its fixed rows and
// of its metadata records, decoded without a widget so that damaged records can be tested.
#pragma once

#include "log_entry.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QTimeZone>
#include <QtGlobal>

namespace movra {

/* One shown line of the details: a label such as "FREQ:" and its value text. */
struct DetailRow
{
    QString label;
    QString value;

    bool operator==(const DetailRow &other) const
    {
        return label == other.label && value == other.value;
    }
};

/* "55.751244 N, 37.618423 W" of two counts of millionths of a degree. */
QString formatCoordinates(qint32 latitudeMicro, qint32 longitudeMicro);
/* "123.4 m" of an altitude in decimetres. */
QString formatAltitude(qint32 decimetres);
/* "0x" and two upper-case hexadecimal digits per byte; "0x" alone for no bytes. */
QString formatServiceHex(const quint8 *bytes, qsizetype length);

/* The rows of the metadata records, in the fixed order of their tags. Records are read from
 * the start up to the first damaged one; a record that is missing, too short or out of range
 * shows no row. With no record bytes the stored key/value map is shown instead, by key. */
QList<DetailRow> metadataRows(const QByteArray &records,
                              const QMap<QString, QString> &storedFields);

/* The rows every message shows (sender, recipient, time in the zone, kind, id, reply flag,
 * band, speed and the signal figures), before its metadata rows. Labels of the translated
 * rows are looked up in the context "DetailDialog". */
QList<DetailRow> messageRows(const LogEntry &entry, const QTimeZone &zone);

/* The reply-flag word of a dlg value: "REQ", "ACK", "NAK" or "NONE". */
QString dialogFlagWord(qint32 dlg);

} // namespace movra
