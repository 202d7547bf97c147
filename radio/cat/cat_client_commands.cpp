// CAT client: push-to-talk, frequency, mode and power commands, the two queues' hooks and
// the unkey that precedes every close of a keyed link.
#include "cat_client.h"

#include "cat_commands.h"
#include "cat_frames.h"
#include "cat_modes.h"
#include "icom_profile.h"

#include <QDeadlineTimer>
#include <QStringList>
#include <QTcpSocket>

namespace movra::cat {
namespace {

// How long a close waits for the serial unkey to reach the transceiver.
constexpr int kUnkeyWaitMs = 300;
// Reconnections after unanswered lines, without an answer in between, before giving up.
constexpr int kMaxRigctldResyncs = 2;

// Equal first words give equal keys, so a newer "\set_freq" replaces a waiting one.
qint32 rigctldKey(const QString& line)
{
    // Only the first space-separated word of the trimmed line counts, so "\set_freq 7074000" and
    // "\set_freq 14074000" get the same key.
    const QByteArray word = line.trimmed().section(QLatin1Char(' '), 0, 0).toUtf8();
    // Each byte is XORed in and then multiplied; the quint32 arithmetic wraps modulo 2^32, and the
    // result is reinterpreted as signed for the queue's key.
    quint32 hash = 2166136261u;
    for (char c : word)
        hash = (hash ^ quint8(c)) * 16777619u;
    return qint32(hash);
}

} // namespace

void CatClient::setPtt(bool on)
{
    // The wanted state is stored before any channel is tried. The close-time unkey, the release
    // after a reopen and a rigctld resynchronisation all read pttOn_ later, even when no channel
    // took this call.
    pttOn_ = on;
    QStringList channels;
    bool keyedNow = false;
    const QString level = on ? QStringLiteral("1") : QStringLiteral("0");
    // Keying lines are set synchronously, so success is known at once; pttKeySent is never emitted
    // for them, and pttKeyed only when raising a line succeeded.
    if (pttMethod_ == PttByLine || pttMethod_ == PttBySeparatePort) {
        if (pttLinePort()->isOpen() && pttLine_ != PttLineNone) {
            const bool ok = setPttLines(on);
            keyedNow = ok && on;
            // The log entry is the line's name, "=1" or "=0", then " (ptt)" for the separate port
            // and " FAILED" when the setter returned false.
            channels << QStringLiteral("%1=%2%3%4")
                            .arg(pttLineName(pttLine_), level,
                                 pttMethod_ == PttBySeparatePort ? QStringLiteral(" (ptt)") : QString(),
                                 ok ? QString() : QStringLiteral(" FAILED"));
        }
    } else if (pttMethod_ == PttByCat) {
        if (catPort_->isOpen() && protocol_ != ProtocolNone) {
            // Unlike the lines, the CAT key goes through the serial queue as a priority item;
            // pttKeySent and pttKeyed come later from onSerialSent and onSerialResult.
            const QByteArray command =
                buildPttCommand(protocol_, quint8(civAddress_), on, yaesuDialect_, icomProfile_);
            // When the builder yields nothing for this protocol, nothing is queued and the log
            // shows "no channel".
            if (!command.isEmpty()) {
                enqueueSerial(command, true, true);
                channels << QStringLiteral("cat %1").arg(protocolName(protocol_));
            }
        } else if (!on) {
            // Only an unkey on a closed port is remembered; releaseCatPttAfterReopen sends it once
            // the port is open again. A key on a closed port is dropped.
            catPttUnsure_ = true;
        }
    } else if (pttMethod_ == PttByRigctld) {
        if (isRigctldConnected()) {
            // sendRigctld queues this as a priority item, because it starts with "\set_ptt".
            sendRigctld(on ? QStringLiteral("\\set_ptt 1") : QStringLiteral("\\set_ptt 0"));
            channels << QStringLiteral("rigctld");
        } else {
            // Sent as soon as the connection is back.
            rigctldPttUnsure_ = true;
            if (rigctldResyncing_)
                channels << QStringLiteral("rigctld on reconnect");
        }
    }
    // Logged on every call, even when no channel carried it, so the protocol log shows each
    // push-to-talk request.
    emit commandLogged(true, QStringLiteral("PTT %1 (%2)")
                                 .arg(on ? QStringLiteral("ON") : QStringLiteral("OFF"),
                                      channels.isEmpty() ? QStringLiteral("no channel")
                                                         : channels.join(QStringLiteral(", "))));
    // Only the keying-line path can set keyedNow; the queued paths report keying from their result
    // handlers.
    if (keyedNow)
        emit pttKeyed();
}

void CatClient::setFrequency(quint64 hz)
{
    // With no rig-control link chosen the call does nothing and logs nothing.
    if (linkMethod_ == RigControlNone)
        return;
    if (!isFrequencyInRange(hz)) {
        emit commandLogged(true, QStringLiteral("FREQ %1 out of range [not sent]").arg(hz));
        return;
    }
    if (linkMethod_ == RigControlCat) {
        // A closed CAT port drops the command without a log entry, unlike the rigctld path, where
        // sendRigctld logs "[not sent]".
        if (catPort_->isOpen() && protocol_ != ProtocolNone)
            enqueueSerial(buildFreqCommand(protocol_, quint8(civAddress_), hz, yaesuDialect_,
                                           faDigits_),
                          true, false);
    } else if (linkMethod_ == RigControlRigctld) {
        sendRigctld(QStringLiteral("\\set_freq %1").arg(hz));
    }
}

void CatClient::setMode(const QString& mode, const QString& submode)
{
    // A blank mode is ignored on both links; the submode alone is never sent.
    if (mode.trimmed().isEmpty())
        return;
    if (linkMethod_ == RigControlCat) {
        if (!catPort_->isOpen() || protocol_ == ProtocolNone)
            return;
        const quint8 address = quint8(civAddress_);
        // civFilter_ is the filter number from the last CI-V mode reply (1 to 3), so the new mode
        // keeps the filter the rig reported.
        enqueueSerial(buildModeCommand(protocol_, address, mode, submode, txAudioUsb_,
                                       yaesuDialect_, civFilter_, icomProfile_),
                      true, false);
        // Queued right after the mode command, so it is written after it. An empty result is
        // dropped by enqueueSerial.
        enqueueSerial(buildDataModeCommand(protocol_, address, txAudioUsb_, civFilter_, icomProfile_),
                      true, false);
    } else if (linkMethod_ == RigControlRigctld) {
        // Without a passband rigctld would take the next line as one; 0 keeps the rig's width.
        sendRigctld(QStringLiteral("\\set_mode %1 0").arg(appModeToRigctld(mode, submode)));
    }
}

void CatClient::setPower(int watts)
{
    if (linkMethod_ != RigControlCat || !catPort_->isOpen() || protocol_ == ProtocolNone)
        return;
    // Icom profiles without power control send nothing; the builder scales watts against
    // maxPowerW_.
    if (protocol_ == ProtocolIcom && !icomCapabilities(icomProfile_).powerControl)
        return;
    enqueueSerial(buildPowerCommand(protocol_, quint8(civAddress_), watts, maxPowerW_,
                                    yaesuDialect_, icomProfile_),
                  true, false);
}

void CatClient::enqueueSerial(const QByteArray& command, bool reportFailure, bool priority)
{
    // This guard also covers callers such as poll and releaseCatPttAfterReopen. An empty command
    // from a builder ends here.
    if (protocol_ == ProtocolNone || !catPort_->isOpen() || command.isEmpty())
        return;
    const bool oldYaesu = protocol_ == ProtocolYaesu && yaesuDialect_ == YaesuOld;
    // Icom items always wait for an answer. Text and old-Yaesu items wait only when reportFailure
    // is false, as poll's queries are; a set command such as a frequency is marked noReply and the
    // queue does not wait for a reply to it.
    const bool awaitsAnswer = protocol_ == ProtocolIcom || !reportFailure;
    CommandQueue::Item item;
    item.data = command;
    if (protocol_ == ProtocolIcom)
        item.key = civCommandKey(command);
    else if (oldYaesu)
        item.key = command.size() >= 5 ? quint8(command.at(4)) : 0;
    else
        item.key = textCommandKey(command);
    item.noReply = awaitsAnswer ? 0 : 1;
    // The serial answer timeout is fixed, unlike rigctld's, which setRigctldAnswerTimeoutMs sets.
    item.timeoutMs = 300;
    item.reportFailure = reportFailure;
    item.priority = priority;
    serialQueue_.enqueue(item);
}

// The serial queue calls this when an item's turn comes; it is where bytes actually leave.
void CatClient::onSerialSent(const QByteArray& command)
{
    const bool oldYaesu = protocol_ == ProtocolYaesu && yaesuDialect_ == YaesuOld;
    // The status query resets the reply buffer and expects exactly 5 bytes, so takeOldYaesuReply
    // cuts that reply and nothing older.
    if (oldYaesu && command == oldYaesuStatusQuery()) {
        serialBuffer_.clear();
        oldYaesuExpect_ = 5;
    }
    writeSerial(command);
    // The written bytes are compared with a freshly built key command. If push-to-talk was
    // released before the key's turn came, pttOn_ is false and no pttKeySent is emitted.
    if (pttOn_ && pttMethod_ == PttByCat
        && command == buildPttCommand(protocol_, quint8(civAddress_), true, yaesuDialect_,
                                      icomProfile_))
        emit pttKeySent();
}

QString CatClient::serialLogText(const QByteArray& command) const
{
    const bool binary =
        protocol_ == ProtocolIcom || (protocol_ == ProtocolYaesu && yaesuDialect_ == YaesuOld);
    // Icom and old-Yaesu commands are binary and logged as a hex dump; text protocols are logged
    // as Latin-1 with the ";" line kept.
    return binary ? hexDump(command) : QString::fromLatin1(command).trimmed();
}

void CatClient::writeSerial(const QByteArray& command)
{
    emit commandLogged(true, serialLogText(command));
    // The write is asynchronous; the bytes leave only as the event loop runs, which is why
    // unkeyCatBeforeClose waits for them.
    catPort_->write(command);
}

void CatClient::sendRigctld(const QString& line)
{
    // A disconnected link never queues the line, so nothing waits for an answer that cannot come.
    if (!isRigctldConnected()) {
        emit commandLogged(true, line + QStringLiteral(" [not sent]"));
        return;
    }
    CommandQueue::Item item;
    item.data = line.toUtf8() + '\n';
    item.key = rigctldKey(line);
    // Every rigctld line expects an "RPRT" answer, which handleRigctldLine passes to the queue.
    item.noReply = 0;
    item.timeoutMs = rigctldAnswerTimeoutMs_;
    item.reportFailure = true;
    item.priority = line.startsWith(QLatin1String("\\set_ptt"));
    rigctldQueue_.enqueue(item);
}

void CatClient::onRigctldSent(const QByteArray& line)
{
    const QString text = QString::fromUtf8(line).trimmed();
    // Checked again because a queued line may have waited while the connection dropped.
    if (!isRigctldConnected()) {
        emit commandLogged(true, text + QStringLiteral(" [not sent]"));
        return;
    }
    emit commandLogged(true, text);
    rigctldSocket_->write(line);
    if (line.startsWith("\\set_ptt 1"))
        emit pttKeySent();
}

void CatClient::onSerialResult(const CommandQueue::Item& item, CommandQueue::Result result)
{
    if (result == CommandQueue::Ok) {
        // Only the key command's success emits pttKeyed, and only while keying is still wanted.
        if (pttOn_ && pttMethod_ == PttByCat
            && item.data == buildPttCommand(protocol_, quint8(civAddress_), true, yaesuDialect_,
                                            icomProfile_))
            emit pttKeyed();
        return;
    }
    const QString shown = serialLogText(item.data);
    if (result == CommandQueue::Timeout) {
        emit commandLogged(false, QStringLiteral("TIMEOUT: no reply (%1)").arg(shown));
        // Poll queries carry reportFailure false, so their timeouts and rejections reach only the
        // protocol log, never the status line.
        if (item.reportFailure)
            emit statusMessage(tr("CAT: no response from transceiver"));
    } else {
        emit commandLogged(false, QStringLiteral("NG: command rejected (%1)").arg(shown));
        if (item.reportFailure)
            emit statusMessage(tr("CAT: command rejected by transceiver"));
    }
}

void CatClient::onRigctldResult(const CommandQueue::Item& item, CommandQueue::Result result)
{
    if (result == CommandQueue::Ok) {
        if (item.data.startsWith("\\set_ptt 1"))
            emit pttKeyed();
        return;
    }
    const QString line = QString::fromUtf8(item.data).trimmed();
    if (result == CommandQueue::Timeout) {
        emit commandLogged(false, QStringLiteral("TIMEOUT rigctld: %1").arg(line));
        emit statusMessage(tr("CAT: no response from transceiver"));
        // After a timeout, later answers can no longer be matched to their lines, so the
        // connection is rebuilt if it is still up.
        if (isRigctldConnected())
            resyncRigctld(item);
    } else {
        emit commandLogged(false, QStringLiteral("NG rigctld: %1").arg(line));
        emit statusMessage(tr("CAT: command rejected by transceiver"));
    }
}

void CatClient::unkeyCatBeforeClose()
{
    if (!pttOn_ || pttMethod_ != PttByCat || !catPort_->isOpen() || protocol_ == ProtocolNone)
        return;
    const QByteArray command =
        buildPttCommand(protocol_, quint8(civAddress_), false, yaesuDialect_, icomProfile_);
    if (command.isEmpty())
        return;
    // The unkey bypasses the queue: waiting commands are dropped and the command is written at
    // once. No reply is awaited, only the draining of the write buffer.
    serialQueue_.clear();
    writeSerial(command);
    QDeadlineTimer deadline(kUnkeyWaitMs);
    // waitForBytesWritten may return after a partial write, so the loop runs until the buffer is
    // empty, the port closes or the 300 ms deadline passes, with the remaining time recomputed
    // each turn. The GUI thread blocks meanwhile.
    while (catPort_->isOpen() && catPort_->bytesToWrite() > 0 && !deadline.hasExpired()) {
        if (!catPort_->waitForBytesWritten(int(deadline.remainingTime())))
            break;
    }
}

void CatClient::unkeyRigctldBeforeClose()
{
    if (!pttOn_ || pttMethod_ != PttByRigctld || !isRigctldConnected())
        return;
    // The line in flight is answered first; then the unkey's own "RPRT".
    rigctldUnkeyReplies_ = (rigctldQueue_.isBusy() ? 1 : 0) + 1;
    rigctldQueue_.clear();
    const QByteArray line("\\set_ptt 0\n");
    emit commandLogged(true, QString::fromLatin1(line).trimmed());
    rigctldSocket_->write(line);
    QDeadlineTimer deadline(rigctldAnswerTimeoutMs_);
    // Ends early if the connection drops or no data arrives before the deadline.
    while (rigctldUnkeyReplies_ > 0 && isRigctldConnected() && !deadline.hasExpired()) {
        if (!rigctldSocket_->waitForReadyRead(int(deadline.remainingTime())))
            break;
    }
    // Reset so that an answer left outstanding is not swallowed on a later connection.
    rigctldUnkeyReplies_ = 0;
}

// rigctld answers strictly in order and says nothing about which line an answer belongs to,
// so after a line that was never answered no later answer can be placed. A new connection
// starts clean; the lines that were waiting go out on it, and the push-to-talk state first.
void CatClient::resyncRigctld(const CommandQueue::Item& unanswered)
{
    // rigctldResyncs_ goes back to 0 on any "RPRT" line, so this counts only reconnections with no
    // answer between them.
    if (rigctldResyncs_ >= kMaxRigctldResyncs) {
        // A server that takes lines but never answers: let the supervision try again later.
        emit commandLogged(true, QStringLiteral("rigctld CLOSE (no answers)"));
        rigctldQueue_.clear();
        dropRigctldSocket(false);
        return;
    }
    ++rigctldResyncs_;
    rigctldHeld_.clear();
    // A push-to-talk line that was lost or waiting is sent on the new connection as the
    // state pttOn_ holds by then.
    bool pttLine = unanswered.data.startsWith("\\set_ptt");
    // Push-to-talk lines are not held; they fold into rigctldPttUnsure_. Queued ON then OFF
    // therefore sends only the state that holds once the link is back. The other lines keep their
    // order.
    for (const CommandQueue::Item& item : rigctldQueue_.takePending()) {
        if (item.data.startsWith("\\set_ptt"))
            pttLine = true;
        else
            rigctldHeld_.append(item);
    }
    emit commandLogged(true, QStringLiteral("rigctld RESYNC %1:%2").arg(rigctldHost_).arg(rigctldPort_));
    rigctldResyncing_ = true;
    // The socket is marked as closed by this client before the same socket connects again to the
    // last host and port.
    dropRigctldSocket(true);
    if (pttLine)
        rigctldPttUnsure_ = true;
    rigctldSocket_->connectToHost(rigctldHost_, rigctldPort_, QIODevice::ReadWrite,
                                  QAbstractSocket::AnyIPProtocol);
    // The state now shows the reconnection in progress.
    updateState();
}

void CatClient::releaseCatPttAfterReopen()
{
    // While keying is wanted the flag stays set, and nothing is released.
    if (!catPttUnsure_ || pttMethod_ != PttByCat || pttOn_)
        return;
    // Cleared before the command is built, so a protocol with no push-to-talk command ends the
    // pending release without sending anything.
    catPttUnsure_ = false;
    const QByteArray command =
        buildPttCommand(protocol_, quint8(civAddress_), false, yaesuDialect_, icomProfile_);
    if (command.isEmpty())
        return;
    emit commandLogged(true, QStringLiteral("PTT OFF (cat %1, after reopening)").arg(protocolName(protocol_)));
    enqueueSerial(command, true, true);
}

} // namespace movra::cat

namespace movra::cat {

void CatClient::logLine(const QString& line)
{
    // Goes out with the sent flag false; nothing is written to any link.
    emit commandLogged(false, line);
}

} // namespace movra::cat
