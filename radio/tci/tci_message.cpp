// Parsing and building of TCI text records.
#include "tci/tci_message.h"

namespace movra::tci {
namespace {

// The caller passes piece already trimmed and free of ';'. Each comma field is kept, including
// empty ones, so "VFO:0,,7000" gives the arguments "0", "", "7000".
Message parseRecord(QStringView piece)
{
    Message message;
    message.raw = piece.toString();
    const qsizetype colon = piece.indexOf(QLatin1Char(':'));
    if (colon < 0) {
        message.name = message.raw.toUpper();
        return message;
    }
    // A name made only of spaces before the colon becomes empty, and next() then skips the record.
    message.name = piece.left(colon).trimmed().toString().toUpper();
    QStringView rest = piece.mid(colon + 1);
    for (;;) {
        const qsizetype comma = rest.indexOf(QLatin1Char(','));
        message.args.append(rest.left(comma < 0 ? rest.size() : comma).trimmed().toString());
        if (comma < 0)
            break;
        rest = rest.mid(comma + 1);
    }
    return message;
}

} // namespace

MessageReader::MessageReader(const QString& text)
    : text_(text)
{
}

bool MessageReader::next(Message* message)
{
    const QStringView all(text_);
    while (pos_ < all.size()) {
        const qsizetype end = all.indexOf(QLatin1Char(';'), pos_);
        const qsizetype stop = end < 0 ? all.size() : end;
        const QStringView piece = all.mid(pos_, stop - pos_).trimmed();
        // On the last piece, stop + 1 passes the end of the text, so the loop ends without another
        // search.
        pos_ = stop + 1;
        if (piece.isEmpty())
            continue;
        Message record = parseRecord(piece);
        if (record.name.isEmpty())
            continue;
        *message = std::move(record);
        return true;
    }
    return false;
}

QList<Message> parseMessages(const QString& text)
{
    QList<Message> messages;
    MessageReader reader(text);
    Message message;
    // message is reused on each call; append copies it before the next overwrite.
    while (reader.next(&message))
        messages.append(message);
    return messages;
}

QString buildCommand(const QString& name, const QStringList& args)
{
    // For example, ("drive", {"0", "50"}) gives "DRIVE:0,50;".
    QString command = name.toUpper();
    if (!args.isEmpty())
        command += QLatin1Char(':') + args.join(QLatin1Char(','));
    command += QLatin1Char(';');
    return command;
}

} // namespace movra::tci
