// Decoding of the metadata records for the message details; every read goes through the
// modem's bounded getters, so a damaged record from the air hides rows but is never read past.
#include "metadata_rows.h"

#include "band_options.h"
#include "byte_order.h"
#include "message_id_text.h"
#include "meta_json.h"
#include "movra_modem.h"
#include "snr_code.h"
#include "speed_codes.h"

#include <QCoreApplication>
#include <QDateTime>

namespace movra {

namespace {

// Marked only for extraction under the "DetailDialog" context; detailLabel translates them at use
// with that same context, so the two must stay equal.
const char kFrom[] = QT_TRANSLATE_NOOP("DetailDialog", "From:");
const char kTo[] = QT_TRANSLATE_NOOP("DetailDialog", "To:");
const char kTime[] = QT_TRANSLATE_NOOP("DetailDialog", "Time:");
const char kType[] = QT_TRANSLATE_NOOP("DetailDialog", "Type:");
const char kContent[] = QT_TRANSLATE_NOOP("DetailDialog", "Content:");
const char kCommandErrorInvalidMarker[] =
    QT_TRANSLATE_NOOP("DetailDialog", "command error (invalid marker)");
const char kBandBits[] = QT_TRANSLATE_NOOP("DetailDialog", "Band/bits:");
const char kSpeed[] = QT_TRANSLATE_NOOP("DetailDialog", "Speed:");
const char kSnrDb[] = QT_TRANSLATE_NOOP("DetailDialog", "SNR (dB):");

// Shown where a quality value is absent.
const QString kUnknown = QStringLiteral("\u2014");

// Only these two records are looked up by tag through findValue; every other record here has its
// own getter in the modem library.
constexpr uint8_t kTagCoordinates = 10;
constexpr uint8_t kTagAltitude = 11;

QString detailLabel(const char *text)
{
    return QCoreApplication::translate("DetailDialog", text);
}

const uint8_t *recordBytes(const QByteArray &records)
{
    return reinterpret_cast<const uint8_t *>(records.constData());
}

/* The value of the first record of the tag, when it is at least minimum bytes long. */
const uint8_t *findValue(const QByteArray &records, uint8_t tag, size_t minimum)
{
    // A record that fails to parse, has no value or is shorter than minimum yields null, so the
    // callers may read minimum bytes without further checks.
    const uint8_t *value = nullptr;
    size_t length = 0;
    if (movra_modem_tlv_find(recordBytes(records), size_t(records.size()), tag, &value, &length)
            != MOVRA_MODEM_OK
        || value == nullptr || length < minimum)
        return nullptr;
    return value;
}

void addReference(const QByteArray &records, QList<DetailRow> &rows)
{
    // Zeroed so nothing uninitialised is held; a row is added only when the getter reports
    // success.
    MessageId id{};
    if (movra_modem_tlv_get_ref_id(recordBytes(records), size_t(records.size()), id.data())
        == MOVRA_MODEM_OK)
        rows.append({QStringLiteral("ref_message_id:"), messageIdToHex(id)});
}

void addCoordinates(const QByteArray &records, QList<DetailRow> &rows)
{
    // Eight bytes: latitude then longitude, each a big-endian 32-bit word taken as signed
    // millionths of a degree, so 0xFFFFFFFF reads as -1, shown as 0.000001 S.
    const uint8_t *value = findValue(records, kTagCoordinates, 8);
    if (value)
        rows.append({QStringLiteral("COORD:"),
                     formatCoordinates(qint32(readBigEndian32(value)),
                                       qint32(readBigEndian32(value + 4)))});
}

void addAltitude(const QByteArray &records, QList<DetailRow> &rows)
{
    // Four big-endian bytes read as signed decimetres; 1234 shows as 123.4 m.
    const uint8_t *value = findValue(records, kTagAltitude, 4);
    if (value)
        rows.append({QStringLiteral("ALT:"), formatAltitude(qint32(readBigEndian32(value)))});
}

void addRange(const QByteArray &records, QList<DetailRow> &rows)
{
    uint8_t code = 0;
    if (movra_modem_tlv_get_range(recordBytes(records), size_t(records.size()), &code)
        == MOVRA_MODEM_OK)
        rows.append({QStringLiteral("RANGE:"), QString::number(code)});
}

void addFrequency(const QByteArray &records, QList<DetailRow> &rows)
{
    uint64_t decihertz = 0;
    // The getter gives tenths of a hertz: 1447000000 becomes 144.700000 MHz after dividing by 10
    // and by a million.
    if (movra_modem_tlv_get_freq(recordBytes(records), size_t(records.size()), &decihertz)
        == MOVRA_MODEM_OK)
        rows.append({QStringLiteral("FREQ:"),
                     QString::number(double(decihertz) / 10.0 / 1000000.0, 'f', 6)
                         + QStringLiteral(" MHz")});
}

void addMode(const QByteArray &records, QList<DetailRow> &rows)
{
    // Shown as mode/submode, for example 2/1.
    uint8_t mode = 0;
    uint8_t submode = 0;
    if (movra_modem_tlv_get_mode(recordBytes(records), size_t(records.size()), &mode, &submode)
        == MOVRA_MODEM_OK)
        rows.append({QStringLiteral("MODE:"),
                     QString::number(mode) + QLatin1Char('/') + QString::number(submode)});
}

void addService(const QByteArray &records, QList<DetailRow> &rows)
{
    movra_modem_service_t service{};
    if (movra_modem_tlv_get_service(recordBytes(records), size_t(records.size()), &service)
        != MOVRA_MODEM_OK)
        return;
    // The id row appears whenever the service record reads; the address and origin rows also need
    // a non-null pointer and a non-zero length.
    rows.append({QStringLiteral("service_id:"), QString::number(service.id)});
    if (service.address && service.address_len > 0)
        rows.append({QStringLiteral("service_addr:"),
                     formatServiceHex(service.address, qsizetype(service.address_len))});
    if (service.origin && service.origin_len > 0)
        rows.append({QStringLiteral("service_origin:"),
                     formatServiceHex(service.origin, qsizetype(service.origin_len))});
}

// Both a missing quality flag and a negative ratio give the em dash; otherwise serPercent's number
// followed by %.
QString serText(const LogEntry &entry)
{
    // A ratio below zero means the receiver did not measure it.
    if (!entry.has_quality || entry.ser < 0.0)
        return kUnknown;
    return QString::number(serPercent(entry.ser)) + QLatin1Char('%');
}

} // namespace

QString formatCoordinates(qint32 latitudeMicro, qint32 longitudeMicro)
{
    // Zero counts as north and east; the sign becomes the letter and the magnitude keeps six
    // decimals: -33868800, 151209300 gives "33.868800 S, 151.209300 E".
    const double latitude = double(latitudeMicro) / 1000000.0;
    const double longitude = double(longitudeMicro) / 1000000.0;
    return QStringLiteral("%1 %2, %3 %4")
        .arg(QString::number(qAbs(latitude), 'f', 6),
             latitudeMicro < 0 ? QStringLiteral("S") : QStringLiteral("N"),
             QString::number(qAbs(longitude), 'f', 6),
             longitudeMicro < 0 ? QStringLiteral("W") : QStringLiteral("E"));
}

QString formatAltitude(qint32 decimetres)
{
    // One decimal place: -50 decimetres shows as "-5.0 m".
    return QString::number(double(decimetres) / 10.0, 'f', 1) + QStringLiteral(" m");
}

QString formatServiceHex(const quint8 *bytes, qsizetype length)
{
    // A null pointer or non-positive length gives the bare prefix "0x" rather than calling
    // metaHexText.
    if (!bytes || length <= 0)
        return QStringLiteral("0x");
    return metaHexText(bytes, length);
}

QList<DetailRow> metadataRows(const QByteArray &records, const QMap<QString, QString> &storedFields)
{
    QList<DetailRow> rows;
    // Without records, the stored fields are shown instead, in the QMap's ascending key order with
    // a colon appended; when records exist the stored fields are ignored.
    if (records.isEmpty()) {
        for (auto it = storedFields.cbegin(); it != storedFields.cend(); ++it)
            rows.append({it.key() + QLatin1Char(':'), it.value()});
        return rows;
    }
    // The order of these calls fixes the row order; each adds nothing when its record is absent or
    // does not read.
    addReference(records, rows);
    addCoordinates(records, rows);
    addAltitude(records, rows);
    addRange(records, rows);
    addFrequency(records, rows);
    addMode(records, rows);
    addService(records, rows);
    return rows;
}

QString dialogFlagWord(qint32 dlg)
{
    // Zero, negative and any other unlisted value give NONE.
    switch (dlg) {
    case 1: return QStringLiteral("REQ");
    case 2: return QStringLiteral("ACK");
    case 3: return QStringLiteral("NAK");
    default: return QStringLiteral("NONE");
    }
}

QList<DetailRow> messageRows(const LogEntry &entry, const QTimeZone &zone)
{
    QList<DetailRow> rows;
    rows.append({detailLabel(kFrom), entry.from});
    rows.append({detailLabel(kTo), entry.to});
    // The timestamp is seconds since the epoch, shown in the caller's zone.
    const QDateTime time = QDateTime::fromSecsSinceEpoch(entry.ts, zone);
    rows.append({detailLabel(kTime), time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))});
    rows.append({detailLabel(kType), entry.type});
    // The content row appears only for a command error; no message text is added here.
    if (entry.command_error)
        rows.append({detailLabel(kContent), detailLabel(kCommandErrorInvalidMarker)});
    if (entry.has_message_id)
        rows.append({QStringLiteral("message_id:"), messageIdToHex(entry.message_id)});
    // A negative flag hides the row, while 0 shows as NONE.
    if (entry.dlg >= 0)
        rows.append({QStringLiteral("dlg:"), dialogFlagWord(entry.dlg)});
    rows.append({detailLabel(kBandBits), formatBandOptionLabel(entry.band, entry.bits)});
    rows.append({detailLabel(kSpeed), speedMultiplierLabel(entry.speed)});
    // RPT, SER and SNR all fall back to the em dash without quality data; SNR is in dB with one
    // decimal.
    rows.append({QStringLiteral("RPT:"),
                 entry.has_quality ? snrCodeText(snrToTenths(entry.snr_db)) : kUnknown});
    rows.append({QStringLiteral("SER:"), serText(entry)});
    rows.append({detailLabel(kSnrDb),
                 entry.has_quality ? QString::number(entry.snr_db, 'f', 1) : kUnknown});
    return rows;
}

} // namespace movra
