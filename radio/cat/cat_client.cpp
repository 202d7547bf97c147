// CAT client: construction, configuration, opening and closing the links, link state and
// port and socket errors.
#include "cat_client.h"

#include "icom_profile.h"

#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace movra::cat {
namespace {

// PttLineDtr drives DTR; any other line value drives RTS. The result is the port's own success.
bool defaultModemLineSetter(QSerialPort& port, int line, bool level)
{
    return line == PttLineDtr ? port.setDataTerminalReady(level) : port.setRequestToSend(level);
}

// These errors mean the port can no longer be used, and the handlers close it; any other error is
// only reported.
bool isFatalPortError(QSerialPort::SerialPortError error)
{
    switch (error) {
    case QSerialPort::DeviceNotFoundError:
    case QSerialPort::PermissionError:
    case QSerialPort::WriteError:
    case QSerialPort::ReadError:
    case QSerialPort::ResourceError:
        return true;
    default:
        return false;
    }
}

// Any state other than Connected or Connecting is logged as DISCONNECTED.
QString stateWord(CatClient::State state)
{
    switch (state) {
    case CatClient::Connected: return QStringLiteral("CONNECTED");
    case CatClient::Connecting: return QStringLiteral("CONNECTING");
    default: return QStringLiteral("DISCONNECTED");
    }
}

} // namespace

// The ports, socket and timers are children of this object, so Qt destroys them along with it.
CatClient::CatClient(QObject* parent)
    : QObject(parent),
      catPort_(new QSerialPort(this)),
      pttPort_(new QSerialPort(this)),
      rigctldSocket_(new QTcpSocket(this)),
      serialQueueTimer_(new QTimer(this)),
      rigctldQueueTimer_(new QTimer(this)),
      lineSetter_(defaultModemLineSetter)
{
    connect(catPort_, &QSerialPort::readyRead, this, &CatClient::onSerialReadyRead);
    connect(catPort_, &QSerialPort::errorOccurred, this, &CatClient::onCatError);
    connect(pttPort_, &QSerialPort::errorOccurred, this, &CatClient::onPttPortError);
    // The connected and disconnected signals and stateChanged can each reach updateState for one
    // change; repeated calls are harmless because it emits only when the state differs.
    connect(rigctldSocket_, &QTcpSocket::connected, this, &CatClient::updateState);
    connect(rigctldSocket_, &QTcpSocket::disconnected, this, &CatClient::updateState);
    connect(rigctldSocket_, &QTcpSocket::stateChanged, this, &CatClient::onRigctldSocketState);
    connect(rigctldSocket_, &QTcpSocket::readyRead, this, &CatClient::onRigctldReadyRead);
    connect(rigctldSocket_, &QTcpSocket::errorOccurred, this, &CatClient::onRigctldError);

    // Serial commands are spaced 20 ms apart and wait 300 ms for an answer by default. Sent bytes
    // and results come back through the hooks. The rigctld queue below gets no gap.
    serialQueue_.setTimer(serialQueueTimer_);
    serialQueue_.setGapMs(20);
    serialQueue_.setDefaultTimeoutMs(300);
    serialQueue_.setSendHook([this](const QByteArray& bytes) { onSerialSent(bytes); });
    serialQueue_.setResultHook([this](const CommandQueue::Item& item, CommandQueue::Result r) {
        onSerialResult(item, r);
    });
    connect(serialQueueTimer_, &QTimer::timeout, this, [this] { serialQueue_.onTimeout(); });

    rigctldQueue_.setTimer(rigctldQueueTimer_);
    rigctldQueue_.setDefaultTimeoutMs(300);
    rigctldQueue_.setSendHook([this](const QByteArray& bytes) { onRigctldSent(bytes); });
    rigctldQueue_.setResultHook([this](const CommandQueue::Item& item, CommandQueue::Result r) {
        onRigctldResult(item, r);
    });
    connect(rigctldQueueTimer_, &QTimer::timeout, this, [this] { rigctldQueue_.onTimeout(); });
}

CatClient::~CatClient()
{
    // The owner may be half destroyed by now: unkey quietly, then let the children close.
    const QSignalBlocker quiet(this);
    closeAll();
}

// A protocol change drops every queued command and partial reply of the old protocol, and puts
// civFilter_, faDigits_ and oldYaesuExpect_ back to their starting values.
void CatClient::setProtocol(int protocol, int civAddress)
{
    protocol_ = protocol;
    civAddress_ = civAddress;
    serialQueue_.clear();
    rigctldQueue_.clear();
    civFilter_ = 1;
    faDigits_ = 9;
    serialBuffer_.clear();
    oldYaesuExpect_ = 0;
}

void CatClient::setYaesuDialect(int dialect) { yaesuDialect_ = dialect; }
void CatClient::setIcomProfile(int profile) { icomProfile_ = profile; }
void CatClient::setPttMethod(int method) { pttMethod_ = method; }
void CatClient::setLinkMethod(int method) { linkMethod_ = method; }
void CatClient::setTxAudioUsb(bool usb) { txAudioUsb_ = usb; }
// Clamped to at least 1 W, so 0 or a negative value becomes 1.
void CatClient::setMaxPowerW(int watts) { maxPowerW_ = std::max(1, watts); }

void CatClient::setModemLineSetter(ModemLineSetter setter)
{
    // An empty setter restores the default DTR/RTS setter.
    lineSetter_ = setter ? std::move(setter) : ModemLineSetter(defaultModemLineSetter);
}

void CatClient::setRigctldAnswerTimeoutMs(int ms)
{
    // Clamped to at least 1 ms.
    rigctldAnswerTimeoutMs_ = std::max(1, ms);
}

// The port is always 8 data bits, no parity and no flow control; any stopBits other than 2 means
// one stop bit.
bool CatClient::openSerial(QSerialPort* port, const QString& name, int baud, int stopBits)
{
    port->setPortName(name);
    port->setBaudRate(baud);
    port->setDataBits(QSerialPort::Data8);
    port->setParity(QSerialPort::NoParity);
    port->setStopBits(stopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop);
    port->setFlowControl(QSerialPort::NoFlowControl);
    // While the flag is set, the error handlers ignore errors raised by open itself; the caller
    // reports a failed open through errorString instead.
    openingPort_ = true;
    const bool opened = port->open(QIODevice::ReadWrite);
    openingPort_ = false;
    return opened;
}

void CatClient::openCat(const QString& portName, int baud, int pttLine)
{
    pttLine_ = pttLine;
    serialQueue_.clear();
    civFilter_ = 1;
    faDigits_ = 9;
    serialBuffer_.clear();
    oldYaesuExpect_ = 0;
    // The rate actually used comes from effectiveBaud for the protocol and Yaesu dialect, so it
    // may differ from the baud given.
    const int rate = effectiveBaud(protocol_, yaesuDialect_, baud);
    // An open port is unkeyed and its PTT lines are dropped before it is closed, so a reopen never
    // leaves the transmitter keyed through the old port.
    if (catPort_->isOpen()) {
        unkeyCatBeforeClose();
        emit commandLogged(true, QStringLiteral("CLOSE %1").arg(catPort_->portName()));
        if (pttLinePort() == catPort_)
            setPttLines(false);
        catPort_->close();
    }
    // An empty or all-blank name just closes the port and leaves it closed.
    const QString name = portName.trimmed();
    if (!name.isEmpty()) {
        // Only the old Yaesu dialect gets two stop bits.
        const bool oldYaesu = protocol_ == ProtocolYaesu && yaesuDialect_ == YaesuOld;
        if (openSerial(catPort_, name, rate, oldYaesu ? 2 : 1)) {
            emit commandLogged(true, QStringLiteral("OPEN %1 @%2 %3")
                                         .arg(name).arg(rate).arg(pttLineName(pttLine_)));
            // A successful open lets the next fatal error be reported again.
            catErrorReported_ = false;
            // The lines follow the current key state when the CAT port carries them.
            if (pttLinePort() == catPort_)
                setPttLines(pttOn_);
            releaseCatPttAfterReopen();
        } else {
            const QString reason = catPort_->errorString();
            emit statusMessage(tr("CAT: cannot open %1: %2").arg(name, reason));
            emit commandLogged(true, QStringLiteral("OPEN %1 FAILED: %2").arg(name, reason));
        }
    }
    updateState();
}

// Unlike the CAT port, the PTT port uses the baud as given and always one stop bit.
void CatClient::openPttPort(const QString& portName, int baud, int pttLine)
{
    pttLine_ = pttLine;
    if (pttPort_->isOpen()) {
        emit commandLogged(true, QStringLiteral("CLOSE %1 (ptt)").arg(pttPort_->portName()));
        setPttLines(false);
        pttPort_->close();
    }
    const QString name = portName.trimmed();
    if (!name.isEmpty()) {
        if (openSerial(pttPort_, name, baud, 1)) {
            emit commandLogged(true, QStringLiteral("OPEN %1 @%2 (ptt %3)")
                                         .arg(name).arg(baud).arg(pttLineName(pttLine_)));
            pttErrorReported_ = false;
            // After a successful open, the lines are set to the current key state.
            setPttLines(pttOn_);
        } else {
            const QString reason = pttPort_->errorString();
            emit statusMessage(tr("PTT: cannot open %1: %2").arg(name, reason));
            emit commandLogged(true, QStringLiteral("OPEN %1 (ptt) FAILED: %2").arg(name, reason));
        }
    }
    updateState();
}

void CatClient::connectRigctld(const QString& host, int port)
{
    // Any earlier connection is unkeyed and aborted first, so this call also serves to disconnect.
    abortRigctld();
    rigctldQueue_.clear();
    const QString name = host.trimmed();
    // A port outside 1..65535 is refused, for example 0 or 70000; an empty host only disconnects.
    if (!name.isEmpty() && (port < 1 || port > 65535)) {
        emit statusMessage(tr("CAT rigctld: invalid port %1").arg(port));
        emit commandLogged(true, QStringLiteral("rigctld CONNECT %1:%2 REFUSED: invalid port")
                                     .arg(name).arg(port));
    } else if (!name.isEmpty()) {
        emit commandLogged(true, QStringLiteral("rigctld CONNECT %1:%2").arg(name).arg(port));
        rigctldHost_ = name;
        rigctldPort_ = quint16(port);
        // Either IPv4 or IPv6 may be used. The outcome arrives later through stateChanged and
        // errorOccurred.
        rigctldSocket_->connectToHost(name, quint16(port), QIODevice::ReadWrite,
                                      QAbstractSocket::AnyIPProtocol);
    }
    updateState();
}

void CatClient::closeAll()
{
    // The rigctld unkey waits for the answers to lines still in flight, so it goes first.
    abortRigctld();
    serialQueue_.clear();
    rigctldQueue_.clear();
    // The separate PTT port drops its lines before the CAT port is unkeyed and closed.
    closePttLinePort();
    closeCatPort(true);
    // This is cleared last, so a later open does not key the lines again through
    // setPttLines(pttOn_).
    pttOn_ = false;
    updateState();
}

void CatClient::closeCat()
{
    closeCatPort(true);
    updateState();
}

// The queue and the receive state are cleared even when the port is already closed. unkeyFirst is
// false after a fatal error, when nothing can be written.
void CatClient::closeCatPort(bool unkeyFirst)
{
    serialQueue_.clear();
    serialBuffer_.clear();
    oldYaesuExpect_ = 0;
    if (!catPort_->isOpen())
        return;
    if (unkeyFirst)
        unkeyCatBeforeClose();
    if (pttLinePort() == catPort_)
        setPttLines(false);
    catPort_->close();
    emit commandLogged(true, QStringLiteral("CLOSE %1").arg(catPort_->portName()));
}

void CatClient::closePttPort()
{
    closePttLinePort();
    updateState();
}

void CatClient::closePttLinePort()
{
    if (!pttPort_->isOpen())
        return;
    setPttLines(false);
    pttPort_->close();
    emit commandLogged(true, QStringLiteral("CLOSE %1 (ptt)").arg(pttPort_->portName()));
}

void CatClient::closeRigctld()
{
    abortRigctld();
    rigctldQueue_.clear();
    updateState();
}

// The resync flag and held commands are cleared even with no socket. A socket that is connecting
// or connected is unkeyed before the abort.
void CatClient::abortRigctld()
{
    rigctldResyncing_ = false;
    rigctldHeld_.clear();
    if (rigctldSocket_->state() == QAbstractSocket::UnconnectedState)
        return;
    unkeyRigctldBeforeClose();
    rigctldQueue_.clear();
    emit commandLogged(true, QStringLiteral("rigctld CLOSE"));
    dropRigctldSocket(true);
}

// The flag is true only during abort, so onRigctldDisconnected, when the abort's state change
// reaches it, sees the close as its own and does not report a lost PTT link.
void CatClient::dropRigctldSocket(bool ownClose)
{
    rigctldOwnClose_ = ownClose;
    rigctldSocket_->abort();
    rigctldOwnClose_ = false;
}

bool CatClient::isCatOpen() const { return catPort_->isOpen(); }
bool CatClient::isPttPortOpen() const { return pttPort_->isOpen(); }

bool CatClient::isRigctldConnected() const
{
    return rigctldSocket_->state() == QAbstractSocket::ConnectedState;
}

bool CatClient::isRigctldDisconnected() const
{
    return rigctldSocket_->state() == QAbstractSocket::UnconnectedState;
}

bool CatClient::isRigctldConnecting() const
{
    const auto state = rigctldSocket_->state();
    return state == QAbstractSocket::HostLookupState || state == QAbstractSocket::ConnectingState;
}

// A rigctld connection still connecting does not count as open.
bool CatClient::isAnyOpen() const
{
    return isCatOpen() || isPttPortOpen() || isRigctldConnected();
}

// Rig control needs the link method's own channel; CAT also needs a protocol other than none. Any
// other link method cannot control the rig.
bool CatClient::canControlRig() const
{
    if (linkMethod_ == RigControlCat)
        return isCatOpen() && protocol_ != ProtocolNone;
    if (linkMethod_ == RigControlRigctld)
        return isRigctldConnected();
    return false;
}

// Icom CAT PTT also needs a profile whose capabilities include catPtt. An unknown method can never
// key.
bool CatClient::canPtt() const
{
    switch (pttMethod_) {
    case PttByLine:
        return isCatOpen() && pttLine_ != PttLineNone;
    case PttByCat:
        return isCatOpen() && protocol_ != ProtocolNone
            && (protocol_ != ProtocolIcom || icomCapabilities(icomProfile_).catPtt);
    case PttByRigctld:
        return isRigctldConnected();
    case PttBySeparatePort:
        return isPttPortOpen() && pttLine_ != PttLineNone;
    default:
        return false;
    }
}

// The PTT port carries the lines only for PttBySeparatePort; every other method uses the CAT
// port's lines.
QSerialPort* CatClient::pttLinePort() const
{
    return pttMethod_ == PttBySeparatePort ? pttPort_ : catPort_;
}

// Returns false when the method does not use lines or the port is closed. For PttLineBoth, RTS is
// set even if DTR failed, because the setter is called before the && ok; the result is true only
// if both succeeded.
bool CatClient::setPttLines(bool on)
{
    QSerialPort* port = pttLinePort();
    if (!pttUsesLines(pttMethod_, pttLine_) || !port->isOpen())
        return false;
    bool ok = true;
    if (pttLine_ == PttLineDtr || pttLine_ == PttLineBoth)
        ok = lineSetter_(*port, PttLineDtr, on) && ok;
    if (pttLine_ == PttLineRts || pttLine_ == PttLineBoth)
        ok = lineSetter_(*port, PttLineRts, on) && ok;
    return ok;
}

// Connected outranks Connecting. A signal is sent only on a change, so callers may call this after
// every step.
void CatClient::updateState()
{
    State state = Disconnected;
    if (isAnyOpen())
        state = Connected;
    else if (isRigctldConnecting())
        state = Connecting;
    if (state == lastState_)
        return;
    lastState_ = state;
    emit commandLogged(false, QStringLiteral("CAT %1").arg(stateWord(state)));
    emit stateChanged(state);
}

// Non-fatal errors are reported each time. A fatal one is reported once, until a successful reopen
// clears catErrorReported_.
void CatClient::onCatError(QSerialPort::SerialPortError error)
{
    if (error == QSerialPort::NoError || openingPort_)
        return;
    const bool fatal = isFatalPortError(error);
    if (fatal && catErrorReported_)
        return;
    catErrorReported_ = catErrorReported_ || fatal;
    const QString reason = catPort_->errorString();
    emit statusMessage(tr("CAT serial: %1").arg(reason));
    emit commandLogged(false, QStringLiteral("ERROR serial: %1").arg(reason));
    // The port is closed without an unkey. A CAT-keyed transmitter is marked unsure, and CAT or
    // line PTT is reported lost.
    if (fatal && catPort_->isOpen()) {
        // The port is gone: nothing can be written to it any more.
        closeCatPort(false);
        if (pttMethod_ == PttByCat)
            catPttUnsure_ = true;
        if (pttMethod_ == PttByCat || pttMethod_ == PttByLine)
            losePttLink();
        updateState();
    }
}

// A non-fatal PTT port error gives only a status message, with no log line.
void CatClient::onPttPortError(QSerialPort::SerialPortError error)
{
    if (error == QSerialPort::NoError || openingPort_)
        return;
    const QString reason = pttPort_->errorString();
    if (!isFatalPortError(error)) {
        emit statusMessage(tr("PTT serial: %1").arg(reason));
        return;
    }
    if (pttErrorReported_)
        return;
    pttErrorReported_ = true;
    emit statusMessage(tr("PTT serial: %1").arg(reason));
    emit commandLogged(false, QStringLiteral("ERROR PTT serial: %1").arg(reason));
    if (pttPort_->isOpen()) {
        closePttLinePort();
        // The link is reported lost only when this port carries the PTT.
        if (pttMethod_ == PttBySeparatePort)
            losePttLink();
        updateState();
    }
}

void CatClient::onRigctldSocketState()
{
    const auto state = rigctldSocket_->state();
    if (state == QAbstractSocket::ConnectedState) {
        emit commandLogged(false, QStringLiteral("rigctld CONNECTED"));
        onRigctldConnected();
    }
    if (state == QAbstractSocket::UnconnectedState) {
        emit commandLogged(false, QStringLiteral("rigctld DISCONNECTED"));
        onRigctldDisconnected();
    }
    updateState();
}

// A key state in doubt is resent first, and the held commands follow in their original order.
void CatClient::onRigctldConnected()
{
    rigctldUp_ = true;
    rigctldResyncing_ = false;
    if (pttMethod_ == PttByRigctld && rigctldPttUnsure_) {
        // A release that could not be sent, or a key state a dropped connection left open.
        rigctldPttUnsure_ = false;
        sendRigctld(pttOn_ ? QStringLiteral("\\set_ptt 1") : QStringLiteral("\\set_ptt 0"));
    }
    // std::exchange empties the held list before the commands are queued, so none is queued twice.
    const QList<CommandQueue::Item> held = std::exchange(rigctldHeld_, {});
    for (const CommandQueue::Item& item : held)
        rigctldQueue_.enqueue(item);
}

void CatClient::onRigctldDisconnected()
{
    // Nothing in flight can be answered any more; its time-out would only add noise.
    rigctldQueue_.clear();
    rigctldBuffer_.clear();
    const bool wasUp = rigctldUp_;
    rigctldUp_ = false;
    // Only a connection that was up, and not in a resync, leaves the key state in doubt for the
    // next connect.
    if (wasUp && !rigctldResyncing_)
        rigctldPttUnsure_ = true;
    // A close made by this client stops here: it reports no lost link.
    if (rigctldOwnClose_)
        return;
    // A disconnect during a resync counts as a failed resync and, with rigctld PTT, also loses the
    // link.
    const bool resyncFailed = rigctldResyncing_;
    rigctldResyncing_ = false;
    rigctldHeld_.clear();
    if ((wasUp || resyncFailed) && pttMethod_ == PttByRigctld)
        losePttLink();
}

void CatClient::losePttLink()
{
    // Whatever keyed the transmitter through this link can no longer be trusted to go on.
    pttOn_ = false;
    emit commandLogged(false, QStringLiteral("PTT link lost"));
    emit pttLinkLost();
}

// Errors are only reported here; the disconnect itself is handled through the state change.
void CatClient::onRigctldError()
{
    const QString reason = rigctldSocket_->errorString();
    emit statusMessage(tr("CAT rigctld: %1").arg(reason));
    emit commandLogged(false, QStringLiteral("ERROR rigctld: %1").arg(reason));
}

} // namespace movra::cat
