// The body of a published message.
#include "publish_body.h"

#include "fec_table.h"
#include "log_entry_json.h"
#include "publish_names.h"
#include "receive_words.h"
#include "service_time.h"

namespace movra {

namespace {

void addReceivedParts(QJsonObject& body, const LogEntry& entry)
{
    // The entry's epoch-second timestamp is sent as formatted UTC text.
    body.insert(QStringLiteral("received_at"), formatUtcTimestamp(entry.ts));
    body.insert(QStringLiteral("source_meta"), logEntryToPublishJson(entry));
    if (!entry.raw_data.isEmpty())
        body.insert(QStringLiteral("raw_data"), QString::fromLatin1(entry.raw_data.toBase64()));
}

void addSentParts(QJsonObject& body, const LogEntry& entry, const PublishContext& context)
{
    if (!entry.srv_visibility.isEmpty())
        body.insert(QStringLiteral("visibility"), entry.srv_visibility);
    // Both task keys go in together, keyed on the task id alone, so the claim token is sent even
    // when it is empty.
    if (!context.taskId.isEmpty()) {
        body.insert(QStringLiteral("outbox_id"), context.taskId);
        body.insert(QStringLiteral("claim_token"), context.claimToken);
    }
}

} // namespace

QJsonObject buildPublishBody(const LogEntry& entry, const PublishContext& context)
{
    QJsonObject body;
    body.insert(QStringLiteral("src"), entry.from);
    body.insert(QStringLiteral("dst"), entry.to);
    body.insert(QStringLiteral("type"), publishTypeName(entry));
    body.insert(QStringLiteral("dlg"), publishDlgName(entry.dlg));
    body.insert(QStringLiteral("text_format"), publishTextFormatName(entry.text_format));
    body.insert(QStringLiteral("text"), entry.text);
    // The entry holds the bandwidth in Hz. It is published as a band index 0..4, and a width with
    // no matching band publishes 0, the same as band 0.
    body.insert(QStringLiteral("band"), bandIndexForBandwidth(entry.band));
    body.insert(QStringLiteral("speed"), entry.speed);
    // The FEC code goes to its table index and then to its name, so the published word is the
    // table's own spelling.
    body.insert(QStringLiteral("fec"), fecNameAt(fecIndexOfCode(entry.fec)));
    body.insert(QStringLiteral("origin"), entry.outgoing ? QStringLiteral("tx") : QStringLiteral("rx"));
    // The origin decides which set of keys is added: sent entries get visibility and task keys,
    // received entries get receive time, source JSON and raw frame.
    if (entry.outgoing)
        addSentParts(body, entry, context);
    else
        addReceivedParts(body, entry);
    body.insert(QStringLiteral("meta"), logEntryMetaJson(entry));
    // protocol_message_id and qthloc are inserted unconditionally, even when they are empty
    // strings.
    body.insert(QStringLiteral("protocol_message_id"), context.messageIdHex);
    if (!entry.station.isEmpty())
        body.insert(QStringLiteral("station"), entry.station);
    if (!context.stationId.isEmpty())
        body.insert(QStringLiteral("station_id"), context.stationId);
    if (entry.has_quality) {
        // The SNR is published whenever the entry is marked as measured; the SER is additionally
        // checked against the 0..1 range.
        body.insert(QStringLiteral("snr_db"), entry.snr_db);
        // An unmeasured ratio (kept as -1) is no figure to publish.
        if (entry.ser >= 0.0 && entry.ser <= 1.0)
            body.insert(QStringLiteral("ser"), entry.ser);
    }
    body.insert(QStringLiteral("qthloc"), context.qthloc);
    if (!context.coord.isEmpty())
        body.insert(QStringLiteral("coord"), context.coord);
    return body;
}

} // namespace movra
