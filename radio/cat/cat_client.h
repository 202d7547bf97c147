// Transceiver control over serial CAT and rigctld: push-to-talk by four methods, frequency,
// mode and power, polling and the read-back of what the transceiver reports.
#pragma once

#include "cat_settings_words.h"
#include "command_queue.h"
#include "rigctld_line_buffer.h"

#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QString>

#include <functional>

class QTcpSocket;
class QTimer;

namespace movra::cat {

// Owns the CAT serial port, a separate PTT serial port and a rigctld connection. Lives on
// the GUI thread. Every written or received line goes out as commandLogged, user-visible
// failures as statusMessage.
class CatClient : public QObject {
    Q_OBJECT
public:
    // Link state, emitted only on change.
    enum State { Disconnected = 0, Connecting = 1, Connected = 2 };
    Q_ENUM(State)

    // Sets one modem-control line (PttLineDtr or PttLineRts) of a port; true on success.
    using ModemLineSetter = std::function<bool(QSerialPort& port, int line, bool level)>;

    // Creates the ports, the socket and the queue timers as children; all links closed.
    explicit CatClient(QObject* parent = nullptr);
    // Unkeys a keyed transmitter (bounded wait) before the links close; emits nothing.
    ~CatClient() override;

    // Protocol (cat::Protocol) and CI-V address; drops queued serial commands and learned state.
    void setProtocol(int protocol, int civAddress);
    // Yaesu dialect (cat::YaesuDialect) for the next commands and opening.
    void setYaesuDialect(int dialect);
    // Icom profile code (0 modern, 1 ic78, 2 ic718).
    void setIcomProfile(int profile);
    // Push-to-talk method (cat::PttMethod).
    void setPttMethod(int method);
    // Link for frequency, mode, power and polling (cat::RigControl).
    void setLinkMethod(int method);
    // Transmit audio enters through the transceiver's USB (data) input.
    void setTxAudioUsb(bool usb);
    // The transceiver's full power in watts; at least 1 is stored.
    void setMaxPowerW(int watts);
    // Replaces how RTS/DTR are set (the default drives the real port's lines).
    void setModemLineSetter(ModemLineSetter setter);
    // How long a rigctld line, and the unkey before a close, waits for its answer: 300 ms,
    // unless a test on a busy machine gives a real rigctld more; at least 1 ms is stored.
    void setRigctldAnswerTimeoutMs(int ms);

    int protocol() const { return protocol_; }
    int yaesuDialect() const { return yaesuDialect_; }
    int icomProfile() const { return icomProfile_; }
    // The state last emitted.
    State state() const { return lastState_; }

    // (Re)opens the CAT port; a blank name only closes it. pttLine is a cat::PttLine.
    void openCat(const QString& portName, int baud, int pttLine);
    // (Re)opens the separate PTT port, whose RTS/DTR lines key the transmitter.
    void openPttPort(const QString& portName, int baud, int pttLine);
    // (Re)connects to a rigctld server; a port outside 1..65535 is refused.
    void connectRigctld(const QString& host, int port);
    // Closes every link (unkeying first) and forgets the push-to-talk state.
    void closeAll();
    // Closes the CAT port (unkeying first).
    void closeCat();
    // Closes the separate PTT port (dropping its lines first).
    void closePttPort();
    // Drops queued rigctld lines and closes the connection (unkeying first).
    void closeRigctld();

    bool isCatOpen() const;
    bool isPttPortOpen() const;
    bool isRigctldConnected() const;
    bool isRigctldDisconnected() const;
    // Looking up the host or connecting.
    bool isRigctldConnecting() const;
    // The CAT port or the PTT port is open or rigctld is connected.
    bool isAnyOpen() const;
    // Frequency, mode and power can be sent over the chosen link.
    bool canControlRig() const;
    // Push-to-talk can be keyed by the chosen method.
    bool canPtt() const;

    // Keys or unkeys the transmitter by the chosen method; always logs "PTT ON/OFF (...)".
    void setPtt(bool on);
    // Tunes the transceiver; frequencies outside 1 Hz..300 GHz are not sent.
    void setFrequency(quint64 hz);
    // Sets mode and submode (and the data mode where the protocol has one).
    void setMode(const QString& mode, const QString& submode);
    // Sets the output power in watts (serial CAT only).
    void setPower(int watts);
    // Queues one cycle of frequency, mode and power queries on the serial CAT link.
    void poll();
    // Writes a line of the station's own into the protocol log (commandLogged, not sent).
    void logLine(const QString& line);

signals:
    void stateChanged(movra::cat::CatClient::State st);
    void statusMessage(const QString& text);
    void commandLogged(bool sent, const QString& line);
    void rigFreqRead(quint64 hz);
    void rigModeRead(int code);
    void rigPowerRead(int watts);
    // The key command was written to the transceiver or rigctld, perhaps after waiting behind
    // other commands; pttKeyed follows when it is taken. Keying lines give pttKeyed alone.
    void pttKeySent();
    // The transmitter was keyed: the key command was taken by the transceiver or rigctld, or
    // a keying line was raised.
    void pttKeyed();
    // The link that carries push-to-talk dropped by itself (a dead rigctld, a vanished port).
    // The push-to-talk state is forgotten, and the release goes out once the link is back.
    void pttLinkLost();

private:
    // Links and state.
    QSerialPort* pttLinePort() const;
    bool setPttLines(bool on);
    void updateState();
    bool openSerial(QSerialPort* port, const QString& name, int baud, int stopBits);
    void closeCatPort(bool unkeyFirst);
    void closePttLinePort();
    void abortRigctld();
    void dropRigctldSocket(bool ownClose);
    void resyncRigctld(const CommandQueue::Item& unanswered);
    void onRigctldConnected();
    void onRigctldDisconnected();
    void losePttLink();
    void releaseCatPttAfterReopen();
    void onCatError(QSerialPort::SerialPortError error);
    void onPttPortError(QSerialPort::SerialPortError error);
    void onRigctldSocketState();
    void onRigctldError();

    // Commands.
    void enqueueSerial(const QByteArray& command, bool reportFailure, bool priority);
    void writeSerial(const QByteArray& command);
    void sendRigctld(const QString& line);
    void onSerialSent(const QByteArray& command);
    void onRigctldSent(const QByteArray& line);
    void onSerialResult(const CommandQueue::Item& item, CommandQueue::Result result);
    void onRigctldResult(const CommandQueue::Item& item, CommandQueue::Result result);
    QString serialLogText(const QByteArray& command) const;
    QString pttChannelDescriptions(bool on);
    void unkeyCatBeforeClose();
    void unkeyRigctldBeforeClose();

    // Replies.
    void onSerialReadyRead();
    void onRigctldReadyRead();
    void takeOldYaesuReply();
    void takeCivFrames();
    void takeTextReplies();
    void handleTextReply(QByteArray reply);
    void handleCivReply(int command, const QByteArray& data);
    // False when the data of a known command is malformed.
    bool handleCivData(int command, const QByteArray& data);
    void handleRigctldLine(const QByteArray& raw);
    void reportFrequency(quint64 hz);

    QSerialPort* catPort_;
    QSerialPort* pttPort_;
    QTcpSocket* rigctldSocket_;
    int pttLine_ = PttLineNone;
    int protocol_ = ProtocolNone;
    int yaesuDialect_ = YaesuNew;
    int icomProfile_ = 0;
    int civAddress_ = 0x94;
    int pttMethod_ = PttByLine;
    int linkMethod_ = RigControlNone;
    bool txAudioUsb_ = false;
    int maxPowerW_ = 100;
    bool pttOn_ = false;
    State lastState_ = Disconnected;
    RigctldLineBuffer rigctldBuffer_;
    QByteArray serialBuffer_;
    int oldYaesuExpect_ = 0;
    bool catErrorReported_ = false;
    bool pttErrorReported_ = false;
    QTimer* serialQueueTimer_;
    QTimer* rigctldQueueTimer_;
    CommandQueue serialQueue_;
    CommandQueue rigctldQueue_;
    int civFilter_ = 1;
    int faDigits_ = 9;
    // Where connectRigctld last went; a resynchronisation reconnects there.
    QString rigctldHost_;
    quint16 rigctldPort_ = 0;
    // The socket is connected (kept here: the socket reports only the new state).
    bool rigctldUp_ = false;
    // The socket is being closed by this client, not by the peer.
    bool rigctldOwnClose_ = false;
    // A line went unanswered: the connection is made again so that no answer of the old one
    // can be taken for the answer to a later line. Waiting lines are held meanwhile.
    bool rigctldResyncing_ = false;
    QList<CommandQueue::Item> rigctldHeld_;
    // Resynchronisations since the last answer; a server that never answers is given up.
    int rigctldResyncs_ = 0;
    // rigctld's push-to-talk may differ from pttOn_: the state goes out on the next connection.
    bool rigctldPttUnsure_ = false;
    // The same for push-to-talk by serial CAT command: released when the port opens again.
    bool catPttUnsure_ = false;
    // "RPRT" lines awaited while unkeying before a close.
    int rigctldUnkeyReplies_ = 0;
    // How long a rigctld line waits for its answer.
    int rigctldAnswerTimeoutMs_ = 300;
    // Our own open() call is running: its errors are reported as the opening's failure.
    bool openingPort_ = false;
    ModemLineSetter lineSetter_;
};

} // namespace movra::cat
