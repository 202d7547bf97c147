// CAT client: polling, cutting the serial stream into replies per protocol family, decoding
// them into read-back signals and completing queue items; rigctld reply lines.
#include "cat_client.h"

#include "cat_commands.h"
#include "cat_frames.h"
#include "icom_profile.h"

#include <QTcpSocket>

#include <cmath>

namespace movra::cat {
namespace {

// Serial bytes left over past this are garbage and are dropped.
constexpr int kMaxSerialLeftover = 256;

QByteArray civQuery(int address, const char* payload, int size)
{
    // The payload size is passed explicitly because payloads are raw bytes, not strings.
    return buildCivFrame(quint8(address), QByteArray(payload, size));
}

} // namespace

void CatClient::poll()
{
    // Polling runs only on the serial CAT link; rigctld is never polled.
    if (linkMethod_ != RigControlCat || !catPort_->isOpen() || protocol_ == ProtocolNone)
        return;
    QList<QByteArray> queries;
    if (protocol_ == ProtocolYaesu && yaesuDialect_ == YaesuOld) {
        queries << oldYaesuStatusQuery();
    } else if (protocol_ == ProtocolYaesu) {
        // The Yaesu query asks "MD0;", where Kenwood and Wolf ask "MD;".
        queries << "FA;" << "MD0;" << "PC;";
    } else if (protocol_ == ProtocolKenwood || protocol_ == ProtocolWolf) {
        queries << "FA;" << "MD;" << "PC;";
    } else if (protocol_ == ProtocolIcom) {
        queries << civQuery(civAddress_, "\x03", 1) << civQuery(civAddress_, "\x04", 1);
        if (icomCapabilities(icomProfile_).powerControl)
            queries << civQuery(civAddress_, "\x14\x0A", 2);
    }
    for (const QByteArray& query : queries)
        enqueueSerial(query, false, false);
}

void CatClient::onSerialReadyRead()
{
    const QByteArray bytes = catPort_->readAll();
    if (bytes.isEmpty())
        return;
    const bool oldYaesu = protocol_ == ProtocolYaesu && yaesuDialect_ == YaesuOld;
    // Each raw chunk is logged as it arrives; it may hold part of a reply or several replies.
    emit commandLogged(false, protocol_ == ProtocolIcom || oldYaesu
                                  ? hexDump(bytes)
                                  : QString::fromLatin1(bytes).trimmed());
    serialBuffer_.append(bytes);
    if (oldYaesu)
        takeOldYaesuReply();
    else if (protocol_ == ProtocolIcom)
        takeCivFrames();
    else if (protocol_ != ProtocolNone)
        takeTextReplies();
    // Bytes left after extraction that exceed the cap are cleared. This covers a text stream with
    // no ";", and bytes gathered while no protocol is set.
    if (serialBuffer_.size() > kMaxSerialLeftover)
        serialBuffer_.clear();
}

void CatClient::takeOldYaesuReply()
{
    // The expected reply is cut only when enough bytes are there; any extra bytes stay for the
    // next status query, which clears them.
    if (oldYaesuExpect_ <= 0 || serialBuffer_.size() < oldYaesuExpect_)
        return;
    const QByteArray reply = serialBuffer_.left(oldYaesuExpect_);
    serialBuffer_.remove(0, oldYaesuExpect_);
    oldYaesuExpect_ = 0;
    quint32 value = 0;
    int mode = 0;
    const bool decoded = parseOldYaesuReply(reply, &value, &mode);
    if (decoded) {
        if (value > 0)
            reportFrequency(quint64(value) * 10);
        emit rigModeRead(mode);
    }
    // The queued status query completes as success or failure depending on whether the 5 bytes
    // decoded.
    serialQueue_.onReply(decoded);
}

void CatClient::takeCivFrames()
{
    for (;;) {
        const qsizetype start = serialBuffer_.indexOf("\xFE\xFE");
        if (start < 0)
            return;
        const qsizetype end = serialBuffer_.indexOf('\xFD', start + 2);
        if (end < 0)
            return;
        const QByteArray frame = serialBuffer_.mid(start, end - start + 1);
        // Everything up to the terminator is removed, including any garbage before the preamble;
        // an unterminated frame stays buffered until its end arrives.
        serialBuffer_.remove(0, end + 1);
        int command = 0, destination = 0, source = 0;
        QByteArray data;
        // A malformed frame is consumed and skipped without completing the queue item.
        if (!parseCivFrame(frame, &command, &data, &destination, &source))
            continue;
        const int address = civAddress_ & 0xFF;
        // Our own commands come back as an echo on a shared CI-V line (source E0).
        if (source != address || destination == address)
            continue;
        // Frames addressed to 0x00 update the read-back but complete nothing; only frames to the
        // controller address answer the queued command.
        if (destination == 0x00)
            handleCivData(command, data);
        else if (destination == kCivControllerAddress)
            handleCivReply(command, data);
    }
}

void CatClient::takeTextReplies()
{
    for (;;) {
        const qsizetype end = serialBuffer_.indexOf(';');
        if (end < 0)
            return;
        const QByteArray reply = serialBuffer_.left(end + 1);
        serialBuffer_.remove(0, end + 1);
        handleTextReply(reply);
    }
}

void CatClient::handleCivReply(int command, const QByteArray& data)
{
    bool ok = true;
    if (command == 0xFA)
        ok = false;
    else if (command != 0xFB)
        ok = handleCivData(command, data);
    serialQueue_.onReply(ok);
}

bool CatClient::handleCivData(int command, const QByteArray& data)
{
    if ((command == 0x03 || command == 0x00) && data.size() >= 5) {
        quint64 hz = 0;
        // A garbled reply would read as a frequency no transceiver has.
        if (!parseCivFrequency(data, &hz))
            return false;
        // A zero frequency still counts as well-formed but is not reported.
        if (hz != 0)
            reportFrequency(hz);
    } else if ((command == 0x04 || command == 0x01) && !data.isEmpty()) {
        emit rigModeRead(quint8(data.at(0)));
        if (data.size() >= 2 && quint8(data.at(1)) >= 1 && quint8(data.at(1)) <= 3)
            civFilter_ = quint8(data.at(1));
    } else if (command == 0x14 && data.size() > 2 && quint8(data.at(0)) == 0x0A) {
        const int level = parseCivPowerLevel(data.mid(1, 2));
        // An unreadable level still completes the item as success, but no power is reported.
        if (level < 0)
            return true;
        // The 0 to 255 level is scaled to watts and rounded: 255 gives maxPowerW_, and 128 with
        // 100 W gives 50.
        emit rigPowerRead(int(level * double(maxPowerW_) / 255.0 + 0.5));
    }
    return true;
}

void CatClient::handleTextReply(QByteArray reply)
{
    reply = reply.trimmed();
    if (reply == "?;") {
        // A rejection fails the command in flight; with nothing in flight it is reported directly.
        if (serialQueue_.isBusy()) {
            serialQueue_.onReply(false);
        } else {
            emit commandLogged(false, QStringLiteral("NG: command rejected"));
            emit statusMessage(tr("CAT: command rejected by transceiver"));
        }
        return;
    }
    if (reply.size() <= 2 || !reply.endsWith(';'))
        return;
    // Taken before decoding, because the reply is matched against the item that was in flight when
    // it arrived.
    const bool quietQueryInFlight = serialQueue_.isQuietItemInFlight();
    const QByteArray prefix = reply.left(2).toUpper();
    const QByteArray body = reply.mid(2, reply.size() - 3);
    if (prefix == "FA") {
        bool ok = false;
        const quint64 hz = body.toULongLong(&ok);
        if (ok && hz != 0)
            reportFrequency(hz);
        // Example: "FA014074000;" has a 9-digit body, which sets the width of later Yaesu
        // frequency commands.
        if (protocol_ == ProtocolYaesu && (body.size() == 8 || body.size() == 9))
            faDigits_ = int(body.size());
    } else if (prefix == "MD") {
        bool ok = false;
        // The mode is the single hex digit before ";": "MD0C;" gives 12 and "MD2;" gives 2, while
        // "MD;" yields nothing.
        const int code = reply.size() > 3 ? reply.mid(reply.size() - 2, 1).toInt(&ok, 16) : 0;
        if (ok)
            emit rigModeRead(code);
    } else if (prefix == "PC") {
        bool ok = false;
        const int watts = body.toInt(&ok);
        if (ok && watts >= 0)
            emit rigPowerRead(watts);
    }
    // A late answer to a query that timed out must not complete the next query.
    if (quietQueryInFlight && serialQueue_.currentItem().data.left(2).toUpper() == prefix)
        serialQueue_.onReply(true);
}

void CatClient::onRigctldReadyRead()
{
    const QByteArray bytes = rigctldSocket_->readAll();
    const int droppedBefore = rigctldBuffer_.droppedLines();
    const QList<QByteArray> lines = rigctldBuffer_.append(bytes);
    // The buffer counts lines it discarded for length; a change in that count is logged once per
    // read.
    if (rigctldBuffer_.droppedLines() != droppedBefore)
        emit commandLogged(false, QStringLiteral("rigctld: overlong line dropped"));
    for (const QByteArray& line : lines)
        handleRigctldLine(line);
}

void CatClient::handleRigctldLine(const QByteArray& raw)
{
    const QString line = QString::fromUtf8(raw).trimmed();
    if (line.isEmpty())
        return;
    emit commandLogged(false, line);
    // Lines other than "RPRT" are only logged; they complete no queue item.
    if (!line.startsWith(QLatin1String("RPRT")))
        return;
    // Any answer proves the server alive, so the resynchronisation count starts over.
    rigctldResyncs_ = 0;
    if (rigctldUnkeyReplies_ > 0) {
        --rigctldUnkeyReplies_;
        return;
    }
    bool ok = false;
    const int code = line.mid(4).trimmed().toInt(&ok);
    // "RPRT 0" completes the item as success; any other code, or an unreadable one, fails it.
    rigctldQueue_.onReply(ok && code == 0);
}

void CatClient::reportFrequency(quint64 hz)
{
    // The same range as setFrequency applies, so a garbled read-back outside it is not reported.
    if (isFrequencyInRange(hz))
        emit rigFreqRead(hz);
}

} // namespace movra::cat
