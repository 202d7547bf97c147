// What a protocol button of the compose bar asks of the controller: the command identifier, the
// To field and the message selection decide one call (or a dialog first). Plain, so the whole
// dispatch table is tested without a window; the window carries the plan out.
#pragma once

#include "message_selection.h"

#include <QString>

struct CommandPlan
{
    enum Action {
        Nothing,
        Connect,      // startPairing(to), then sendQuery(to, fields, connect true)
        AutoQso,      // startAutoQso(to)
        Query,        // sendQuery(to, fields, connect false)
        Report,       // sendReport(to, false, id?, text, answer)
        Ack,          // sendAck(to, positive, id)
        Command,      // sendCommand(to, text, "", dlg, true, id?)
        Poll,         // sendPoll(fields, poll window, poll count)
        ModeChange,   // the mode-change suggestion to `to`
        WaitDialog,   // ask for the wait time, then a "W T=" command to `to`
    };
    Action action = Nothing;
    bool compose = false;  // the compose bar's transmit mode is applied first
    QString to;
    QString text;          // Report: the request's text; Command: the command text
    int dlg = 0;           // Command: 1 query (starts an exchange), 2 answer
    bool hasId = false;    // the request's id goes with it
    movra::MessageId id{};
    bool answer = false;   // Report: it answers a '?' request
    bool positive = false; // Ack: ACK (true) or NAK (false)
};

/* The plan for a command identifier ("connect", "autoqso", "query", "report", "ack", "nak",
 * "ver", "end", "poll", "modeB", "wait"; any other does nothing). target is the trimmed To text;
 * answerable is isAnswerableRequest of the selection. */
CommandPlan planCommand(const QString &cmd, const QString &target, const MessageSelection &selection,
                        bool answerable);

/* The wait-time choices in minutes, in the order offered. */
QStringList waitMinuteChoices();
/* "W T=<seconds>" for a chosen number of minutes, at most an hour. */
QString waitCommandText(int minutes);

/* True when the trimmed text is empty or does not start with 'R' or 'r' (a report carries no
 * query flag). */
bool isNotReportCommand(const QString &text);

/* A command row of the commands tab as sent: the body, and whether it is refused as too long. */
struct CommandsTabSend
{
    bool ordinaryMessage = false; // type other than "command": sent as a message
    bool external = false;        // command "X": handed to sendExtCommand
    bool tooLong = false;         // over the limit: refused with an event-log line
    QString to;
    QString body;
    int dlg = 0;                  // 1 query, 0 for a report
};
/* The longest command body the commands tab sends, in UTF-16 units. */
constexpr int kMaxCommandBody = 682;
/* Plans the commands tab's send: to empty goes to composeTo. */
CommandsTabSend planCommandsTabSend(const QString &to, const QString &text, const QString &type,
                                    const QString &command, const QString &composeTo);
