// The air log's plain rules.
#include "air_log_rules.h"

#include "display_time_zone.h"
#include "movra_modem_blocks.h"
#include "snr_code.h"

#include <QCoreApplication>
#include <QDateTime>

#include <cctype>

namespace air_log {

// Looks the text up under the "QObject" context, so its translation has to be filed under that
// context.
QString shownText(const char *text)
{
    return QCoreApplication::translate("QObject", text);
}

namespace {

// The dash a cell shows when it has no value: the time, the signal report and the error figure all
// fall back to it.
const QString kDash = QStringLiteral("\u2014");

// Leading and trailing blanks are ignored: "  ?x" begins with '?', while an empty or all-blank
// text begins with nothing.
bool trimmedStartsWith(const QString &text, QChar c)
{
    const QString trimmed = text.trimmed();
    return !trimmed.isEmpty() && trimmed.front() == c;
}

// Anything but exactly sizeof(MessageId) bytes gives nothing; 7 or 9 bytes are neither padded nor
// cut.
std::optional<movra::MessageId> idFromBytes(const QByteArray &bytes)
{
    if (bytes.size() != qsizetype(sizeof(movra::MessageId)))
        return std::nullopt;
    movra::MessageId id{};
    std::copy(bytes.cbegin(), bytes.cend(), id.begin());
    return id;
}

} // namespace

QString timeText(qint64 ts)
{
    if (ts <= 0)
        return kDash;
    return fromEpochSecsInDisplayZone(ts).toString(QStringLiteral("HH:mm:ss"));
}

QString typeIconPath(const QString &kind)
{
    // Built once, on the first call. A kind with no entry, the empty kind included, gets the text
    // icon, and five kinds share the command icon.
    static const QHash<QString, QString> paths{
        {QStringLiteral("service"), QStringLiteral(":/icons/type-service.svg")},
        {QStringLiteral("binary"), QStringLiteral(":/icons/type-binary.svg")},
        {QStringLiteral("report"), QStringLiteral(":/icons/type-report.svg")},
        {QStringLiteral("query"), QStringLiteral(":/icons/type-query.svg")},
        {QStringLiteral("command"), QStringLiteral(":/icons/type-command.svg")},
        {QStringLiteral("end"), QStringLiteral(":/icons/type-command.svg")},
        {QStringLiteral("wait"), QStringLiteral(":/icons/type-command.svg")},
        {QStringLiteral("extension"), QStringLiteral(":/icons/type-command.svg")},
        {QStringLiteral("ack"), QStringLiteral(":/icons/type-command.svg")},
    };
    return paths.value(kind, QStringLiteral(":/icons/type-text.svg"));
}

QString pairIconPath(const QString &call, const QSet<QString> &newCalls,
                     const QHash<QString, int> &pairStates)
{
    // A new correspondent's icon wins over any recorded state. A sender with no recorded state
    // gets the chained icon, and a state other than 1, 2 or 3 gets the no-pair icon.
    if (newCalls.contains(call))
        return QStringLiteral(":/icons/corr-new.svg");
    const auto state = pairStates.constFind(call);
    if (state == pairStates.cend())
        return QStringLiteral(":/icons/corr-chained.svg");
    switch (*state) {
    case 1: return QStringLiteral(":/icons/pair-establishing.svg");
    case 2: return QStringLiteral(":/icons/pair-paired.svg");
    case 3: return QStringLiteral(":/icons/pair-ended.svg");
    default: return QStringLiteral(":/icons/pair-none.svg");
    }
}

bool isRequest(const movra::LogEntry &entry)
{
    // Both conditions must hold: a text starting with '?' that awaits no reply is not a request,
    // and neither is an awaited text that starts with anything else.
    return entry.awaits_reply && trimmedStartsWith(entry.text, QLatin1Char('?'));
}

bool isModeRecommendation(const movra::LogEntry &entry)
{
    // Outgoing entries and dlg 1 never count. A query counts only with dlg 2, a command only when
    // its trimmed text starts with 'B' or 'R', and any other type never counts.
    if (entry.outgoing || entry.dlg == 1)
        return false;
    if (entry.type == QLatin1String("query"))
        return entry.dlg == 2;
    if (entry.type != QLatin1String("command"))
        return false;
    return trimmedStartsWith(entry.text, QLatin1Char('B'))
           || trimmedStartsWith(entry.text, QLatin1Char('R'));
}

std::optional<movra::MessageId> referencedId(const movra::LogEntry &entry)
{
    // The metadata record is tried first, and a lookup result of 0 yields its id. The text field
    // is read only when the record is empty or holds no id.
    if (!entry.meta_raw.isEmpty()) {
        movra::MessageId id{};
        const auto *block = reinterpret_cast<const uint8_t *>(entry.meta_raw.constData());
        if (movra_modem_tlv_get_ref_id(block, size_t(entry.meta_raw.size()), id.data()) == 0)
            return id;
    }
    const auto field = entry.meta_fields.constFind(QStringLiteral("ref_message_id"));
    if (field == entry.meta_fields.cend())
        return std::nullopt;
    const QByteArray hex = field->toLatin1();
    // Only a text made of hexadecimal digits counts; fromHex would skip anything else.
    for (char c : hex) {
        // The cast keeps isxdigit defined for bytes above 127.
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return std::nullopt;
    }
    // Example: "0011223344556677" has 16 digits, gives 8 bytes and so an id. 14 digits give 7
    // bytes, and an empty field gives 0 bytes; both give nothing.
    return idFromBytes(QByteArray::fromHex(hex));
}

AirBadgeKind badgeFor(const movra::LogEntry &entry, int replyStatus)
{
    // The order decides when several badges apply: an aborted entry shows Aborted even when
    // answered, and a reply status hides the request badge.
    if (entry.aborted)
        return AirBadgeKind::Aborted;
    if (replyStatus == 2)
        return AirBadgeKind::Positive;
    if (replyStatus == 3)
        return AirBadgeKind::Negative;
    if (isRequest(entry))
        return AirBadgeKind::Request;
    if (isModeRecommendation(entry))
        return AirBadgeKind::Mode;
    return AirBadgeKind::None;
}

QString replyStatusText(int replyStatus)
{
    if (replyStatus == 2)
        return QCoreApplication::translate("AirLog", "\u2713 \u041f\u041e\u0417");
    if (replyStatus == 3)
        return QCoreApplication::translate("AirLog", "\u2717 \u041d\u0415\u0413");
    return QString();
}

QString rptText(const movra::LogEntry &entry)
{
    if (!entry.has_quality)
        return kDash;
    return snrCodeText(snrToTenths(entry.snr_db));
}

QString serNumberText(const movra::LogEntry &entry)
{
    // A negative ratio means the receiver did not measure it: no figure, not "0".
    if (!entry.has_quality || !(entry.ser >= 0.0))
        return kDash;
    // The !(ser >= 0.0) test above also sends NaN to the dash, since every comparison with NaN is
    // false.
    return QString::number(serPercent(entry.ser));
}

QByteArray idBytes(const movra::MessageId &id)
{
    // The bytes come out in the id's own order, so idFromBytes turns them back into the same id.
    return QByteArray(reinterpret_cast<const char *>(id.data()), qsizetype(id.size()));
}

} // namespace air_log
