/* LogEntry: the record of one sent or received message, as kept in the messages file,
 * written to inbox files and handed between the controller and the windows. */
#ifndef MOVRA_STORAGE_LOG_ENTRY_H
#define MOVRA_STORAGE_LOG_ENTRY_H

#include <QByteArray>
#include <QJsonObject>
#include <QMap>
#include <QMetaType>
#include <QString>
#include <QtGlobal>

#include <array>

namespace movra {

using MessageId = std::array<quint8, 8>;

struct LogEntry {
    qint64 ts = 0;                 // epoch seconds (UTC)
    QString from;
    QString to;
    QString env_from;
    QString env_to;
    QString text;
    QString type;                  // kind word given by the controller ("text", "query", ...)
    quint8 raw_type = 0;           // message class: 0 text, 1 binary, 2 command, 3 service
    bool command_error = false;    // never stored
    qint32 dlg = -1;               // reply flag; -1 when never set
    qint32 addr_type = 0;
    qint32 band = 0;               // band width in Hz of the modem band, not a band index
    qint32 bits = 0;
    qint32 speed = 1;
    qint32 fec = 0;
    qint32 text_format = 0;
    bool has_quality = false;
    double snr_db = 0.0;
    double ser = 0.0;              // symbol-error ratio 0..1; -1 when not measured
    bool awaits_reply = false;
    bool aborted = false;
    MessageId message_id{};
    bool has_message_id = false;
    bool outgoing = false;
    QByteArray meta_raw;
    QMap<QString, QString> meta_fields; // a stored "meta" object, used when meta_raw is empty
    QByteArray raw_data;
    QJsonObject station;
    bool srv_sent = false;
    QString srv_visibility;
};

/* Registers the record as "movra::LogEntry" so it can be queued between threads. */
void registerLogEntryMetaType();

} // namespace movra

// Every member moves by its bytes (Qt's shared types, numbers, an array), so a long list of
// entries grows and loses its oldest ones by moving memory, not entry by entry.
Q_DECLARE_TYPEINFO(movra::LogEntry, Q_RELOCATABLE_TYPE);
Q_DECLARE_METATYPE(movra::LogEntry)

#endif
