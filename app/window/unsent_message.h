// What the compose bar's notice says of a message that did not go out, and where the message
// goes: a refused send keeps its text in the line; an accepted one whose transmission failed is
// put back into the line, or named in the notice when the operator has typed a new one since.
#pragma once

#include <QString>
#include <QStringList>

/* The notice of a refused send: "Not sent: " and the controller's reasons. */
QString refusalNotice(const QStringList &reasons);

/* The controller's text for the result word of a failed transmission ("audio_unavailable",
 * "tx_build_failed", "ptt_link_lost"); the word itself when it is none of them. */
QString txFailureText(const QString &resultWord);

/* What becomes of a message whose transmission failed. */
struct UnsentMessage
{
    bool putBack = false; // the text goes back into the message line
    QString notice;       // the compose bar's notice
};

/* Put back when the line is blank; otherwise the line keeps what was typed since and the notice
 * quotes the unsent text. reason is what went wrong, in the operator's language. */
UnsentMessage unsentMessage(const QString &lineText, const QString &unsentText,
                            const QString &reason);
