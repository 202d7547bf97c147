// Reading and checking a service task, and the texts of its actions.
#include "server_task.h"
#include "speed_codes.h"

#include "band_options.h"
#include "callsign_rules.h"
#include "fec_table.h"
#include "transmit_texts.h"

#include <QJsonValue>

#include <algorithm>

namespace movra {

const char* const kTaskInvalid = "invalid_task";
const char* const kTaskTxRejected = "tx_rejected";

namespace {

// The reply flag a "dlg" word names; -1 (unset) for any other word.
int replyFlagOfWord(const QString& word)
{
    // Any other word returns -1, which commandTextForKind turns into 0, or into 2 for kind "ack".
    const QString w = word.trimmed().toLower();
    if (w == QLatin1String("none"))
        return 0;
    if (w == QLatin1String("req"))
        return 1;
    if (w == QLatin1String("ack"))
        return 2;
    if (w == QLatin1String("nak"))
        return 3;
    return -1;
}

bool containsWildcard(const QString& text)
{
    return !hasNoWildcard(text);
}

// The sender: empty means the own callsign; anything else must be that callsign.
bool readSender(const QJsonObject& payload, const QString& ownCallsign, QString* sender)
{
    // Example: with no "src" and own "ab1cd", the sender is "AB1CD" and accepted. A different
    // callsign is refused even when it is valid. When both are empty, the sender stays empty and
    // is accepted.
    const QString given = payload.value(QLatin1String("src")).toString().trimmed().toUpper();
    const QString own = ownCallsign.trimmed().toUpper();
    *sender = given.isEmpty() ? own : given;
    if (sender->isEmpty())
        return true;
    if (!isValidCallsign(*sender) || containsWildcard(*sender))
        return false;
    return *sender == own;
}

// A text format word of the service: "utf8", "cyr", "lat", "mix" (trimmed, any case).
uint8_t taskTextFormat(const QString& word, uint8_t fallback)
{
    const QString w = word.trimmed().toLower();
    if (w == QLatin1String("utf8"))
        return TxTextUtf8;
    if (w == QLatin1String("cyr"))
        return TxTextCyrillic6;
    if (w == QLatin1String("lat"))
        return TxTextLatin6;
    if (w == QLatin1String("mix"))
        return TxTextMixed7;
    return fallback;
}

} // namespace

TaskReadResult readServerTask(const QJsonObject& object, const QString& ownCallsign,
                              ServerTask* task)
{
    *task = ServerTask();
    const QJsonObject payload = object.value(QLatin1String("payload")).toObject();
    task->id = object.value(QLatin1String("id")).toString();
    task->claimToken = object.value(QLatin1String("claim_token")).toString();
    // A task without an id is ignored rather than refused, because there is no id to refer to in
    // an answer.
    if (task->id.isEmpty())
        return TaskReadResult::Ignored;

    task->dst = payload.value(QLatin1String("dst")).toString().trimmed();
    task->text = payload.value(QLatin1String("text")).toString();
    // The type falls back to "text" only when it is missing. It is not trimmed or lower-cased, and
    // commandTextForKind compares case-sensitively, so "Query" is sent as a plain text message.
    task->type = payload.value(QLatin1String("type")).toString(QStringLiteral("text"));
    const int flag = replyFlagOfWord(payload.value(QLatin1String("dlg")).toString());
    task->kind = commandTextForKind(task->type, task->text, flag);
    // An answer is recognised either by its resolved reply flag (2 or 3) or by the type word
    // "ack".
    task->isAck = task->kind.dlg == 2 || task->kind.dlg == 3 || task->type == QLatin1String("ack");

    const QString ref = payload.value(QLatin1String("ref_message_id")).toString().trimmed();
    if (!ref.isEmpty()) {
        // A reference, when given, must be exactly 16 hex digits; anything else refuses the whole
        // task.
        if (!parseMessageIdHex(ref, task->refId.data()))
            return TaskReadResult::Invalid;
        task->hasRef = true;
    }

    task->actionText = payload.value(QLatin1String("action")).toString();
    // An unknown or missing action word gives 0, which makes this a message task.
    task->action = automationActionCode(task->actionText);
    task->waitS = payload.value(QLatin1String("wait_s")).toInt(0);

    if (!readSender(payload, ownCallsign, &task->sender))
        return TaskReadResult::Invalid;

    const bool actionTask = task->action != 0;
    // The destination may be a pattern. A plain message needs text unless it is an answer, so an
    // empty "ack" is allowed.
    if (task->dst.isEmpty() || !isValidCallsignPattern(task->dst)
        || (!actionTask && !task->isAck && task->text.isEmpty()))
        return TaskReadResult::Invalid;
    // An action carries no text; the two session-opening actions need one concrete station.
    if (actionTask
        && (!task->text.isEmpty() || (isSessionAction(task->action) && containsWildcard(task->dst))))
        return TaskReadResult::Invalid;

    // Missing band and speed stay -1 and a missing FEC stays empty. They are only checked later,
    // in taskTxMode.
    task->band = payload.value(QLatin1String("band")).toInt(-1);
    task->speed = payload.value(QLatin1String("speed")).toInt(-1);
    task->fec = payload.value(QLatin1String("fec")).toString();
    task->textFormat = payload.value(QLatin1String("text_format")).toString();
    task->visibility = payload.value(QLatin1String("visibility")).toString().trimmed();
    return TaskReadResult::Valid;
}

TaskTxMode taskTxMode(const ServerTask& task)
{
    TaskTxMode mode;
    // The table's own spelling only: the service names a FEC kind exactly.
    const int fecIndex = fecIndexOfName(task.fec);
    const bool fecKnown = fecIndex >= 0 && fecNameAt(fecIndex) == task.fec;
    // Band 0..4 is accepted, but speed must be 1..5. Any failure returns the default mode with
    // valid false.
    if (task.band < 0 || task.band > 4 || task.speed < 1 || task.speed > 5 || !fecKnown)
        return mode;
    mode.valid = true;
    mode.fec = uint8_t(fecCodeAt(fecIndex));
    mode.speed = uint8_t(task.speed);
    mode.band = uint8_t(task.band);
    return mode;
}

TaskText prepareTaskText(const QString& text, const QString& formatWord)
{
    const PreparedTxText prepared = prepareTxText(text);
    TaskText result;
    result.text = prepared.text;
    // A known format word overrides the format prepareTxText chose; an unknown word keeps that
    // choice.
    result.format = taskTextFormat(formatWord, prepared.format);
    // The fit is judged for the final format, after any override, and the caller decides what to
    // do with a text that does not fit.
    result.fits = textFitsFormat(result.text, result.format);
    return result;
}

int qrxWaitSeconds(int waitS)
{
    // 0 or below means the 600 s default. Otherwise the value is bounded: 30 gives 60, 5000 gives
    // 3600.
    return std::clamp(waitS > 0 ? waitS : 600, 60, 3600);
}

QString qrxCommandText(int waitS)
{
    // Example: waitS 0 gives "W T=600".
    return QStringLiteral("W T=%1").arg(qrxWaitSeconds(waitS));
}

QString qsyCommandText(uint8_t fecCode, uint8_t speedCode, uint8_t band)
{
    // Each field turns a code into its text through the speed, band and FEC tables, so an unknown
    // code yields whatever those helpers return for it.
    return QStringLiteral("B S=%1 B=%2 F=%3")
        .arg(speedSymbolTimeText(speedCode), bandWidthTextOf(band),
             fecNameAt(fecIndexOfCode(fecCode)));
}

QString serverTaskLabel(const ServerTask& task)
{
    // Message tasks are labelled by destination alone. Action tasks add the action word as
    // received, untrimmed, for example "AB1CD:qsy".
    if (task.action == 0)
        return task.dst;
    return QStringLiteral("%1:%2").arg(task.dst, task.actionText);
}

} // namespace movra
