// The dispatch table of the protocol buttons.
#include "command_plan.h"

#include <QStringList>
#include <algorithm>

namespace {

// An answer goes back to the request's sender with flag 2 and the request's id.
CommandPlan answerCommand(const MessageSelection &selection, const QString &text)
{
    CommandPlan p;
    p.action = CommandPlan::Command;
    p.to = selection.from;
    p.text = text;
    p.dlg = 2;
    p.hasId = true;
    p.id = selection.id;
    return p;
}

// A new exchange goes to the To field with flag 1 and no id.
CommandPlan queryCommand(const QString &target, const QString &text)
{
    CommandPlan p;
    p.action = CommandPlan::Command;
    p.to = target;
    p.text = text;
    p.dlg = 1;
    return p;
}

// The report goes back to the selection's sender with the selection's text, and with its id only
// when the selection had one; answer marks a reply to a '?' request.
CommandPlan reportPlan(const MessageSelection &selection, bool answer)
{
    CommandPlan p;
    p.action = CommandPlan::Report;
    p.compose = true;
    p.to = selection.from;
    p.text = selection.text;
    p.hasId = selection.hasId;
    p.id = selection.id;
    p.answer = answer;
    return p;
}

} // namespace

CommandPlan planCommand(const QString &cmd, const QString &target, const MessageSelection &selection,
                        bool answerable)
{
    // A button answers only when the selection is an answerable request with the matching letter:
    // "ver" with a selected answerable 'V' request answers it with flag 2; with any other
    // selection it opens a new exchange to target with flag 1.
    const auto answers = [&](QChar letter) { return answerable && selection.letter == letter; };
    CommandPlan p;
    if (cmd == QLatin1String("connect") || cmd == QLatin1String("autoqso")) {
        p.action = cmd == QLatin1String("connect") ? CommandPlan::Connect : CommandPlan::AutoQso;
        p.compose = true;
        p.to = target;
    } else if (cmd == QLatin1String("query")) {
        // With an answerable '?' request selected, the query button sends a report back instead of
        // a new query.
        if (answers(QLatin1Char('?')))
            return reportPlan(selection, true);
        p.action = CommandPlan::Query;
        p.compose = true;
        p.to = target;
    } else if (cmd == QLatin1String("report")) {
        // Without a selected sender the report button leaves the plan at Nothing.
        if (!selection.from.isEmpty())
            return reportPlan(selection, answers(QLatin1Char('?')));
    } else if (cmd == QLatin1String("ack") || cmd == QLatin1String("nak")) {
        // ACK and NAK need both a sender and an id; without them the plan stays Nothing.
        if (!selection.from.isEmpty() && selection.hasId) {
            p.action = CommandPlan::Ack;
            p.to = selection.from;
            p.positive = cmd == QLatin1String("ack");
            p.hasId = true;
            p.id = selection.id;
        }
    } else if (cmd == QLatin1String("ver")) {
        return answers(QLatin1Char('V')) ? answerCommand(selection, QStringLiteral("V"))
                                         : queryCommand(target, QStringLiteral("V"));
    } else if (cmd == QLatin1String("end")) {
        return answers(QLatin1Char('Q')) ? answerCommand(selection, QStringLiteral("Q 73"))
                                         : queryCommand(target, QStringLiteral("Q 73"));
    } else if (cmd == QLatin1String("poll")) {
        p.action = CommandPlan::Poll;
    } else if (cmd == QLatin1String("modeB")) {
        if (!selection.from.isEmpty()) {
            p.action = CommandPlan::ModeChange;
            p.to = selection.from;
        }
    } else if (cmd == QLatin1String("wait")) {
        // An answerable 'W' request is answered with a bare "W" at once; otherwise the operator is
        // asked for the wait time first.
        if (answers(QLatin1Char('W')))
            return answerCommand(selection, QStringLiteral("W"));
        p.action = CommandPlan::WaitDialog;
        p.to = target;
    }
    return p;
}

QStringList waitMinuteChoices()
{
    return {QStringLiteral("1"),  QStringLiteral("2"),  QStringLiteral("3"),  QStringLiteral("5"),
            QStringLiteral("10"), QStringLiteral("15"), QStringLiteral("20"), QStringLiteral("25"),
            QStringLiteral("30"), QStringLiteral("45"), QStringLiteral("60")};
}

QString waitCommandText(int minutes)
{
    // Minutes become seconds, capped at 3600: 45 gives "W T=2700", 90 gives "W T=3600".
    return QStringLiteral("W T=%1").arg(std::min(minutes * 60, 3600));
}

bool isNotReportCommand(const QString &text)
{
    const QString trimmed = text.trimmed();
    // Only the first character after trimming counts: " r 5" is a report, and an empty or
    // all-blank text counts as not a report.
    return trimmed.isEmpty() || trimmed.at(0).toUpper() != QLatin1Char('R');
}

CommandsTabSend planCommandsTabSend(const QString &to, const QString &text, const QString &type,
                                    const QString &command, const QString &composeTo)
{
    CommandsTabSend s;
    // An empty row recipient falls back to the compose bar's target.
    s.to = to.isEmpty() ? composeTo : to;
    if (type != QLatin1String("command")) {
        s.ordinaryMessage = true;
        s.body = text;
        return s;
    }
    s.external = command == QLatin1String("X");
    // Other commands get the command prefixed: command "B" with text "S=1" gives "B S=1", and an
    // empty text gives just "B" after trimming.
    s.body = s.external ? text : (command + QLatin1Char(' ') + text).trimmed();
    // The length is taken from the final body, after the prefix, so the prefix counts against
    // kMaxCommandBody.
    s.tooLong = s.body.size() > kMaxCommandBody;
    // "R 12" gives 0, "V" gives 1.
    s.dlg = isNotReportCommand(s.body) ? 1 : 0;
    return s;
}
