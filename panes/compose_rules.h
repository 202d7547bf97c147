// What the compose bar allows: the recipient's checks, when Send and each command button are
// enabled, and which hint a disabled command button shows.
#pragma once

#include <QList>
#include <QString>

/* Everything the enabling rules look at. */
struct ComposeState
{
    QString to;            // the recipient, trimmed
    QString messageText;   // the message line as typed
    QString ownCallsign;   // the station's callsign, trimmed
    bool busy = false;     // transmitting, busy or listen-only
    bool correspondentMessageSelected = false;
};

/* Why a command button is disabled (or the button's own tooltip when nothing is missing). */
enum class CommandHint {
    BaseTip,
    EnterConcreteCallsign,
    EnterCallsign,
    SelectMessageForReport,
    SelectMessage,
};

/* One command button's state. */
struct CommandButtonRule
{
    bool enabled = false;
    CommandHint hint = CommandHint::BaseTip;
};

/* One command button of the bar: its id (what is sent on) and translated label and tooltip. */
struct ComposeCommand
{
    QString id;
    QString label;
    QString tip;
};

/* The nine command buttons in their row order. */
QList<ComposeCommand> composeCommands();

/* The recipient is a callsign or a pattern of callsigns ("*" included); empty is not. */
bool isRecipientValid(const QString &to);
/* The recipient is one callsign: valid and without a wildcard. */
bool isRecipientConcrete(const QString &to);
/* The recipient field is marked: neither "*" nor a valid pattern (so also when empty). */
bool isRecipientInDanger(const QString &to);

/* The command button with that id. */
CommandButtonRule commandButtonRule(const QString &id, const ComposeState &state);
/* The translated hint text; empty for BaseTip (the button's own tooltip stands). */
QString commandHintText(CommandHint hint);

/* Send is enabled with a recipient, a non-blank message, an own callsign and a free station. */
bool isSendEnabled(const ComposeState &state);
/* Send's tooltip: what is missing of the station's own data, else empty. */
QString sendTip(const ComposeState &state);
