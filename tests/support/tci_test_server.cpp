// Loopback TCI server for tests: greeting, command log, echoes and audio streams.
#include "tci_test_server.h"

#include <QWebSocket>
#include <QWebSocketServer>

#include <cmath>
#include <cstring>

namespace movra::test {
namespace {

// Writes the low byte first: 0x01020304 becomes 04 03 02 01.
void appendLe32(QByteArray& out, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        out.append(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Reads bytes offset+3 down to offset. The caller must make sure that offset+4 does not exceed the
// size, which onBinary does by requiring 64 bytes first.
quint32 readLe32(const QByteArray& data, int offset)
{
    quint32 value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<quint8>(data.at(offset + i));
    return value;
}

} // namespace

TciTestServer::TciTestServer(QObject* parent)
    : QObject(parent)
    , greeting_{QStringLiteral("PROTOCOL:ExpertSDR3,1.9;"), QStringLiteral("DEVICE:SunSDR2PRO;"),
                QStringLiteral("TRX_COUNT:1;"), QStringLiteral("READY;")}
{
    // Both timers get the real-time interval here, but they only run once a command or a
    // connection starts them.
    rxTimer_.setInterval(kRealTimeIntervalMs);
    chronoTimer_.setInterval(kRealTimeIntervalMs);
    connect(&rxTimer_, &QTimer::timeout, this, &TciTestServer::sendRxFrame);
    connect(&chronoTimer_, &QTimer::timeout, this, &TciTestServer::sendChrono);
}

TciTestServer::~TciTestServer()
{
    rxTimer_.stop();
    chronoTimer_.stop();
    for (QWebSocket* client : clients_) {
        // Disconnecting before abort keeps the disconnected handler from editing clients_ during
        // this loop and from scheduling a second deletion of a client deleted here.
        client->disconnect(this);
        client->abort();
        delete client;
    }
    clients_.clear();
    delete server_;
}

bool TciTestServer::listen(quint16 port)
{
    server_ = new QWebSocketServer(QStringLiteral("tci-test-server"), QWebSocketServer::NonSecureMode);
    return startListening(port);
}

bool TciTestServer::listenTls(const QSslConfiguration& tls, quint16 port)
{
    server_ = new QWebSocketServer(QStringLiteral("tci-test-server"), QWebSocketServer::SecureMode);
    server_->setSslConfiguration(tls);
    return startListening(port);
}

bool TciTestServer::startListening(quint16 port)
{
    // The connection is made before listening, so no pending connection can be missed.
    connect(server_, &QWebSocketServer::newConnection, this, &TciTestServer::onNewConnection);
    return server_->listen(QHostAddress::LocalHost, port);
}

quint16 TciTestServer::port() const
{
    // Returns 0 before listen or listenTls has created the server.
    return server_ ? server_->serverPort() : 0;
}

void TciTestServer::setGreeting(const QStringList& records)
{
    greeting_ = records;
}

void TciTestServer::setRxSampleRate(quint32 rate)
{
    rxRate_ = rate;
}

void TciTestServer::setRxChannels(quint32 channels)
{
    rxChannels_ = channels;
}

void TciTestServer::setRxIntervalMs(int ms)
{
    rxTimer_.setInterval(ms);
}

void TciTestServer::setRxTone(double hz, float amplitude)
{
    toneHz_ = hz;
    toneAmplitude_ = amplitude;
}

void TciTestServer::setRxNoise(float amplitude)
{
    noiseAmplitude_ = amplitude;
}

void TciTestServer::queueRxSamples(const std::vector<float>& samples)
{
    // Already-played samples are discarded before appending. Example: with 1000 queued and 600
    // played, adding 500 leaves 400 + 500 samples, played from position 0.
    rxQueue_.erase(rxQueue_.begin(), rxQueue_.begin() + std::ptrdiff_t(rxQueuePos_));
    rxQueuePos_ = 0;
    rxQueue_.insert(rxQueue_.end(), samples.begin(), samples.end());
}

void TciTestServer::setChrono(quint32 samples, int intervalMs)
{
    chronoSamples_ = samples;
    // Chrono frames go out on this interval only while the transmitter is keyed.
    chronoTimer_.setInterval(intervalMs);
}

QStringList TciTestServer::commands() const
{
    return commands_;
}

void TciTestServer::clearCommands()
{
    commands_.clear();
}

std::vector<float> TciTestServer::txAudio() const
{
    return txAudio_;
}

int TciTestServer::txFrames() const
{
    return txFrames_;
}

int TciTestServer::rxFramesSent() const
{
    return rxFramesSent_;
}

int TciTestServer::chronoFramesSent() const
{
    return chronoFramesSent_;
}

int TciTestServer::clientCount() const
{
    return static_cast<int>(clients_.size());
}

bool TciTestServer::transmitting() const
{
    return transmitting_;
}

void TciTestServer::sendText(const QString& text)
{
    // Goes to every connected client, not only the one whose command caused it.
    for (QWebSocket* client : clients_)
        client->sendTextMessage(text);
}

void TciTestServer::sendBinary(const QByteArray& data)
{
    for (QWebSocket* client : clients_)
        client->sendBinaryMessage(data);
}

void TciTestServer::dropClients()
{
    // close() only starts the closing handshake; each client leaves clients_ later, when its
    // disconnected signal fires.
    for (QWebSocket* client : clients_)
        client->close();
}

QByteArray TciTestServer::streamFrame(quint32 streamType, quint32 sampleRate, quint32 channels,
                                      quint32 length, const std::vector<float>& mono)
{
    QByteArray frame;
    // Eight 32-bit header words fill bytes 0-31 and 32 zero bytes pad the header to 64. onBinary
    // reads the same layout: word 2 at byte 8, the type at 24 and the channel count at 28.
    for (quint32 word : {0u, sampleRate, 3u, 0u, 0u, length, streamType, channels})
        appendLe32(frame, word);
    frame.append(QByteArray(32, 0));
    // A hostile channel count only goes into the header; the samples are then written once.
    const quint32 repeat = channels >= 1 && channels <= 8 ? channels : 1;
    for (float sample : mono) {
        quint32 bits;
        // The float's raw bits are copied and written once per channel, interleaved. Example: 3
        // mono samples with 2 channels give 24 bytes after the header.
        std::memcpy(&bits, &sample, sizeof bits);
        for (quint32 c = 0; c < repeat; ++c)
            appendLe32(frame, bits);
    }
    return frame;
}

void TciTestServer::onNewConnection()
{
    while (QWebSocket* client = server_->nextPendingConnection()) {
        clients_.append(client);
        connect(client, &QWebSocket::textMessageReceived, this, &TciTestServer::onText);
        connect(client, &QWebSocket::binaryMessageReceived, this, &TciTestServer::onBinary);
        connect(client, &QWebSocket::disconnected, this, [this, client] {
            // deleteLater rather than delete, because this handler runs inside a signal of the
            // socket itself.
            clients_.removeAll(client);
            client->deleteLater();
            // The transmitter stays as it was, as real control software may leave it: only
            // a release the station sends unkeys it.
            if (clients_.isEmpty()) {
                rxTimer_.stop();
                chronoTimer_.stop();
            }
            emit clientDisconnected();
        });
        for (const QString& record : greeting_)
            client->sendTextMessage(record);
        // The last disconnect stopped the chrono timer, so a client that joins while the
        // transmitter is still keyed restarts it.
        if (transmitting_)
            chronoTimer_.start();
        emit clientConnected();
    }
}

void TciTestServer::onText(const QString& text)
{
    // Example: "VFO:0,0,7074000;TRX:0,true;" yields two records. Empty and blank records are
    // skipped.
    const QStringList records = text.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString& record : records) {
        const QString trimmed = record.trimmed();
        if (!trimmed.isEmpty())
            handleCommand(trimmed);
    }
}

void TciTestServer::handleCommand(const QString& record)
{
    // Records are logged exactly as sent; only the name is upper-cased, and only for matching.
    // Example: "trx:0,true" gives name "TRX" and args "0" and "true".
    commands_.append(record);
    const QString name = record.section(QLatin1Char(':'), 0, 0).trimmed().toUpper();
    const QStringList args = record.section(QLatin1Char(':'), 1).split(QLatin1Char(','));
    if (name == QLatin1String("VFO") || name == QLatin1String("MODULATION")
        || name == QLatin1String("DRIVE")) {
        sendText(record + QLatin1Char(';'));
    } else if (name == QLatin1String("TRX")) {
        // Only "true", in any case, keys the transmitter; any other value, or a missing one,
        // unkeys it. The reply echoes the first argument.
        transmitting_ = args.value(1).trimmed().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
        sendText(QStringLiteral("TRX:%1,%2;").arg(args.value(0), transmitting_ ? "true" : "false"));
        if (transmitting_)
            chronoTimer_.start();
        else
            chronoTimer_.stop();
    } else if (name == QLatin1String("AUDIO_START")) {
        rxTimer_.start();
    } else if (name == QLatin1String("AUDIO_STOP")) {
        rxTimer_.stop();
    }
    // Emitted after the command has been handled, so a slot already sees the updated
    // transmitting() state and timers.
    emit commandReceived(record);
}

void TciTestServer::onBinary(const QByteArray& frame)
{
    // Only frames with at least a 64-byte header, type 2 and the same word-2 value that
    // streamFrame writes are taken as transmit audio.
    if (frame.size() < 64 || readLe32(frame, 24) != 2 || readLe32(frame, 8) != 3)
        return;
    // A channel count of 0 is treated as 1, and counts above 8 drop the frame. Only the first
    // channel of each sample group is kept.
    const quint32 channels = qMax<quint32>(1, readLe32(frame, 28));
    if (channels > 8)
        return;
    // Example: an 864-byte frame with 2 channels holds (864 - 64) / 8 = 100 samples. A trailing
    // partial group is ignored.
    const int count = static_cast<int>((frame.size() - 64) / (4 * channels));
    for (int i = 0; i < count; ++i) {
        const quint32 bits = readLe32(frame, 64 + static_cast<int>(i * 4 * channels));
        float sample;
        std::memcpy(&sample, &bits, sizeof sample);
        txAudio_.push_back(sample);
    }
    ++txFrames_;
    emit txAudioReceived(count);
}

void TciTestServer::sendRxFrame()
{
    std::vector<float> mono(kRxBlockSamples);
    // The 12000 fallback is used only to compute the tone; the header still carries rxRate_
    // unchanged.
    const double rate = rxRate_ == 0 ? 12000.0 : double(rxRate_);
    for (float& sample : mono) {
        // tonePhase_ keeps counting across frames, so the tone continues without a jump from one
        // frame to the next.
        sample = toneAmplitude_ * float(std::sin(2.0 * M_PI * toneHz_ * double(tonePhase_) / rate));
        ++tonePhase_;
        if (noiseAmplitude_ > 0.0f) {
            noiseState_ = noiseState_ * 1664525u + 1013904223u; // small LCG: repeatable noise
            // The top 24 bits are scaled to [0, 1) and then to [-1, 1). Example: a shifted value
            // of 2^23 gives 0.5 * 2 - 1 = 0.
            sample += noiseAmplitude_ * (float(noiseState_ >> 8) / float(1u << 24) * 2.0f - 1.0f);
        }
        // Queued samples are mixed on top of tone and noise, one per output sample, until the
        // queue runs out.
        if (rxQueuePos_ < rxQueue_.size())
            sample += rxQueue_[rxQueuePos_++];
    }
    // The length word counts samples across all channels, here kRxBlockSamples times rxChannels_.
    sendBinary(streamFrame(1, rxRate_, rxChannels_, kRxBlockSamples * rxChannels_, mono));
    ++rxFramesSent_;
}

void TciTestServer::sendChrono()
{
    if (!transmitting_)
        return;
    // A header-only frame: type 3 at a fixed 12000 rate with one channel, and chronoSamples_ as
    // its length.
    sendBinary(streamFrame(3, 12000, 1, chronoSamples_, {}));
    ++chronoFramesSent_;
}

} // namespace movra::test
