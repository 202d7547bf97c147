// Rendering of protocol command lines as translated words.
#include "command_view.h"

#include "snr_code.h"
#include "speed_label.h"

#include <QCoreApplication>
#include <QStringList>

#include <cmath>

namespace movra::CommandView {

namespace {

QString word(const char* key)
{
    return QCoreApplication::translate("CommandView", key);
}

QString joined(const QString& label, const QString& rest)
{
    return QStringLiteral("%1: %2").arg(label, rest);
}

// Splits a "KEY=value" token; false when it has no '=' after its first character.
bool splitPair(const QString& token, QString* key, QString* value)
{
    // eq < 1 rejects a token without '=' (-1) and one that starts with '=' (0).
    const int eq = token.indexOf(QLatin1Char('='));
    if (eq < 1)
        return false;
    *key = token.left(eq).trimmed().toUpper();
    *value = token.mid(eq + 1).trimmed();
    return true;
}

QStringList spaceTokens(const QString& args)
{
    return args.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

bool readsAsNumber(const QString& text, double* value)
{
    bool ok = false;
    *value = text.toDouble(&ok); // QString::toDouble reads the C locale
    // Infinity and NaN are rejected, so the SNR and SER formatting never sees them.
    return ok && std::isfinite(*value);
}

} // namespace

QString renderEntry(const LogEntry& entry, int view)
{
    return render(entry.text, entry.type, entry.dlg, view);
}

bool isCommandText(const QString& text)
{
    // A command is one of these letters, either alone or followed by a space. For example, "R
    // SNR=-5" and "Q" qualify, while "RX" and "hello" do not.
    static const QString letters = QStringLiteral("?H+*VBRWQX");
    if (text.isEmpty() || !letters.contains(text.at(0)))
        return false;
    return text.size() == 1 || text.at(1) == QLatin1Char(' ');
}

QString commandArgs(const QString& text)
{
    // Drops the letter and the spaces around the arguments. A lone letter gives an empty string.
    return text.size() > 1 ? text.mid(1).trimmed() : QString();
}

QString fieldLabel(const QString& key)
{
    const QString k = key.trimmed().toUpper();
    // Rows marked untranslated show their key as the label. The QT_TRANSLATE_NOOP marks only
    // register the others for translation, and word() translates them at lookup.
    static const struct {
        const char* key;
        const char* label;
        bool translated;
    } table[] = {
        {"SNR", QT_TRANSLATE_NOOP("CommandView", "REPORT"), true},
        {"SER", QT_TRANSLATE_NOOP("CommandView", "ERRORS"), true},
        {"QTHLOC", "QTHLOC", false},
        {"FREQ", QT_TRANSLATE_NOOP("CommandView", "FREQUENCY"), true},
        {"VER", QT_TRANSLATE_NOOP("CommandView", "VERSION"), true},
        {"TIME", QT_TRANSLATE_NOOP("CommandView", "TIME"), true},
        {"SUBJ", QT_TRANSLATE_NOOP("CommandView", "SUBJECT"), true},
        {"QTH", "QTH", false},
        {"RDA", "RDA", false},
        {"COORD", QT_TRANSLATE_NOOP("CommandView", "COORDINATES"), true},
        {"ALT", QT_TRANSLATE_NOOP("CommandView", "ALTITUDE"), true},
        {"RANGE", QT_TRANSLATE_NOOP("CommandView", "RANGE"), true},
        {"MODE", QT_TRANSLATE_NOOP("CommandView", "MODULATION"), true},
        {"NAME", QT_TRANSLATE_NOOP("CommandView", "NAME"), true},
        {"PWR", QT_TRANSLATE_NOOP("CommandView", "POWER"), true},
        {"RIG", QT_TRANSLATE_NOOP("CommandView", "RIG"), true},
        {"ANT", QT_TRANSLATE_NOOP("CommandView", "ANTENNA"), true},
        {"EMAIL", "EMAIL", false},
        {"WEB", QT_TRANSLATE_NOOP("CommandView", "WEB"), true},
        {"OP", QT_TRANSLATE_NOOP("CommandView", "OPERATOR"), true},
        {"AGE", QT_TRANSLATE_NOOP("CommandView", "AGE"), true},
        {"ADDRESS", QT_TRANSLATE_NOOP("CommandView", "ADDRESS"), true},
        {"CQZ", QT_TRANSLATE_NOOP("CommandView", "CQ ZONE"), true},
        {"ITUZ", QT_TRANSLATE_NOOP("CommandView", "ITU ZONE"), true},
    };
    for (const auto& row : table) {
        if (k == QLatin1String(row.key))
            return row.translated ? word(row.label) : QString::fromLatin1(row.label);
    }
    // An unknown key gives an empty label, and the renderers then show the raw "KEY=value".
    return QString();
}

QString fieldValue(const QString& key, const QString& value)
{
    const QString k = key.trimmed().toUpper();
    const QString v = value.trimmed();
    double number = 0.0;
    // The number goes through tenths into the shared SNR code text.
    if (k == QLatin1String("SNR") && readsAsNumber(v, &number))
        return snrCodeText(snrToTenths(number));
    // Only a ratio of 0..1 is a measurement; -1 ("not measured") or anything odd is no percentage.
    if (k == QLatin1String("SER") && readsAsNumber(v, &number) && number >= 0.0 && number <= 1.0)
        return QStringLiteral("%1%").arg(serPercent(number));
    // Any other value is shown trimmed, as written.
    return v;
}

QString preferenceWord(const QString& value)
{
    const QString v = value.trimmed().toUpper();
    if (v == QLatin1String("M"))
        return word(QT_TRANSLATE_NOOP("CommandView", "MANDATORY"));
    if (v == QLatin1String("W"))
        return word(QT_TRANSLATE_NOOP("CommandView", "WANTED"));
    if (v == QLatin1String("D"))
        return word(QT_TRANSLATE_NOOP("CommandView", "DISCOURAGED"));
    if (v == QLatin1String("N"))
        return word(QT_TRANSLATE_NOOP("CommandView", "NONE"));
    // An unknown value comes back as given, untrimmed.
    return value;
}

QList<QPair<QString, QString>> parseFields(const QString& text, QChar separator)
{
    QList<QPair<QString, QString>> pairs;
    for (const QString& part : text.split(separator, Qt::SkipEmptyParts)) {
        QString key;
        QString value;
        // splitPair can still yield an empty key after trimming, as in " =x", so such parts are
        // skipped.
        if (splitPair(part, &key, &value) && !key.isEmpty())
            pairs.append({key, value});
    }
    return pairs;
}

QString renderFields(const QString& label, const QString& args, bool reportMode)
{
    const auto pairs = parseFields(args, QLatin1Char(';'));
    // With no field to parse, an empty argument gives just "LABEL:". Free text gives an empty
    // string, which callers treat as the sign to show the raw line.
    if (pairs.isEmpty())
        return args.trimmed().isEmpty() ? label + QLatin1Char(':') : QString();
    QStringList parts;
    for (const auto& [key, value] : pairs) {
        const QString name = fieldLabel(key);
        const QString shown = fieldValue(key, value);
        if (name.isEmpty())
            parts << QStringLiteral("%1=%2").arg(key, value);
        else if (reportMode && key == QLatin1String("SNR"))
            parts << shown;
        else
            parts << joined(name, shown);
    }
    return joined(label, parts.join(QStringLiteral(", ")));
}

QString renderQuery(const QString& args)
{
    QStringList wanted;
    QStringList params;
    for (const QString& token : spaceTokens(args)) {
        QString key;
        QString value;
        // Bare tokens are the fields asked for, shown by their label when known. For example, "QTH
        // NAME P=T W=30" renders as "QUERY: QTH NAME (SESSION, WINDOW: 30 s)".
        if (!splitPair(token, &key, &value)) {
            const QString label = fieldLabel(token);
            wanted << (label.isEmpty() ? token : label);
        } else if (key == QLatin1String("P")) {
            // Any P value other than T, in any letter case, reads as no session.
            params << (value.compare(QLatin1String("T"), Qt::CaseInsensitive) == 0
                           ? word(QT_TRANSLATE_NOOP("CommandView", "SESSION"))
                           : word(QT_TRANSLATE_NOOP("CommandView", "NO SESSION")));
        } else if (key == QLatin1String("W")) {
            params << QStringLiteral("%1: %2 %3").arg(word(QT_TRANSLATE_NOOP("CommandView", "WINDOW")),
                                                      value, word(QT_TRANSLATE_NOOP("CommandView", "s")));
        } else if (key == QLatin1String("N")) {
            params << joined(word(QT_TRANSLATE_NOOP("CommandView", "ANSWERS")), value);
        } else if (key == QLatin1String("S")) {
            params << joined(word(QT_TRANSLATE_NOOP("CommandView", "SIGNATURE")), preferenceWord(value));
        } else {
            params << QStringLiteral("%1=%2").arg(key, value);
        }
    }
    QString result = word(QT_TRANSLATE_NOOP("CommandView", "QUERY")) + QLatin1Char(':');
    if (!wanted.isEmpty())
        result += QLatin1Char(' ') + wanted.join(QLatin1Char(' '));
    if (!params.isEmpty())
        result += QStringLiteral(" (%1)").arg(params.join(QStringLiteral(", ")));
    return result;
}

QString renderModeChange(const QString& args)
{
    QStringList parts;
    for (const QString& token : spaceTokens(args)) {
        QString key;
        QString value;
        if (!splitPair(token, &key, &value)) {
            parts << token;
        } else if (key == QLatin1String("S")) {
            bool ok = false;
            // A speed that is not a base-10 integer is shown as written.
            const int ms = value.toInt(&ok, 10);
            parts << joined(word(QT_TRANSLATE_NOOP("CommandView", "SPEED")), ok ? speedLabel(ms) : value);
        } else if (key == QLatin1String("B")) {
            parts << QStringLiteral("%1: %2 Hz").arg(word(QT_TRANSLATE_NOOP("CommandView", "BAND")), value);
        } else if (key == QLatin1String("F")) {
            parts << joined(word(QT_TRANSLATE_NOOP("CommandView", "CONTROL")), value);
        } else if (key == QLatin1String("E")) {
            parts << joined(word(QT_TRANSLATE_NOOP("CommandView", "ENCRYPTION")), preferenceWord(value));
        } else {
            parts << QStringLiteral("%1=%2").arg(key, value);
        }
    }
    const QString mode = word(QT_TRANSLATE_NOOP("CommandView", "MODE"));
    return parts.isEmpty() ? mode : joined(mode, parts.join(QStringLiteral(", ")));
}

QString renderWait(const QString& args)
{
    const QString wait = word(QT_TRANSLATE_NOOP("CommandView", "WAIT"));
    for (const auto& [key, value] : parseFields(args, QLatin1Char(' '))) {
        // Only the first T field is used. For example, "T=30" gives "WAIT: 30 s".
        if (key == QLatin1String("T"))
            return QStringLiteral("%1: %2 %3").arg(wait, value, word("s"));
    }
    // Without a T field, the arguments are shown raw.
    return args.isEmpty() ? wait : joined(wait, args);
}

QString renderEnd(const QString& args)
{
    const QString end = word(QT_TRANSLATE_NOOP("CommandView", "END"));
    return args.isEmpty() ? end : joined(end, args);
}

QString renderAck(const QString& text, int dlg, const QString& full)
{
    // For example, "VER=1.2" gives "VERSION: 1.2".
    if (text.startsWith(QLatin1String("VER=")))
        return joined(word("VERSION"), text.mid(4).trimmed());
    const bool report = text.startsWith(QLatin1Char('R'));
    // When no field can be parsed, the full raw text is shown, or the trimmed text when the full
    // text is empty.
    if (report || text.startsWith(QLatin1Char('?'))) {
        const QString r = renderFields(report ? word("REPORT") : word(QT_TRANSLATE_NOOP("CommandView", "ANSWER")),
                                       commandArgs(text), report);
        if (!r.isEmpty())
            return r;
        return full.isEmpty() ? text : full;
    }
    // Dialogue 3 marks a rejection; every other dialogue is labelled as an acknowledgement.
    const QString label = dlg == 3 ? word(QT_TRANSLATE_NOOP("CommandView", "REJECT"))
                                   : word(QT_TRANSLATE_NOOP("CommandView", "ACKNOWLEDGEMENT"));
    return text.isEmpty() ? label : joined(label, text);
}

QString render(const QString& text, const QString& kind, int dlg, int view)
{
    // The technical view and the non-command kinds pass through unchanged, spaces included.
    if (view == Technical || kind == QLatin1String("text") || kind == QLatin1String("service")
        || kind == QLatin1String("binary"))
        return text;
    const QString t = text.trimmed();
    // A blank text renders as the bare acknowledgement or rejection label.
    if (t.isEmpty())
        return renderAck(QString(), dlg, text);
    // Acks, and dialogue 2 or 3 frames that are not command lines, render as acknowledgements.
    if (kind == QLatin1String("ack") || ((dlg == 2 || dlg == 3) && !isCommandText(t)))
        return renderAck(t, dlg, text);
    // A line that is not a command keeps its original, untrimmed form.
    if (!isCommandText(t))
        return text;
    const QString args = commandArgs(t);
    const auto withArgs = [&args](const char* key) {
        return args.isEmpty() ? word(key) : joined(word(key), args);
    };
    switch (t.at(0).unicode()) {
    case '?': {
        // Outside a reply, '?' is a query. In dialogue 2 it is an answer and in dialogue 3 a
        // rejection, both with fields.
        if (dlg != 2 && dlg != 3)
            return renderQuery(args);
        const QString r = renderFields(dlg == 2 ? word("ANSWER") : word("REJECT"), args, false);
        return r.isEmpty() ? text : r;
    }
    case 'R': {
        const QString r = renderFields(word("REPORT"), args, true);
        return r.isEmpty() ? text : r;
    }
    case 'B':
        return renderModeChange(args);
    case 'W':
        return renderWait(args);
    case 'Q':
        return renderEnd(args);
    case 'V':
        return withArgs("VERSION");
    case 'H':
        return withArgs(QT_TRANSLATE_NOOP("CommandView", "LIST"));
    case '+':
        return withArgs(QT_TRANSLATE_NOOP("CommandView", "FILE"));
    case '*':
        // '*' ignores any arguments.
        return word(QT_TRANSLATE_NOOP("CommandView", "ENABLE"));
    case 'X':
        return withArgs(QT_TRANSLATE_NOOP("CommandView", "EXTENSION"));
    default:
        return text;
    }
}

} // namespace movra::CommandView
