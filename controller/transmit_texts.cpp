// The texts this station transmits for its requests, the text-format choice and report items.
#include "transmit_texts.h"

#include "movra_modem_blocks.h"
#include "signal_figures.h"

#include <QByteArray>

#include <array>

namespace movra {

namespace {

// Packed bytes of the longest text: 4095 bits.
constexpr size_t kPackedCapacity = 512;
// Longest unpacked text: 682 characters of up to 4 UTF-8 bytes each, and the terminator. A
// smaller buffer would refuse long Cyrillic texts that the format carries.
constexpr size_t kUnpackedCapacity = MOVRA_MODEM_TEXT_MAX_CHARS_6BIT * 4 + 1;

// Matching ignores case, so a query asking for "snr" selects the profile key "SNR".
bool containsCaseInsensitive(const QStringList& names, const QString& key)
{
    return names.contains(key, Qt::CaseInsensitive);
}

// Exact names only: just these two keys are replaced by measured figures.
bool isMeasuredKey(const QString& key)
{
    return key == QLatin1String("SNR") || key == QLatin1String("SER");
}

} // namespace

// Works per UTF-16 unit. Example: "a\tb\n  c" has its tab and newline turned into blanks, and
// simplified() then gives "a b c".
QString sanitizeTxText(const QString& text)
{
    QString out = text;
    for (QChar& c : out) {
        if (c.unicode() < 32 || c.unicode() == 127)
            c = QLatin1Char(' ');
    }
    return out.simplified();
}

// Any nonzero encoder status or negative decoder count means the format cannot carry the text.
// Comparing the decoded bytes with the input catches characters the format silently replaces.
bool textRoundTrips(const QString& text, uint8_t format)
{
    const QByteArray utf8 = text.toUtf8();
    std::array<uint8_t, kPackedCapacity> packed{};
    size_t packedLen = 0;
    if (movra_modem_text_encode(format, utf8.constData(), packed.data(), packed.size(), &packedLen)
        != 0)
        return false;
    std::array<char, kUnpackedCapacity> unpacked{};
    const int n = movra_modem_text_decode(format, packed.data(), packedLen, unpacked.data(),
                                          unpacked.size());
    if (n < 0)
        return false;
    return QByteArray(unpacked.data(), n) == utf8;
}

// UTF-8 is limited only by byte count. A packed format is tested on the upper-cased copy, as
// prepareTxText would send it.
bool textFitsFormat(const QString& text, uint8_t format)
{
    if (format == TxTextUtf8)
        return text.toUtf8().size() <= int(kPackedCapacity);
    return textRoundTrips(text.toUpper(), format);
}

PreparedTxText prepareTxText(const QString& text)
{
    const QString sanitized = sanitizeTxText(text);
    const QString upper = sanitized.toUpper();
    // The first format that round-trips wins. Lower case survives only in the UTF-8 fallback,
    // which sends the sanitised text with its original case.
    for (uint8_t format : {TxTextLatin6, TxTextCyrillic6, TxTextMixed7}) {
        if (textRoundTrips(upper, format))
            return {upper, format};
    }
    return {sanitized, TxTextUtf8};
}

uint8_t commandTextFormat(const QString& text)
{
    // Same order as prepareTxText, but without upper-casing. Any small letter makes every packed
    // format fail, so the text goes as UTF-8.
    for (uint8_t format : {TxTextLatin6, TxTextCyrillic6, TxTextMixed7}) {
        if (textRoundTrips(text, format))
            return format;
    }
    return TxTextUtf8;
}

bool txTextTooLong(const QString& text, uint8_t format)
{
    // Packed formats count QString units, not bytes. Any format other than UTF-8 and mixed 7-bit
    // is held to the 6-bit limit.
    switch (format) {
    case TxTextUtf8:
        return text.toUtf8().size() > int(kPackedCapacity);
    case TxTextMixed7:
        return text.size() > MOVRA_MODEM_TEXT_MAX_CHARS_7BIT;
    default:
        return text.size() > MOVRA_MODEM_TEXT_MAX_CHARS_6BIT;
    }
}

// Example: ["QTH","SER"] gives ["SNR","QTH","SER"], while ["QTH"] gives ["SNR","SER","QTH"]. A
// lower-case "snr" does not count as present.
QStringList withSignalFields(const QStringList& fields)
{
    QStringList out = fields;
    if (!out.contains(QLatin1String("SNR")))
        out.prepend(QStringLiteral("SNR"));
    if (!out.contains(QLatin1String("SER")))
        out.insert(1, QStringLiteral("SER"));
    return out;
}

QString queryRequestText(const QStringList& fields, bool connect)
{
    // Example: fields ["QTH"] with connect gives "? SNR SER QTH P=T".
    return QStringLiteral("? ") + withSignalFields(fields).join(QLatin1Char(' '))
           + (connect ? QStringLiteral(" P=T") : QStringLiteral(" P=F"));
}

QString pollRequestText(const QStringList& fields, int windowS, int count)
{
    // Example: empty fields, windowS 0 and count 500 give "? SNR SER W=1 N=100".
    return QStringLiteral("? %1 W=%2 N=%3")
        .arg(withSignalFields(fields).join(QLatin1Char(' ')))
        .arg(qBound(1, windowS, kPollMaxWindowS))
        .arg(qBound(1, count, kPollMaxAnswers));
}

QString pollRecipient()
{
    return QStringLiteral("*");
}

QString joinReportFields(const QStringList& items)
{
    return items.join(QLatin1Char(';'));
}

QString reportText(bool answering, const QStringList& items)
{
    // Example: answering with ["SNR=5.0","QTH=X"] gives "? SNR=5.0;QTH=X"; an unsolicited report
    // with no items gives "R".
    QString text = answering ? QStringLiteral("?") : QStringLiteral("R");
    const QString joined = joinReportFields(items);
    if (!joined.isEmpty())
        text += QLatin1Char(' ') + joined;
    return text;
}

QString versionAnswerText(const QString& identity)
{
    return QStringLiteral("VER=%1").arg(identity);
}

QString extCommandText(const QString& text)
{
    return QStringLiteral("X ") + text.trimmed();
}

QString plainCommandText(const QString& text)
{
    return text.trimmed();
}

bool waitCommandSeconds(const QString& command, int* seconds)
{
    // "T=" counts only as the start of a word of its own, so "XT=5" is no wait.
    const QStringList words = command.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& word : words) {
        if (!word.startsWith(QLatin1String("T=")))
            continue;
        bool ok = false;
        // Only the first "T=" word is read. "T=30" gives 30, while "T=abc" still returns true but
        // with 0 seconds.
        const int value = word.mid(2).toInt(&ok);
        *seconds = ok ? value : 0;
        return true;
    }
    return false;
}

QStringList queryWords(const QString& queryText)
{
    // Example: "?SNR QTH" and "? SNR QTH" both give ["SNR","QTH"].
    QString rest = queryText.trimmed();
    if (rest.startsWith(QLatin1Char('?')))
        rest.remove(0, 1);
    return rest.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

bool asksForPairing(const QString& queryText)
{
    // Case-sensitive: "p=t" is not a pairing request.
    return queryWords(queryText).contains(QStringLiteral("P=T"));
}

QStringList splitCommandFields(const QString& queryText)
{
    QStringList names;
    for (const QString& part : queryWords(queryText)) {
        // Any word with '=' is a parameter, not a name. Example: "? snr qth W=10" gives
        // ["SNR","QTH"], and "? P=T" falls back to ["SNR"].
        if (!part.contains(QLatin1Char('=')))
            names << part.toUpper();
    }
    if (names.isEmpty())
        names << QStringLiteral("SNR");
    return names;
}

ReportFigures chooseReportFigures(const ReportFigures& last, const ReportFigures* peer)
{
    // The peer's pair replaces both figures, its SER included, even when only its SNR is measured.
    if (peer && peer->snrDb > kNoSnrDb)
        return *peer;
    return last;
}

QString reportFieldValue(const ProfileField& field, const QString& storedValue,
                         const ReportFigures& figures)
{
    // Without a measured SNR, both keys fall back to the stored value. So does SER when its ratio
    // is not measured. Example: SNR 12.345 is sent as "12.3".
    if (isMeasuredKey(field.key) && figures.snrDb > kNoSnrDb) {
        if (field.key == QLatin1String("SNR"))
            return QString::number(figures.snrDb, 'f', 1);
        // A frame may carry an SNR but no ratio (-1): that one is never sent as a figure.
        if (isMeasuredSer(figures.ser))
            return QString::number(boundedSer(figures.ser), 'f', 4);
    }
    return storedValue;
}

QStringList profileReportFields(const QList<ProfileField>& fields, const ReportFigures& figures)
{
    QStringList items;
    for (const ProfileField& field : fields) {
        // Fields not marked for the report are skipped. SNR and SER are included whatever their
        // policy; other fields only when always shared.
        if (!field.reportR || !(isMeasuredKey(field.key) || field.policy == FieldPolicyAlways))
            continue;
        const QString value = reportFieldValue(field, field.value, figures);
        // An empty value drops the item, for example an unmeasured SNR with no stored value.
        if (!value.isEmpty())
            items << field.key + QLatin1Char('=') + value;
    }
    return items;
}

QStringList selectedReportFields(const QList<ProfileField>& fields, const QStringList& requested,
                                 bool autoOnly, const ReportFigures& figures)
{
    QStringList items;
    for (const ProfileField& field : fields) {
        // A never-shared field is left out even when the query asks for it by name.
        if (field.policy == FieldPolicyNever)
            continue;
        const bool wanted = field.policy == FieldPolicyAlways
                            || containsCaseInsensitive(requested, field.key);
        // autoOnly filters on autoAnswer even for always-shared fields.
        if (!wanted || (autoOnly && !field.autoAnswer))
            continue;
        const QString value = reportFieldValue(field, field.value, figures);
        if (!value.isEmpty())
            items << field.key + QLatin1Char('=') + value;
    }
    return items;
}

// Keys only, with no values: unlike selectedReportFields, autoAnswer and empty values are ignored
// here.
QStringList requestedReportFields(const QList<ProfileField>& fields, const QString& queryText)
{
    QStringList keys;
    // An empty text gives no keys. A non-empty query naming no fields still asks for SNR, through
    // splitCommandFields.
    if (queryText.isEmpty())
        return keys;
    const QStringList requested = splitCommandFields(queryText);
    for (const ProfileField& field : fields) {
        if (field.policy == FieldPolicyNever)
            continue;
        if (field.policy == FieldPolicyAlways || containsCaseInsensitive(requested, field.key))
            keys << field.key;
    }
    return keys;
}

} // namespace movra
