// Reading the status bar's sound warning from the station's event log.
#include "support_sound_warnings.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace movra::test {

namespace {

const QString kPrefix = QStringLiteral("Status bar: ");
const QString kClearedText = QStringLiteral("sound warning cleared");

// Each event starts a line with its time; a text of several lines goes on in the next lines.
const QRegularExpression kEventStart(QStringLiteral(R"(^\[\d\d:\d\d:\d\d\] )"));

// The event log's events, their times taken off, in order.
QStringList eventTexts(const QString& eventLog)
{
    QStringList events;
    // Lines before the first timestamped one belong to no event and are dropped; this flag also
    // keeps events.last() from being called on an empty list.
    bool inEvent = false;
    for (const QString& line : eventLog.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch start = kEventStart.match(line);
        if (start.hasMatch()) {
            // This drops the "[hh:mm:ss] " stamp, eleven characters.
            events << line.mid(start.capturedLength());
            inEvent = true;
        } else if (inEvent) {
            // Continuation lines are joined back with '\n', which gives the reason its multi-line
            // form.
            events.last() += QLatin1Char('\n') + line;
        }
    }
    return events;
}

bool isOneOf(const QString& label, std::initializer_list<const char*> labels)
{
    for (const char* each : labels) {
        if (label == QLatin1String(each))
            return true;
    }
    return false;
}

} // namespace

bool SoundWarningEvent::namesMissingInput(const QString& source) const
{
    // This is a plain substring test, so source also matches inside a longer name.
    return isOneOf(label, {"No RX audio", "No audio"}) && reason.contains(source);
}

bool SoundWarningEvent::namesMissingOutput(const QString& sink) const
{
    // For sink "s_tx", a reason holding "s_tx.monitor" or "s_tx2" does not match, but "s_tx,"
    // does. The escape makes any regex characters in the name literal.
    const QRegularExpression word(QStringLiteral(R"(\b%1\b(?!\.monitor))")
                                      .arg(QRegularExpression::escape(sink)));
    return isOneOf(label, {"No TX audio", "No audio"}) && word.match(reason).hasMatch();
}

QString SoundWarningEvent::text() const
{
    // This rebuilds the exact form soundWarningEvents parses.
    return cleared() ? kPrefix + kClearedText
                     : QStringLiteral("%1%2 (%3)").arg(kPrefix, label, reason);
}

QList<SoundWarningEvent> soundWarningEvents(const QString& eventLog)
{
    QList<SoundWarningEvent> changes;
    for (QString event : eventTexts(eventLog)) {
        // The writer may not have ended the last line yet.
        event = event.trimmed();
        if (!event.startsWith(kPrefix))
            continue;
        const QString shown = event.mid(kPrefix.size());
        if (shown == kClearedText) {
            // An empty label marks the change as cleared().
            changes << SoundWarningEvent{};
            continue;
        }
        // The first " (" splits label from reason, so a reason may itself hold brackets: "No audio
        // (a (b))" gives the label "No audio" and the reason "a (b)".
        const qsizetype open = shown.indexOf(QStringLiteral(" ("));
        if (open < 0 || !shown.endsWith(QLatin1Char(')')))
            continue;
        changes << SoundWarningEvent{shown.left(open),
                                     shown.mid(open + 2, shown.size() - open - 3)};
    }
    return changes;
}

bool warnedThenCleared(const QList<SoundWarningEvent>& events)
{
    // [warn, cleared] gives true; [cleared] and [warn, cleared, warn] give false.
    return events.size() >= 2 && events.last().cleared()
        && std::any_of(events.cbegin(), events.cend() - 1,
                       [](const SoundWarningEvent& event) { return !event.cleared(); });
}

QString soundWarningsText(const QList<SoundWarningEvent>& events)
{
    if (events.isEmpty())
        return QStringLiteral("none");
    QStringList lines;
    for (const SoundWarningEvent& event : events)
        lines << event.text();
    return lines.join(QLatin1Char('\n'));
}

} // namespace movra::test
