// The plain rules of the operator's command templates: the defaults, the text a template
// sends, its table text and search, the state of its Send button, and the protocol codes.
#pragma once

#include "user_command.h"

#include <QList>
#include <QString>

namespace movra {

/* One protocol command code of the template dialog: the letter and its shown label
 * (translated in the context "CommandDialog"). */
struct CommandCode
{
    const char *code;
    const char *label;
};

/* The ten command codes in the dialog's order. */
const QList<CommandCode> &commandCodes();

/* The three templates a first start stores: CQ, QTH query, Bye; names translated now. */
QList<UserCommand> defaultCommandTemplates();

/* The text a template transmits: its text with every "%1" replaced by the callsign. The
 * options stay with the template; nothing on the air reads them. */
QString templateSendText(const UserCommand &command, const QString &callsign);

/* The "Text" column: "letter argument" trimmed for a command, else the text. */
QString templateTableText(const UserCommand &command);

/* True when the search (already trimmed) is empty or found, case-insensitively, in the
 * template's name or text. */
bool templateMatchesSearch(const UserCommand &command, const QString &search);

/* How a row's Send button stands. */
struct SendButtonState
{
    enum Hint { NoHint, InvalidRecipient, NoOwnCallsign };
    bool enabled = false;
    bool danger = false; // the recipient cannot be used, whatever the callsign
    Hint hint = NoHint;
};

/* The Send state of a template with the stored recipient dst (empty: the default one). */
SendButtonState sendButtonState(const QString &dst, const QString &defaultRecipient,
                                const QString &ownCallsign);

} // namespace movra
