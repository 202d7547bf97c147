// Pressed marks of the command buttons.
#include "pressed_marks.h"

void PressedMarks::recordClick(const QString &to, const QString &id, bool sessionActive)
{
    const bool startsContact = id == QLatin1String("connect") || id == QLatin1String("autoqso");
    // Inside an active session a contact-starting click changes nothing; outside one, it replaces
    // the recipient's earlier marks.
    if (startsContact) {
        if (!sessionActive) {
            clear(to);
            mark(to, id);
        }
        return;
    }
    // "poll" is never marked, and every other command is marked only during a session.
    if (sessionActive && id != QLatin1String("poll"))
        mark(to, id);
}
