// Command template rules; the widgets of the tab and the dialog only show their results.
#include "command_templates.h"

#include "callsign_rules.h"

#include <QCoreApplication>

namespace movra {

const QList<CommandCode> &commandCodes()
{
    // QT_TRANSLATE_NOOP only marks the labels for extraction; the list keeps the untranslated
    // text, and callers translate it in the "CommandDialog" context.
    static const QList<CommandCode> codes = {
        {"?", QT_TRANSLATE_NOOP("CommandDialog", "Query")},
        {"H", QT_TRANSLATE_NOOP("CommandDialog", "List")},
        {"+", QT_TRANSLATE_NOOP("CommandDialog", "File")},
        {"*", QT_TRANSLATE_NOOP("CommandDialog", "Enable")},
        {"V", QT_TRANSLATE_NOOP("CommandDialog", "Version")},
        {"B", QT_TRANSLATE_NOOP("CommandDialog", "Change mode")},
        {"R", QT_TRANSLATE_NOOP("CommandDialog", "Report")},
        {"W", QT_TRANSLATE_NOOP("CommandDialog", "Wait")},
        {"Q", QT_TRANSLATE_NOOP("CommandDialog", "End")},
        {"X", QT_TRANSLATE_NOOP("CommandDialog", "External")},
    };
    return codes;
}

QList<UserCommand> defaultCommandTemplates()
{
    // Each template name is translated in the "CommandsTab" context when the defaults are built,
    // so the stored name is in the language of that start.
    const auto named = [](const char *name, const QString &dst, const QString &type,
                          const QString &command, const QString &text) {
        UserCommand c;
        c.name = QCoreApplication::translate("CommandsTab", name);
        c.dst = dst;
        c.type = type;
        c.command = command;
        c.text = text;
        return c;
    };
    const QString textType = QStringLiteral("text");
    const QString commandType = QStringLiteral("command");
    return {
        named(QT_TRANSLATE_NOOP("CommandsTab", "CQ"), QStringLiteral("*"), textType, QString(),
              QStringLiteral("CQ CQ DE %1")),
        named(QT_TRANSLATE_NOOP("CommandsTab", "QTH query"), QString(), commandType,
              QStringLiteral("?"), QStringLiteral("SNR SER QTHLOC")),
        named(QT_TRANSLATE_NOOP("CommandsTab", "Bye"), QString(), commandType,
              QStringLiteral("Q"), QStringLiteral("73")),
    };
}

QString templateSendText(const UserCommand &command, const QString &callsign)
{
    // Works on a copy, because QString::replace changes the string in place and the template is
    // const. Every "%1" is replaced, and text without one is sent unchanged.
    QString text = command.text;
    return text.replace(QStringLiteral("%1"), callsign);
}

QString templateTableText(const UserCommand &command)
{
    // With command "?" and text "SNR SER QTHLOC", this shows "? SNR SER QTHLOC". With an empty
    // text, the trim leaves just "?".
    if (command.type == QLatin1String("command"))
        return (command.command + QLatin1Char(' ') + command.text).trimmed();
    return command.text;
}

bool templateMatchesSearch(const UserCommand &command, const QString &search)
{
    // Only the name and the text are searched; the recipient and the command letter are not.
    return search.isEmpty() || command.name.contains(search, Qt::CaseInsensitive)
           || command.text.contains(search, Qt::CaseInsensitive);
}

SendButtonState sendButtonState(const QString &dst, const QString &defaultRecipient,
                                const QString &ownCallsign)
{
    // The stored recipient wins. The default one is checked only for templates whose dst is empty.
    const QString recipient = dst.isEmpty() ? defaultRecipient : dst;
    // "*" is accepted on its own; any other recipient must pass isValidCallsignPattern.
    const bool recipientOk =
        recipient == QLatin1String("*") || isValidCallsignPattern(recipient);
    const bool hasCallsign = !ownCallsign.trimmed().isEmpty();
    SendButtonState state;
    state.enabled = hasCallsign && recipientOk;
    // danger depends only on the recipient, so a bad recipient is marked even while a missing
    // callsign is what disables the button.
    state.danger = !recipientOk;
    // A missing own callsign takes the hint before a bad recipient: with both wrong, the hint is
    // NoOwnCallsign.
    if (!hasCallsign)
        state.hint = SendButtonState::NoOwnCallsign;
    else if (!recipientOk)
        state.hint = SendButtonState::InvalidRecipient;
    return state;
}

} // namespace movra
