// A small transceiver on the far end of a pty: answers the Kenwood, wolf, Yaesu (new and old)
// and CI-V commands of the CAT client and keeps the state they set. With answering switched
// off it only records, and the test writes the replies itself.
#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSerialPort>

class CatRig : public QObject {
    Q_OBJECT
public:
    enum Family { Text, OldYaesu, Civ };

    explicit CatRig(Family family, QObject* parent = nullptr);

    // Opens the rig's end of the pty.
    bool open(const QString& portName);
    void close() { port_.close(); }
    // Whether commands are answered (on by default).
    void setAnswering(bool on) { answering_ = on; }
    // CI-V: every command is first echoed back as a shared bus would.
    void setCivEcho(bool on) { civEcho_ = on; }
    // Yaesu (new) frequency replies use this many digits; 11 for Kenwood-style rigs.
    void setFaDigits(int digits) { faDigits_ = digits; }
    // Writes raw bytes to the client and pushes them out.
    void send(const QByteArray& bytes);

    // Every command received, framed: text up to ";", old-Yaesu 5 bytes, CI-V FE..FD.
    QList<QByteArray> received;
    quint64 frequencyHz = 14074000;
    int modeCode = 2;
    int power = 50;
    bool transmitting = false;
    QByteArray dataMode;

signals:
    void commandReceived(const QByteArray& command);

private:
    void onReadyRead();
    void takeText();
    void takeOldYaesu();
    void takeCiv();
    void answerText(const QByteArray& command);
    void answerOldYaesu(const QByteArray& frame);
    void answerCiv(const QByteArray& frame);
    void record(const QByteArray& command);

    Family family_;
    QSerialPort port_;
    QByteArray buffer_;
    bool answering_ = true;
    bool civEcho_ = false;
    int faDigits_ = 11;
};
