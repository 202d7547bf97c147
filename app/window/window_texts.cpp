// Session line, clock, close-question and sound-warning texts of the main window.
#include "window_texts.h"

#include "display_time_zone.h"

#include <QCoreApplication>

QString sessionStateText(int kind, const QString &callsign)
{
    // Any kind outside 1 to 4, including 0 and negative values, reads as no link.
    switch (kind) {
    case 1:
        return QCoreApplication::translate("MainWindow", "Session: establishing");
    case 2:
        // The callsign is used only for the established state. The other states ignore it.
        return QCoreApplication::translate("MainWindow", "Session: established with %1")
            .arg(callsign);
    case 3:
        return QCoreApplication::translate("MainWindow", "Session: completed");
    case 4:
        return QCoreApplication::translate("MainWindow", "Session: incomplete");
    default:
        return QCoreApplication::translate("MainWindow", "Session: no link");
    }
}

QString formatClockText(qint64 epochSecs)
{
    // The time is on a 24-hour clock in the display zone, followed by utcOffsetLabel in
    // parentheses.
    return fromEpochSecsInDisplayZone(epochSecs).toString(QStringLiteral("HH:mm:ss"))
           + QStringLiteral(" (") + utcOffsetLabel() + QLatin1Char(')');
}

CloseQuestion closeQuestion(int unsent, bool relogin)
{
    CloseQuestion q;
    q.title = QCoreApplication::translate("MainWindow", "Close application");
    // The count is turned into text first, so 0 shows as "Unsent contacts: 0.".
    q.text = QCoreApplication::translate("MainWindow", "Unsent contacts: %1.")
                 .arg(QString::number(unsent));
    // The title and text are the same either way. A pending re-login changes only the details,
    // telling the operator to log in again before the retry.
    q.details = relogin
        ? QCoreApplication::translate("MainWindow",
                                      "They are saved. After the next launch log in again; the "
                                      "retry will be made with the form filters applied.")
        : QCoreApplication::translate("MainWindow",
                                      "They are saved; on the next launch a retry will be made "
                                      "(with the form filters applied).");
    return q;
}

bool closeAsksFirst(bool loggedIn, bool relogin, qint64 windowStart, int unsent)
{
    // All three conditions must hold. For example, logged in with windowStart 5 and unsent 0
    // closes without asking, and so does windowStart 0 with unsent 3.
    return (loggedIn || relogin) && windowStart > 0 && unsent > 0;
}

QString soundWarningText(bool inputLost, bool outputFailed)
{
    if (inputLost && outputFailed)
        return QCoreApplication::translate("MainWindow", "No audio");
    if (inputLost)
        return QCoreApplication::translate("MainWindow", "No RX audio");
    if (outputFailed)
        return QCoreApplication::translate("MainWindow", "No TX audio");
    return QString();
}
