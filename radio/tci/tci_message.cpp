// Parsing and building of TCI text records.
#include "tci/tci_message.h"

namespace movra::tci {
namespace {

Message parseRecord(const QString& piece)
{
    Message message;
    message.raw = piece;
    const qsizetype colon = piece.indexOf(QLatin1Char(':'));
    if (colon < 0) {
        message.name = piece.toUpper();
        return message;
    }
    message.name = piece.left(colon).trimmed().toUpper();
    const QStringList parts = piece.mid(colon + 1).split(QLatin1Char(','), Qt::KeepEmptyParts);
    for (const QString& part : parts)
        message.args.append(part.trimmed());
    return message;
}

} // namespace

QList<Message> parseMessages(const QString& text)
{
    QList<Message> messages;
    const QStringList pieces = text.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString& piece : pieces) {
        const QString trimmed = piece.trimmed();
        if (trimmed.isEmpty())
            continue;
        Message message = parseRecord(trimmed);
        if (!message.name.isEmpty())
            messages.append(message);
    }
    return messages;
}

QString buildCommand(const QString& name, const QStringList& args)
{
    QString command = name.toUpper();
    if (!args.isEmpty())
        command += QLatin1Char(':') + args.join(QLatin1Char(','));
    command += QLatin1Char(';');
    return command;
}

} // namespace movra::tci
