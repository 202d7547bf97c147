// Test transceiver answering CAT commands over a pty.
#include "support_cat_rig.h"

namespace {

// Two decimal digits per byte, high nibble first, first byte most significant: 0x14 0x07 gives 14,
// then 14 × 100 + 7 = 1407.
quint64 bcdDigitsMsbFirst(const QByteArray& bytes)
{
    quint64 value = 0;
    for (char c : bytes)
        value = value * 100 + (quint8(c) >> 4) * 10 + (quint8(c) & 0x0F);
    return value;
}

// Same packing read from the last byte back: 00 40 07 14 00 builds 14, 1407, 140740, then
// 14074000.
quint64 bcdDigitsLsbFirst(const QByteArray& bytes)
{
    quint64 value = 0;
    for (qsizetype i = bytes.size(); i > 0; --i)
        value = value * 100 + (quint8(bytes.at(i - 1)) >> 4) * 10 + (quint8(bytes.at(i - 1)) & 0x0F);
    return value;
}

char bcd(int twoDigits)
{
    return char(((twoDigits / 10) << 4) | (twoDigits % 10));
}

// Reply frame: FE FE, the two fixed address bytes, the payload, then FD; answerCiv strips the same
// four header bytes and the FD from incoming frames.
QByteArray civAnswer(const QByteArray& payload)
{
    return QByteArray("\xFE\xFE\xE0\x94", 4) + payload + '\xFD';
}

} // namespace

CatRig::CatRig(Family family, QObject* parent) : QObject(parent), family_(family)
{
    connect(&port_, &QSerialPort::readyRead, this, &CatRig::onReadyRead);
}

bool CatRig::open(const QString& portName)
{
    port_.setPortName(portName);
    return port_.open(QIODevice::ReadWrite);
}

void CatRig::send(const QByteArray& bytes)
{
    port_.write(bytes);
    port_.flush();
}

void CatRig::onReadyRead()
{
    // A command can arrive split over several reads, so each take function removes only complete
    // commands and leaves a partial tail in buffer_ for the next read.
    buffer_.append(port_.readAll());
    switch (family_) {
    case Text: takeText(); break;
    case OldYaesu: takeOldYaesu(); break;
    case Civ: takeCiv(); break;
    }
}

void CatRig::record(const QByteArray& command)
{
    // Stored before the signal, so a slot on commandReceived already finds the command in
    // received.
    received.append(command);
    emit commandReceived(command);
}

void CatRig::takeText()
{
    // With buffer "FA;MD" the loop records "FA;" and keeps "MD" until its ';' arrives.
    for (qsizetype end; (end = buffer_.indexOf(';')) >= 0;) {
        const QByteArray command = buffer_.left(end + 1);
        buffer_.remove(0, end + 1);
        record(command);
        if (answering_)
            answerText(command);
    }
}

void CatRig::answerText(const QByteArray& command)
{
    const QByteArray name = command.left(2);
    const QByteArray body = command.mid(2, command.size() - 3);
    // An empty body is a query and any other body is a set. 14074000 with faDigits_ 11 replies
    // "FA00014074000;"; an MD reply echoes its body, so "MD0;" with modeCode 2 answers "MD02;". TX
    // and RX match whole commands, and anything unrecognised gets "?;".
    if (name == "FA" && body.isEmpty())
        send("FA" + QByteArray::number(frequencyHz).rightJustified(faDigits_, '0') + ';');
    else if (name == "FA")
        frequencyHz = body.toULongLong();
    else if (name == "MD" && (body.isEmpty() || body == "0"))
        send("MD" + body + QByteArray::number(modeCode, 16).toUpper() + ';');
    else if (name == "MD")
        modeCode = body.right(1).toInt(nullptr, 16);
    else if (name == "PC" && body.isEmpty())
        send("PC" + QByteArray::number(power).rightJustified(3, '0') + ';');
    else if (name == "PC")
        power = body.toInt();
    else if (command == "TX;" || command == "TX1;")
        transmitting = true;
    else if (command == "RX;" || command == "TX0;")
        transmitting = false;
    else if (name == "DA")
        dataMode = body;
    else
        send("?;");
}

void CatRig::takeOldYaesu()
{
    // Frames are five bytes with no terminator, so framing is by count alone; fewer than five
    // bytes wait for more.
    while (buffer_.size() >= 5) {
        const QByteArray frame = buffer_.left(5);
        buffer_.remove(0, 5);
        record(frame);
        if (answering_)
            answerOldYaesu(frame);
    }
}

void CatRig::answerOldYaesu(const QByteArray& frame)
{
    switch (quint8(frame.at(4))) {
    case 0x03: {
        QByteArray reply;
        // Tens of Hz as four BCD bytes, most significant first, then the mode byte: 14074000 gives
        // 1407400, prepended as 00, 74, 40, 01 into 01 40 74 00.
        quint64 tens = frequencyHz / 10;
        for (int i = 0; i < 4; ++i, tens /= 100)
            reply.prepend(bcd(int(tens % 100)));
        send(reply + char(modeCode));
        break;
    }
    // Inverse of the reply: 01 40 74 00 reads 1407400, and times 10 that is 14074000 Hz.
    case 0x01: frequencyHz = bcdDigitsMsbFirst(frame.left(4)) * 10; break;
    case 0x07: modeCode = quint8(frame.at(0)); break;
    case 0x08: transmitting = true; break;
    case 0x88: transmitting = false; break;
    default: break;
    }
}

void CatRig::takeCiv()
{
    for (;;) {
        // Without an FE FE and a later FD the buffer is kept whole; remove(0, end + 1) also drops
        // any bytes before the preamble.
        const qsizetype start = buffer_.indexOf("\xFE\xFE");
        const qsizetype end = start < 0 ? -1 : buffer_.indexOf('\xFD', start + 2);
        if (end < 0)
            return;
        const QByteArray frame = buffer_.mid(start, end - start + 1);
        buffer_.remove(0, end + 1);
        record(frame);
        // The echo goes out before the answer, so the client reads its own command first.
        if (civEcho_)
            send(frame);
        if (answering_)
            answerCiv(frame);
    }
}

void CatRig::answerCiv(const QByteArray& frame)
{
    // An empty payload gets no reply.
    const QByteArray payload = frame.mid(4, frame.size() - 5);
    if (payload.isEmpty())
        return;
    const quint8 command = quint8(payload.at(0));
    const QByteArray data = payload.mid(1);
    QByteArray ack("\xFB", 1);
    if (command == 0x03) {
        QByteArray bytes;
        quint64 hz = frequencyHz;
        // Lowest pair first: 14074000 gives 00 40 07 14 00.
        for (int i = 0; i < 5; ++i, hz /= 100)
            bytes.append(bcd(int(hz % 100)));
        send(civAnswer('\x03' + bytes));
    } else if (command == 0x04) {
        send(civAnswer(QByteArray("\x04", 1) + char(modeCode) + '\x01'));
    } else if (command == 0x14 && data == QByteArray("\x0A", 1)) {
        // 50 percent gives 50 × 255 / 100 = 127, sent as 0x01 then bcd(27) = 0x27.
        const int level = power * 255 / 100;
        send(civAnswer(QByteArray("\x14\x0A", 2) + char(level / 100) + bcd(level % 100)));
    } else if (command == 0x05) {
        frequencyHz = bcdDigitsLsbFirst(data.left(5));
        send(civAnswer(ack));
    } else if (command == 0x06) {
        modeCode = data.isEmpty() ? modeCode : quint8(data.at(0));
        send(civAnswer(ack));
    } else if (command == 0x1C) {
        // Fewer than two data bytes clears transmitting.
        transmitting = data.size() >= 2 && data.at(1) == 1;
        send(civAnswer(ack));
    } else {
        send(civAnswer(ack));
    }
}
