// TCI text records: parsing a received text frame into records, and building command records.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace movra::tci {

// One parsed text record.
struct Message {
    QString name;      // the record name, trimmed and upper-cased; never empty
    QStringList args;  // the arguments in order, each trimmed; empty without a colon
    QString raw;       // the record text, trimmed, without its terminating ';'
};

// The records of one received text frame, in order. Pieces are split at ';' and arguments at
// ','; there is no escaping. Empty pieces and records without a name are dropped.
QList<Message> parseMessages(const QString& text);

// One command record: the name upper-cased, then ':' and the arguments joined by ',' when
// there are any, then ';'. Nothing is trimmed or escaped.
QString buildCommand(const QString& name, const QStringList& args);

} // namespace movra::tci
