/* Records of the session log: contacts per correspondent, their protocol messages and QSO
 * data, and the history of session events. Plain value types. */
#ifndef MOVRA_STORAGE_SESSION_RECORDS_H
#define MOVRA_STORAGE_SESSION_RECORDS_H

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QtGlobal>

/* Report fields by profile field key ("QTHLOC", "PWR", ...). */
using SessionReport = QMap<QString, QString>;

struct HistoryEntry {
    QString call;
    QDateTime time;              // display time zone; invalid when unset
    QString kind;                // the controller's word, such as "establishing" or "end"
    QString detail;
};

struct SessionMessage {
    QString message_id;          // 16 lower-case hex digits; empty when the frame had none
    QString from;
    QString to;
    QString text;
    QString type;                // the log entry's kind word
    QString dlg;                 // "REQ", "ACK", "NAK" or "NONE"
    QDateTime time;
    QString direction;           // "outgoing" or "incoming"
    qint32 band = 0;             // band width in Hz
    qint32 speed = 1;
    double snr_db = -999.0;      // -999 when not measured
    double ser = 0.0;            // symbol-error ratio 0..1; -1 when not measured
    SessionReport report;
    QByteArray raw_b64;          // raw frame bytes; Base64 only in the file
};

struct QsoData {
    qint32 band = 0;             // band-plan id 1..29; 0 when none
    qint32 bits = 4;
    qint32 speed = 1;
    double snr_db = -999.0;
    double ser = 0.0;            // symbol-error ratio 0..1; -1 when not measured
    QString rst_sent;
    QString rst_rcvd;
    QString adif_band;
    QString freq_mhz;
    QString mode;
    QString gridsquare;
    QString tx_pwr;
    QString operators;
    QString distance;
    QString sig;
    QString sig_info;
    QString contest_id;
    QString stx;
    QString srx;
    QString submode;
    QString stx_string;
    QString srx_string;
    QString notes;
};

struct Session {
    QString call;
    QDateTime started;
    QDateTime ended;             // set once, when the status first leaves "active"
    QString status;              // "active", "incomplete" or "completed"
    SessionReport report;        // latest value of each key wins
    QList<SessionMessage> messages;
    QStringList message_ids;     // no duplicates
    QsoData qso;
};

#endif
