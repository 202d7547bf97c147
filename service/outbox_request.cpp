// Outbox request rules: each present key is checked in a fixed order and every failure adds
// its own translated message, so the ".bad" file lists all problems at once.
#include "outbox_request.h"

#include "band_options.h"
#include "band_plan.h"
#include "fec_table.h"
#include "rig_mode_names.h"
#include "speed_codes.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QVariant>

#include <cmath>
#include <limits>

namespace movra {
namespace {

// Every rule message is looked up in the AutoIo translation context, the same one AutoIo's own
// tr() uses.
QString trAutoIo(const char *text)
{
    return QCoreApplication::translate("movra::AutoIo", text);
}

// "%1"/"%2" are filled in one pass so a value holding "%2" stays as it is.
QString keyMessage(const char *pattern, const QString &value, const QString &allowed = QString())
{
    const QString text = trAutoIo(pattern);
    // isNull, not isEmpty, picks the form: an empty but non-null allowed list still fills "%2".
    // E.g. value "%2" with allowed "A, B" gives "(allowed: A, B)" after the quoted "%2"; a chained
    // arg() would have replaced that "%2" too.
    return allowed.isNull() ? text.arg(value) : text.arg(value, allowed);
}

// Empty text gives false, so speedFromText rejects a bare "x"; only ASCII '0' to '9' count, so
// signs and other digits fail.
bool isAsciiDigits(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

// Applied to both sides in bandFromLabel, so spacing differences between a request and a label do
// not matter.
QString withoutBlanks(QString text)
{
    text.remove(QLatin1Char(' '));
    text.remove(QLatin1Char('\t'));
    return text;
}

// Bands 0 to 4, the same range bandFromLabel searches and OutboxMessage::band documents.
QStringList allBandLabels()
{
    QStringList labels;
    for (int band = 0; band <= 4; ++band)
        labels << bandOptionLabel(band);
    return labels;
}

QStringList allSpeedLabels()
{
    QStringList labels;
    for (int n = 1; n <= 5; ++n)
        labels << speedMultiplierLabel(n);
    return labels;
}

QStringList allFecNames()
{
    QStringList names;
    for (int i = 0; i < fecTableSize(); ++i)
        names << fecNameAt(i);
    return names;
}

// Exact, case-sensitive FEC row name; -1 when none.
int fecIndexOfExactName(const QString &name)
{
    for (int i = 0; i < fecTableSize(); ++i) {
        if (name == fecNameAt(i))
            return i;
    }
    return -1;
}

// The value as the message shows it: numbers and booleans in their JSON spelling.
QString valueText(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isDouble() || value.isBool())
        return value.toVariant().toString();
    return QString();
}

// A JSON number truncated toward zero, or a decimal string; 0 for anything unreadable or out
// of the range of T.
template <typename T>
T wholeNumber(const QJsonValue &value)
{
    if (value.isDouble()) {
        const double d = std::trunc(value.toDouble());
        // Bounds kept strictly inside T so the conversion below is always defined.
        if (!std::isfinite(d) || d <= double(std::numeric_limits<T>::min())
            || d >= double(std::numeric_limits<T>::max()))
            return 0;
        return T(d);
    }
    if (value.isString()) {
        const QString text = value.toString().trimmed();
        bool ok = false;
        const qlonglong n = text.toLongLong(&ok, 10);
        if (!ok || n < qlonglong(std::numeric_limits<T>::min())
            || n > qlonglong(std::numeric_limits<T>::max()))
            return 0;
        return T(n);
    }
    return 0;
}

// Keeps only a reference to the JSON object, so the object must outlive the reader;
// parseOutboxRequest passes result.object, which lives until that function returns.
class RequestReader
{
public:
    RequestReader(const QJsonObject &object, int powerLimitW)
        : m_object(object), m_powerLimitW(powerLimitW)
    {
    }

    // "to" and "text" are checked whether present or not; the other keys only when present, so an
    // absent key keeps its -1 or empty default. This order is also the order of the error
    // messages.
    void readAll()
    {
        readTo();
        readText();
        if (has("text_format"))
            readTextFormat();
        if (has("speed"))
            readSpeed();
        if (has("band"))
            readBand();
        if (has("fec"))
            readFec();
        if (has("freq"))
            readFreq();
        if (has("mode"))
            readMode();
        if (has("submode"))
            readSubmode();
        if (has("power"))
            readPower();
    }

    const OutboxMessage &message() const { return m_message; }
    const QStringList &errors() const { return m_errors; }

private:
    bool has(const char *key) const { return m_object.contains(QLatin1String(key)); }
    QJsonValue value(const char *key) const { return m_object.value(QLatin1String(key)); }
    // A value that is not a JSON string reads as empty, so e.g. "to": 5 counts as missing.
    QString text(const char *key) const { return value(key).toString(); }

    void readTo()
    {
        m_message.to = text("to").trimmed();
        if (m_message.to.isEmpty())
            m_errors << trAutoIo("to: missing or empty");
    }

    void readText()
    {
        m_message.text = text("text");
        if (m_message.text.isEmpty())
            m_errors << trAutoIo("text: missing or empty");
    }

    void readTextFormat()
    {
        static const QStringList words = {QStringLiteral("auto"), QStringLiteral("utf8"),
                                          QStringLiteral("cyr"), QStringLiteral("lat"),
                                          QStringLiteral("mix")};
        const QString raw = text("text_format");
        // Matching ignores letter case and outer blanks, while the error message shows the value
        // exactly as given.
        const int position = int(words.indexOf(raw.trimmed().toLower()));
        if (position < 0) {
            m_errors << keyMessage("text_format: \"%1\" (allowed: auto, cyr, lat, mix, utf8)", raw);
            return;
        }
        m_message.textFormat = position - 1; // "auto" -1, "utf8" 0, "cyr" 1, "lat" 2, "mix" 3
    }

    void readSpeed()
    {
        const QString raw = text("speed");
        // Accepts forms such as "3", "x3", "×3" or "* 3"; anything speedFromText rejects is
        // reported with every speed label.
        const int speed = speedFromText(raw);
        if (speed < 0)
            m_errors << keyMessage("speed: \"%1\" (allowed: %2)", raw,
                                   allSpeedLabels().join(QLatin1String(", ")));
        else
            m_message.speed = speed;
    }

    void readBand()
    {
        const QString raw = text("band");
        const int band = bandFromLabel(raw);
        if (band < 0)
            m_errors << keyMessage("band: \"%1\" (allowed: %2)", raw,
                                   allBandLabels().join(QLatin1String(", ")));
        else
            m_message.band = band;
    }

    void readFec()
    {
        const QString raw = text("fec");
        // The stored value is the table's FEC code for that row, not the row index.
        const int index = fecIndexOfExactName(raw.trimmed());
        if (index < 0)
            m_errors << keyMessage("fec: \"%1\" (allowed: %2)", raw,
                                   allFecNames().join(QLatin1String(", ")));
        else
            m_message.fec = fecCodeAt(index);
    }

    void readFreq()
    {
        const QJsonValue raw = value("freq");
        const qint64 hz = wholeNumber<qint64>(raw);
        // Zero, negatives, fractions below one and anything unreadable all end here, because
        // wholeNumber gives 0 for unreadable input.
        if (hz <= 0) {
            m_errors << keyMessage("freq: \"%1\" (allowed: positive integer Hz)", valueText(raw));
            return;
        }
        // The transceiver would be tuned there: outside the amateur bands is never wanted.
        if (bandForFrequency(hz) == 0) {
            m_errors << keyMessage("freq: \"%1\" (outside every amateur band)", valueText(raw));
            return;
        }
        m_message.freqHz = hz;
    }

    void readMode()
    {
        const QString raw = text("mode");
        // The mode is stored trimmed and upper-cased, so " ssb " is stored as "SSB".
        const QString mode = raw.trimmed().toUpper();
        if (!rigModeNames().contains(mode))
            m_errors << keyMessage("mode: \"%1\" (allowed: %2)", raw,
                                   rigModeNames().join(QLatin1String(", ")));
        else
            m_message.mode = mode;
    }

    void readSubmode()
    {
        const QString raw = text("submode");
        const QString submode = raw.trimmed().toUpper();
        // A blank submode passes and is stored empty, which OutboxMessage treats as none; any
        // other value must be a known name after trimming and upper-casing.
        if (!submode.isEmpty() && !allRigSubmodeNames().contains(submode))
            m_errors << keyMessage("submode: \"%1\" (allowed: %2)", raw,
                                   allRigSubmodeNames().join(QLatin1String(", ")));
        else
            m_message.submode = submode;
    }

    // E.g. limit 50 and request 100 store 50, request 20 stores 20; a limit of 0 leaves the
    // requested watts unchanged.
    void readPower()
    {
        const QJsonValue raw = value("power");
        const int watts = wholeNumber<int>(raw);
        if (watts <= 0) {
            m_errors << keyMessage("power: \"%1\" (allowed: positive integer W)", valueText(raw));
            return;
        }
        // A request file must not drive the transmitter beyond what the operator allowed.
        m_message.powerW = m_powerLimitW > 0 ? qMin(watts, m_powerLimitW) : watts;
    }

    const QJsonObject &m_object;
    const int m_powerLimitW;
    OutboxMessage m_message;
    QStringList m_errors;
};

} // namespace

// Only one leading UTF-8 byte order mark is dropped, so a file saved with one parses like one
// without.
QByteArray withoutUtf8Bom(const QByteArray &bytes)
{
    static const QByteArray bom("\xEF\xBB\xBF");
    return bytes.startsWith(bom) ? bytes.mid(bom.size()) : bytes;
}

// Examples: "×3", "x 2" and "*5" give 3, 2 and 5; "05" gives 5; "06", "10" and "3x" give -1. The
// size check limits the digits to two before toInt.
int speedFromText(const QString &text)
{
    QString rest = text.trimmed();
    if (rest.startsWith(QChar(0x00D7)) || rest.startsWith(QLatin1Char('x'))
        || rest.startsWith(QLatin1Char('X')) || rest.startsWith(QLatin1Char('*')))
        rest = rest.mid(1).trimmed();
    if (!isAsciiDigits(rest) || rest.size() > 2)
        return -1;
    const int speed = rest.toInt();
    return speed >= 1 && speed <= 5 ? speed : -1;
}

// The comparison is case-sensitive after blanks are removed on both sides; the lowest matching
// band wins.
int bandFromLabel(const QString &text)
{
    const QString wanted = withoutBlanks(text);
    const QStringList labels = allBandLabels();
    for (int band = 0; band < labels.size(); ++band) {
        if (withoutBlanks(labels.at(band)) == wanted)
            return band;
    }
    return -1;
}

// A parse error or a top level that is not an object returns the result as default-constructed,
// with no object copied and no errors.
OutboxRequest parseOutboxRequest(const QByteArray &bytes, int powerLimitW)
{
    OutboxRequest result;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(withoutUtf8Bom(bytes), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return result;

    result.object = document.object();
    RequestReader reader(result.object, powerLimitW);
    reader.readAll();
    // Errors are kept even on failure; AutoIo writes them under "message" in the ".bad" file.
    result.errors = reader.errors();
    if (result.errors.isEmpty()) {
        result.kind = OutboxRequest::Kind::Valid;
        // The message is copied only for a valid request, so a RuleFailure carries the default
        // OutboxMessage.
        result.message = reader.message();
    } else {
        result.kind = OutboxRequest::Kind::RuleFailure;
    }
    return result;
}

} // namespace movra
