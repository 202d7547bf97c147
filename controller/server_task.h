// A transmit task handed down by the web service: how its JSON is read, the checks it must pass
// before anything goes on the air, and the small texts its actions are sent as. Pure functions;
// the controller does the sending and the reports.
#pragma once

#include "log_entry.h"
#include "protocol_words.h"

#include <QJsonObject>
#include <QString>

#include <cstdint>

namespace movra {

// The result word of a task that failed a check.
extern const char* const kTaskInvalid;     // "invalid_task"
// The result word of a task whose transmission was refused or never went out.
extern const char* const kTaskTxRejected;  // "tx_rejected"

// One task, read and checked.
struct ServerTask {
    QString id;             // service task id; every report names it
    QString claimToken;     // returned with every report of this task
    QString dst;            // recipient (a callsign pattern)
    QString text;           // message or command text, as received
    QString type;           // message kind, as received
    KindText kind;          // text, reply flag and class the kind goes out with
    bool isAck = false;     // the flag is 2 or 3, or the kind is "ack"
    bool hasRef = false;    // a reference id was given
    MessageId refId{};      // the message this one answers, when hasRef
    int action = 0;         // automation action code; 0 for text and command tasks
    QString actionText;     // the action word as received (for the log line)
    int waitS = 0;          // wait time of the action "qrx"
    QString sender;         // sender callsign: the own one (checked against it)
    int band = -1;          // modem band 0..4, else none
    int speed = -1;         // speed code 1..5, else none
    QString fec;            // FEC kind by its exact table name, else none
    QString textFormat;     // "cyr", "lat", "mix", "utf8" (any case, blanks) or automatic
    QString visibility;     // publication visibility of the transmitted message
};

// How a task came through its checks.
enum class TaskReadResult {
    Ignored,  // no task id: nothing is reported
    Invalid,  // a check failed: reported as "invalid_task" at once
    Valid,    // ready to send
};

// Reads a task object ({"id", "claim_token", "payload": {...}}) and checks it. ownCallsign is
// the station's own callsign: the sender must be empty or that callsign (any letter case),
// since the service may not send in anyone else's name. id and claimToken are filled whatever
// the result, so a refusal can name the task.
TaskReadResult readServerTask(const QJsonObject& object, const QString& ownCallsign,
                              ServerTask* task);

// The transmit mode a task asks for; valid only when band, speed and FEC name are all known.
struct TaskTxMode {
    bool valid = false;
    uint8_t fec = 0;
    uint8_t speed = 0;
    uint8_t band = 0;
};
TaskTxMode taskTxMode(const ServerTask& task);

// The text of a text task ready to go out: cleaned, in the format the task names (else the
// automatic one), and whether the text survives that format.
struct TaskText {
    QString text;
    uint8_t format = 0;
    bool fits = false;
};
TaskText prepareTaskText(const QString& text, const QString& formatWord);

// Seconds of the "qrx" action: waitS when above 0, else 600; then bounded to 60..3600.
int qrxWaitSeconds(int waitS);

// "W T=<seconds>" of the "qrx" action.
QString qrxCommandText(int waitS);

// "B S=<symbol ms> B=<band width> F=<FEC name>" of the "qsy" action, for the current TX mode.
QString qsyCommandText(uint8_t fecCode, uint8_t speedCode, uint8_t band);

// The name a task goes by in the log: the recipient, or "<recipient>:<action as received>".
QString serverTaskLabel(const ServerTask& task);

} // namespace movra
