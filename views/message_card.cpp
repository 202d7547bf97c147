// Plain pieces of the messages tab; the metadata records come from strangers, so every record
// is read through the modem's checked readers and its length is checked before use.
#include "message_card.h"

#include "byte_order.h"
#include "metadata_rows.h"
#include "movra_modem_blocks.h"

#include <QStringList>

#include <algorithm>

namespace message_card {

namespace {

const QChar kEmDash(0x2014);
constexpr int kListTextChars = 60;

// Bytes as "01 ab".
QString spacedHex(const uint8_t *bytes, size_t count)
{
    QStringList parts;
    for (size_t i = 0; i < count; ++i)
        parts << QStringLiteral("%1").arg(bytes[i], 2, 16, QLatin1Char('0'));
    return parts.join(QLatin1Char(' '));
}

const uint8_t *blockOf(const QByteArray &raw)
{
    return reinterpret_cast<const uint8_t *>(raw.constData());
}

QString refIdLine(const QByteArray &raw)
{
    // The readers fill exactly 8 bytes, which are shown as one unspaced hex string.
    uint8_t id[8] = {};
    if (movra_modem_tlv_get_ref_id(blockOf(raw), size_t(raw.size()), id) != MOVRA_MODEM_OK)
        return {};
    // Each line starts with its own newline, and a missing record gives an empty string, so the
    // pieces can simply be concatenated.
    return QStringLiteral("\nref_message_id: ")
           + hexBytes(QByteArray(reinterpret_cast<const char *>(id), 8));
}

QString frequencyLine(const QByteArray &raw)
{
    uint64_t decihertz = 0;
    if (movra_modem_tlv_get_freq(blockOf(raw), size_t(raw.size()), &decihertz) != MOVRA_MODEM_OK)
        return {};
    // The value is in tenths of a hertz: 1447000000 becomes 144700000 Hz, shown as "144.700000
    // MHz".
    return QStringLiteral("\nFREQ: %1 MHz").arg(QString::number(double(decihertz) / 10.0 / 1000000.0, 'f', 6));
}

QString coordinatesLine(const QByteArray &raw)
{
    const uint8_t *value = nullptr;
    size_t length = 0;
    // The length check comes before reading the two big-endian 32-bit values, latitude then
    // longitude, so a short record is skipped and never read past its end.
    if (movra_modem_tlv_find(blockOf(raw), size_t(raw.size()), 10, &value, &length) != MOVRA_MODEM_OK
        || value == nullptr || length < 8)
        return {};
    return QStringLiteral("\nCOORD: ")
           + movra::formatCoordinates(qint32(readBigEndian32(value)), qint32(readBigEndian32(value + 4)));
}

QString altitudeLine(const QByteArray &raw)
{
    const uint8_t *value = nullptr;
    size_t length = 0;
    // A record shorter than the four bytes of one big-endian value is skipped.
    if (movra_modem_tlv_find(blockOf(raw), size_t(raw.size()), 11, &value, &length) != MOVRA_MODEM_OK
        || value == nullptr || length < 4)
        return {};
    return QStringLiteral("\nALT: ") + movra::formatAltitude(qint32(readBigEndian32(value)));
}

QString serviceLines(const QByteArray &raw)
{
    movra_modem_service_t service{};
    if (movra_modem_tlv_get_service(blockOf(raw), size_t(raw.size()), &service) != MOVRA_MODEM_OK)
        return {};
    QString lines = QStringLiteral("\nservice_id: %1").arg(service.id);
    // The address and the origin are each shown only when present and at least one byte long.
    if (service.address != nullptr && service.address_len >= 1)
        lines += QStringLiteral("\nservice_addr: ") + spacedHex(service.address, service.address_len);
    if (service.origin != nullptr && service.origin_len >= 1)
        lines += QStringLiteral("\nservice_origin: ") + spacedHex(service.origin, service.origin_len);
    return lines;
}

} // namespace

int messageListCap(int journalLimit)
{
    // Never below 100: a journal limit of 50 gives 100, and 500 gives 500.
    return std::max(100, journalLimit);
}

void capMessageList(QList<movra::LogEntry> &entries, int cap)
{
    // A negative cap counts as 0. With 120 entries and a cap of 100, excess is 20 and the 20 at
    // the front are removed.
    const qsizetype excess = entries.size() - std::max(0, cap);
    if (excess > 0)
        entries.remove(0, excess);
}

bool matchesSearch(const movra::LogEntry &entry, const QString &rendered, const QString &search)
{
    if (search.isEmpty())
        return true;
    // The raw text and the rendered text are both searched, so either form of a message can be
    // found, as well as its sender and recipient.
    for (const QString *field : {&entry.text, &rendered, &entry.from, &entry.to})
        if (field->contains(search, Qt::CaseInsensitive))
            return true;
    return false;
}

QString listLine(const movra::LogEntry &entry, const QString &rendered)
{
    // Only the first 60 characters of the rendered text are shown in the list.
    return QStringLiteral("%1 \u2192 %2 : %3").arg(entry.from, entry.to, rendered.left(kListTextChars));
}

QString textFormatName(int format)
{
    switch (format) {
    case 0: return QStringLiteral("UTF8");
    case 1: return QStringLiteral("CYR");
    case 2: return QStringLiteral("LAT");
    case 3: return QStringLiteral("MIX");
    // An unknown format is shown as its number, so 7 gives "7".
    default: return QString::number(format);
    }
}

QString dlgStateName(int dlg)
{
    switch (dlg) {
    case 0: return QStringLiteral("none");
    case 1: return QStringLiteral("REQ");
    case 2: return QStringLiteral("ACK");
    case 3: return QStringLiteral("NAK");
    // An unknown state is shown as an em dash rather than a number.
    default: return QString(kEmDash);
    }
}

QString hexBytes(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex());
}

QString metadataLines(const QByteArray &metaRaw)
{
    // An entry without metadata gives an empty string; otherwise each record found adds one or
    // more lines, each starting with a newline.
    if (metaRaw.isEmpty())
        return {};
    // The records are always shown in this order, whatever their order in the block.
    return refIdLine(metaRaw) + frequencyLine(metaRaw) + coordinatesLine(metaRaw)
           + altitudeLine(metaRaw) + serviceLines(metaRaw);
}

} // namespace message_card
