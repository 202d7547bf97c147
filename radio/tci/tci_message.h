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

// Walks the records of one received text frame in order, building each only when asked, so
// a frame of countless tiny records never exists as a list. Pieces are split at ';' and
// arguments at ','; there is no escaping. Empty pieces and records without a name are
// skipped.
class MessageReader {
public:
    // Reads text (shared, not copied).
    explicit MessageReader(const QString& text);
    // The next record into message; false when none is left.
    bool next(Message* message);

private:
    QString text_;
    qsizetype pos_ = 0;
};

// The records of one received text frame, in order, as MessageReader gives them.
QList<Message> parseMessages(const QString& text);

// One command record: the name upper-cased, then ':' and the arguments joined by ',' when
// there are any, then ';'. Nothing is trimmed or escaped.
QString buildCommand(const QString& name, const QStringList& args);

} // namespace movra::tci
