// The benchmark's journal entries.
#include "bench_entries.h"

namespace bench {

namespace {

movra::MessageId idOf(qint64 n)
{
    // The id is value-initialised and the loop writes the low eight bytes of n, least significant
    // first, so n = 258 gives bytes 02 01 and zeros after them.
    movra::MessageId id{};
    for (int i = 0; i < 8; ++i)
        id[size_t(i)] = quint8(n >> (8 * i));
    return id;
}

} // namespace

movra::LogEntry journalEntry(qint64 n)
{
    movra::LogEntry e;
    // Timestamps rise by 7 per entry, so journal order follows n.
    e.ts = 1760000000 + n * 7;
    e.from = n % 2 ? QStringLiteral("R2AA") : QStringLiteral("UA3BB");
    e.to = n % 3 ? QStringLiteral("*") : QStringLiteral("R1ME");
    e.text = QStringLiteral("Message number %1, weather fine, antenna dipole").arg(n);
    e.type = QStringLiteral("text");
    e.band = 2500;
    e.bits = 2;
    e.speed = int(n % 5) + 1;
    // Quality is present on even entries only, and every seventh entry carries a ser of -1.
    e.has_quality = n % 2 == 0;
    e.snr_db = double(n % 30) - 10.0;
    e.ser = n % 7 == 0 ? -1.0 : 0.02;
    e.message_id = idOf(n);
    e.has_message_id = true;
    e.outgoing = n % 4 == 0;
    // Entries with n % 5 == 0 are queries that await a reply; those with n % 5 == 2 are acks
    // naming the query two entries back, so entry 7 refers to entry 5 through the 16-digit hex of
    // its id.
    if (n % 5 == 0) {
        e.text = QStringLiteral("? P=T");
        e.type = QStringLiteral("query");
        e.raw_type = 2;
        e.awaits_reply = true;
    } else if (n % 5 == 2) {
        e.text = QStringLiteral("+");
        e.type = QStringLiteral("ack");
        e.raw_type = 2;
        e.dlg = 2;
        e.meta_fields.insert(QStringLiteral("ref_message_id"),
                             QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(
                                                                idOf(n - 2).data()),
                                                            8)
                                                     .toHex()));
    }
    return e;
}

} // namespace bench
