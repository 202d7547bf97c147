// Texts of the main window built from state: the correspondent's session line, the clock, the
// close question and the sound warning. Translated in the main window's context.
#pragma once

#include <QString>
#include <QtGlobal>

/* The session line of a session kind (0 none, 1 establishing, 2 established, 3 completed,
 * 4 incomplete) with the correspondent's callsign. */
QString sessionStateText(int kind, const QString &callsign);

/* The clock at epochSecs (seconds since the epoch, UTC): "HH:mm:ss (+hh[:mm])" in the display
 * time zone. */
QString formatClockText(qint64 epochSecs);

/* The close question about contacts not yet published, for a pending re-login or not. */
struct CloseQuestion
{
    QString title;
    QString text;
    QString details;
};
CloseQuestion closeQuestion(int unsent, bool relogin);

/* Whether closing asks first: logged in (or waiting for a re-login) with contacts that are not
 * yet published since the publication window started (windowStart > 0). */
bool closeAsksFirst(bool loggedIn, bool relogin, qint64 windowStart, int unsent);

/* The status bar's short sound warning: what is lost of the input and the output; empty when
 * both work. */
QString soundWarningText(bool inputLost, bool outputFailed);
