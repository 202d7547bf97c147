// The selected air-log entry as the command buttons read it.
#include "message_selection.h"

MessageSelection selectionOf(const movra::LogEntry &entry)
{
    MessageSelection s;
    // Only incoming entries fill sender, id, text, SNR and awaitsReply; an outgoing entry keeps
    // the defaults, so its from stays empty and the answer buttons ignore it.
    s.incoming = !entry.outgoing;
    s.dlg = entry.dlg;
    if (s.incoming) {
        s.from = entry.from;
        s.hasId = entry.has_message_id;
        if (s.hasId)
            s.id = entry.message_id;
        s.text = entry.text;
        if (entry.has_quality)
            s.snrDb = entry.snr_db;
        s.awaitsReply = entry.awaits_reply;
    }
    const QString trimmed = entry.text.trimmed();
    // Only raw type 2 entries get a letter: a text " v x" gives 'V'; any other type keeps a null
    // letter.
    if (entry.raw_type == 2 && !trimmed.isEmpty())
        s.letter = trimmed.at(0).toUpper();
    return s;
}

bool isAnswerableRequest(const MessageSelection &selection, bool hasPendingRequest)
{
    return selection.incoming && selection.awaitsReply && selection.dlg == 1 && selection.hasId
           && !selection.letter.isNull() && hasPendingRequest;
}

bool ackNakAvailable(const movra::LogEntry &entry)
{
    if (entry.outgoing || !entry.has_message_id)
        return false;
    if (entry.raw_type == 0)
        return entry.awaits_reply;
    if (entry.raw_type != 2)
        return false;
    const QString trimmed = entry.text.trimmed();
    // Unlike selectionOf, the first character is not upper-cased here, so " b" does not qualify.
    return !trimmed.isEmpty() && QStringLiteral("BWQ").contains(trimmed.at(0));
}
