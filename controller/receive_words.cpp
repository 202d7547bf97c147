// Kind words, band figures, message ids and the log entry of a received frame.
#include "receive_words.h"

#include "movra_modem.h"
#include "signal_figures.h"

#include <algorithm>

namespace movra {

QString text8(const std::string& s)
{
    // Passing the explicit size keeps embedded NUL bytes and needs no terminator.
    return QString::fromUtf8(s.data(), int(s.size()));
}

bool isCommandLetter(QChar c)
{
    static const QString letters = QStringLiteral("*+?BHQRVWX");
    return !c.isNull() && letters.contains(c);
}

bool isCommandText(const QString& text)
{
    // "R" and "R 5" pass; "RX", " R" (no trimming here) and "" fail.
    return !text.isEmpty() && isCommandLetter(text.at(0))
           && (text.size() == 1 || text.at(1) == QLatin1Char(' '));
}

namespace {

// The kind word shared by both directions; empty for the text classes.
QString commandKind(quint8 msgClass, quint8 flag, const QString& text)
{
    // Classes 3 and 1 are named without looking at the text. Any class other than 2 returns empty,
    // so each caller chooses its own fallback.
    if (msgClass == 3)
        return QStringLiteral("service");
    if (msgClass == 1)
        return QStringLiteral("binary");
    if (msgClass != 2)
        return QString();
    const QString t = text.trimmed();
    const QChar c = t.isEmpty() ? QChar() : t.at(0);
    if (c == QLatin1Char('?'))
        return QStringLiteral("query");
    if (c == QLatin1Char('R'))
        return QStringLiteral("report");
    if (c == QLatin1Char('Q'))
        return QStringLiteral("end");
    if (c == QLatin1Char('W'))
        return QStringLiteral("wait");
    if (c == QLatin1Char('X'))
        return QStringLiteral("extension");
    // Command letters with no kind word of their own (* + B H V) fall through here, as does any
    // other text. They become "ack" for dlg 2 or 3, otherwise "command".
    return (flag == 2 || flag == 3) ? QStringLiteral("ack") : QStringLiteral("command");
}

} // namespace

QString messageKindName(quint8 msgClass, quint8 flag, const QString& text)
{
    const QString kind = commandKind(msgClass, flag, text);
    if (!kind.isEmpty())
        return kind;
    // For a text-class frame the reply flag picks the word. A received text with dlg 1 is thus
    // "query", whereas commandKindOfText calls the same frame "text".
    if (flag == 1)
        return QStringLiteral("query");
    if (flag == 2 || flag == 3)
        return QStringLiteral("ack");
    return QStringLiteral("text");
}

QString commandKindOfText(quint8 msgClass, quint8 flag, const QString& text)
{
    const QString kind = commandKind(msgClass, flag, text);
    return kind.isEmpty() ? QStringLiteral("text") : kind;
}

int bandwidthForBand(int code)
{
    // A negative code skips the modem call. Both it and a code the modem reports as 0 Hz take band
    // 0's width.
    const unsigned hz = code >= 0 ? movra_modem_band_width_hz(unsigned(code)) : 0;
    return int(hz ? hz : movra_modem_band_width_hz(0));
}

int bitsForBand(int code)
{
    const unsigned bits = code >= 0 ? movra_modem_band_bits_per_symbol(unsigned(code)) : 0;
    return int(bits ? bits : movra_modem_band_bits_per_symbol(0));
}

int bandIndexForBandwidth(int hz)
{
    // Bands are tried 0..4 in order and the first equal width wins. A width of 0 or below never
    // matches and yields 0.
    for (unsigned band = 0; band <= 4; ++band) {
        if (hz > 0 && movra_modem_band_width_hz(band) == unsigned(hz))
            return int(band);
    }
    return 0;
}

MessageId packMessageId(quint64 counter)
{
    MessageId id{};
    // Bytes are filled from the last position backward, most significant first: counter 0x0102
    // gives 00 00 00 00 00 00 01 02.
    for (int i = 7; i >= 0; --i) {
        id[size_t(i)] = quint8(counter & 0xff);
        counter >>= 8;
    }
    return id;
}

QString messageIdHex(const MessageId& id)
{
    // toHex produces lower-case digits, two per byte, giving 16 in all.
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(id.data()), 8).toHex());
}

int symbolMsForSpeed(int speed)
{
    // A negative speed answers 0 without asking the modem.
    return speed >= 0 ? int(movra_modem_speed_symbol_ms(unsigned(speed))) : 0;
}

qint64 expectedFrameMs(const std::array<uint8_t, 4>& mode)
{
    const qint64 unitMs = symbolMsForSpeed(mode[2]);
    const size_t symbols = movra_modem_payload_symbols(320, mode.data());
    // With no payload symbol count the estimate is 60000, which the final cap turns into 20000.
    qint64 expected = 60000;
    if (symbols != 0)
        expected = std::min<qint64>(unitMs * qint64(symbols), 60000) + 10000;
    return std::min<qint64>(expected, 20000);
}

LogEntry logEntryFromEvent(const ModemEvent& event, qint64 epochSecs, const QJsonObject& station)
{
    const auto text = [](const std::string& s) { return QString::fromUtf8(s.data(), int(s.size())); };
    LogEntry e;
    e.ts = epochSecs;
    e.from = text(event.from);
    e.to = text(event.to);
    // The envelope nearly always names the same stations: share their strings then.
    e.env_from = event.envFrom == event.from ? e.from : text(event.envFrom);
    e.env_to = event.envTo == event.to ? e.to : text(event.envTo);
    e.addr_type = event.addrType;
    e.text = text(event.text);
    e.type = messageKindName(event.msgClass, event.dlg, e.text);
    e.raw_type = event.msgClass;
    // This flags a command-class frame that is not an answer and whose text does not start with a
    // command letter. For example, "HELLO" gives true and "? x" gives false.
    e.command_error = event.msgClass == 2 && event.dlg != 2 && event.dlg != 3
                      && !isCommandText(e.text.trimmed());
    e.dlg = event.dlg;
    // Bandwidth and bits both come from the band code in mode[3]; speed is taken from mode[2] and
    // FEC from mode[1].
    e.band = bandwidthForBand(event.mode[3]);
    e.bits = bitsForBand(event.mode[3]);
    e.speed = event.mode[2];
    e.fec = event.mode[1];
    e.text_format = event.textFormat;
    // An SNR at or below the unknown marker means unmeasured. It is then stored unbounded so the
    // marker value survives.
    e.has_quality = event.snrDb > kSnrUnknown;
    e.snr_db = e.has_quality ? boundedSnrDb(event.snrDb) : event.snrDb;
    e.ser = boundedSer(event.ser);
    std::copy(event.messageId.begin(), event.messageId.end(), e.message_id.begin());
    e.has_message_id = true;
    // The binary part and the raw frame are copied only when present; otherwise they stay as empty
    // byte arrays.
    if (!event.binary.empty())
        e.meta_raw = QByteArray(reinterpret_cast<const char*>(event.binary.data()), int(event.binary.size()));
    if (!event.frame.empty())
        e.raw_data = QByteArray(reinterpret_cast<const char*>(event.frame.data()), int(event.frame.size()));
    e.station = station;
    return e;
}

} // namespace movra
