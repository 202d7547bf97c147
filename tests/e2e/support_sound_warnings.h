// The status bar's sound warning as the station's event log tells it in the debug purpose: each
// change is an event "Status bar: <warning> (<reason>)" or "Status bar: sound warning cleared",
// the reason being the warning's tooltip (the input's and the output's troubles, a line each).
#pragma once

#include <QList>
#include <QString>

namespace movra::test {

// One change of the status bar's sound warning.
struct SoundWarningEvent {
    QString label;  // "No RX audio", "No TX audio" or "No audio"; empty when it was cleared
    QString reason; // the tooltip, its lines joined by '\n'

    // Whether the warning went away with this change.
    bool cleared() const { return label.isEmpty(); }
    // Whether this is a receive warning ("No RX audio" or "No audio") that names source.
    bool namesMissingInput(const QString& source) const;
    // Whether this is a transmit warning ("No TX audio" or "No audio") that names sink as a
    // word of its own: not inside a longer name, nor as the sink's monitor.
    bool namesMissingOutput(const QString& sink) const;
    // The change as the event log shows it, for failure messages.
    QString text() const;
};

// The sound warning's changes in the event log's text, oldest first.
QList<SoundWarningEvent> soundWarningEvents(const QString& eventLog);

// Whether the warning showed and then went: the last change clears it, after one that set it.
bool warnedThenCleared(const QList<SoundWarningEvent>& events);

// The changes as lines, for failure messages; "none" when there are none.
QString soundWarningsText(const QList<SoundWarningEvent>& events);

} // namespace movra::test
