// The compose bar's enabling and tooltip rules.
#include "compose_rules.h"

#include "callsign_rules.h"

#include <QCoreApplication>

namespace {

// Translation context for composeCommands; it must match the "ComposeBar" context in the
// QT_TRANSLATE_NOOP marks below, or the lookup finds no entry and returns the source text.
const char *const kContext = "ComposeBar";

// Holds untranslated C strings: labels and tips are only marked for extraction here and are
// translated later, in composeCommands.
struct CommandText
{
    const char *id;
    const char *label;
    const char *tip;
};

// The row order of this table is the order of the list that composeCommands returns.
const CommandText kCommands[] = {
    {"poll", QT_TRANSLATE_NOOP("ComposeBar", "CQ"),
     QT_TRANSLATE_NOOP("ComposeBar", "General call: all who hear — reply (poll all)")},
    {"autoqso", QT_TRANSLATE_NOOP("ComposeBar", "AUTO QSO"),
     QT_TRANSLATE_NOOP("ComposeBar", "Automatically run a full QSO (from ? P=T to 73)")},
    {"connect", QT_TRANSLATE_NOOP("ComposeBar", "QSO"),
     QT_TRANSLATE_NOOP("ComposeBar", "Establish a connection (? P=T)")},
    {"query", QT_TRANSLATE_NOOP("ComposeBar", "RST?"),
     QT_TRANSLATE_NOOP("ComposeBar", "Request a report (? P=F)")},
    {"report", QT_TRANSLATE_NOOP("ComposeBar", "RST"),
     QT_TRANSLATE_NOOP("ComposeBar", "Send report (R)")},
    {"ver", QT_TRANSLATE_NOOP("ComposeBar", "VER"),
     QT_TRANSLATE_NOOP("ComposeBar", "Software version (V)")},
    {"modeB", QT_TRANSLATE_NOOP("ComposeBar", "QSY"),
     QT_TRANSLATE_NOOP("ComposeBar", "Change mode/band (B)")},
    {"wait", QT_TRANSLATE_NOOP("ComposeBar", "QRX"),
     QT_TRANSLATE_NOOP("ComposeBar", "Wait / extend the window (W)")},
    {"end", QT_TRANSLATE_NOOP("ComposeBar", "73"),
     QT_TRANSLATE_NOOP("ComposeBar", "End the contact (Q 73)")},
};

// "connect" and "autoqso" need one callsign, not a pattern: a valid recipient with a wildcard
// still blocks them.
bool needsConcreteRecipient(const QString &id)
{
    return id == QLatin1String("connect") || id == QLatin1String("autoqso");
}

// "RST" and "QSY" answer a message of the correspondent; the recipient plays no part.
bool needsSelectedMessage(const QString &id)
{
    return id == QLatin1String("report") || id == QLatin1String("modeB");
}

// Commands that need a selected message are decided by the selection alone, before any recipient
// check. "poll" is the only other command allowed with an invalid recipient, such as an empty one.
// Example: "query" with an empty recipient is blocked, while "report" with an empty recipient and
// a selected message is not.
bool isBlocked(const QString &id, const ComposeState &state)
{
    if (needsSelectedMessage(id))
        return !state.correspondentMessageSelected;
    if (id != QLatin1String("poll") && !isRecipientValid(state.to))
        return true;
    return needsConcreteRecipient(id) && !isRecipientConcrete(state.to);
}

// The checks run in a different order from isBlocked: the concrete-recipient check first, then the
// message selection, then the general recipient check. The busy flag plays no part, so a button
// disabled only by a busy station keeps BaseTip.
CommandHint hintFor(const QString &id, const ComposeState &state)
{
    // For "connect" or "autoqso" an invalid recipient (empty, say) asks for a callsign, while a
    // valid pattern that is not concrete asks for a concrete one.
    if (needsConcreteRecipient(id) && !isRecipientConcrete(state.to))
        return isRecipientValid(state.to) ? CommandHint::EnterConcreteCallsign
                                          : CommandHint::EnterCallsign;
    if (id == QLatin1String("report") && !state.correspondentMessageSelected)
        return CommandHint::SelectMessageForReport;
    if (id == QLatin1String("modeB") && !state.correspondentMessageSelected)
        return CommandHint::SelectMessage;
    if (id != QLatin1String("poll") && !isRecipientValid(state.to))
        return CommandHint::EnterCallsign;
    return CommandHint::BaseTip;
}

} // namespace

// The texts are translated on each call, so calling again after a language change gives the new
// texts; there is one entry per table row.
QList<ComposeCommand> composeCommands()
{
    QList<ComposeCommand> commands;
    for (const CommandText &c : kCommands)
        commands.append({QLatin1String(c.id), QCoreApplication::translate(kContext, c.label),
                         QCoreApplication::translate(kContext, c.tip)});
    return commands;
}

bool isRecipientValid(const QString &to)
{
    return isValidCallsignPattern(to);
}

bool isRecipientConcrete(const QString &to)
{
    return isRecipientValid(to) && hasNoWildcard(to);
}

bool isRecipientInDanger(const QString &to)
{
    // "*" is excused explicitly, so the broadcast recipient is never marked, while an empty field
    // is invalid and therefore marked.
    return to != QLatin1String("*") && !isRecipientValid(to);
}

CommandButtonRule commandButtonRule(const QString &id, const ComposeState &state)
{
    CommandButtonRule rule;
    // Busy disables the button but leaves the hint unchanged, because the hint is computed
    // separately.
    rule.enabled = !state.busy && !isBlocked(id, state);
    rule.hint = hintFor(id, state);
    return rule;
}

QString commandHintText(CommandHint hint)
{
    // BaseTip leaves the switch and yields an empty string, which tells the caller to keep the
    // button's own tooltip.
    switch (hint) {
    case CommandHint::EnterConcreteCallsign:
        return QCoreApplication::translate("ComposeBar", "Enter a concrete correspondent callsign");
    case CommandHint::EnterCallsign:
        return QCoreApplication::translate("ComposeBar", "Enter the correspondent callsign");
    case CommandHint::SelectMessageForReport:
        return QCoreApplication::translate("ComposeBar",
                                           "Select the correspondent message to send a report");
    case CommandHint::SelectMessage:
        return QCoreApplication::translate("ComposeBar", "Select the correspondent message");
    case CommandHint::BaseTip:
        break;
    }
    return QString();
}

bool isSendEnabled(const ComposeState &state)
{
    // Send needs only a recipient that is not in danger, so "*" is accepted. A message of blanks
    // counts as empty after trimming. Example: not busy, recipient "*", text " hi ", own callsign
    // set gives true.
    return !state.busy && !isRecipientInDanger(state.to) && !state.messageText.trimmed().isEmpty()
        && !state.ownCallsign.isEmpty();
}

QString sendTip(const ComposeState &state)
{
    // The tooltip only names a missing own callsign; Send disabled for any other reason gets an
    // empty tooltip.
    return state.ownCallsign.isEmpty()
        ? QCoreApplication::translate("ComposeBar", "Enter your callsign in the profile")
        : QString();
}
