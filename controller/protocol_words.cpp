// Request words to protocol codes and texts, version comparison and small controller helpers.
#include "protocol_words.h"

#include "app_version.h"
#include "rig_mode_names.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>

namespace movra {

// The position of a word in this list fixes its code (index + 1), so inserting a word anywhere but
// the end renumbers every later action, and isSessionAction below depends on the current order.
int automationActionCode(const QString& word)
{
    static const QStringList words = {
        QStringLiteral("poll"), QStringLiteral("autoqso"), QStringLiteral("connect"),
        QStringLiteral("query"), QStringLiteral("report"), QStringLiteral("ver"),
        QStringLiteral("qsy"), QStringLiteral("qrx"), QStringLiteral("end")};
    // Only surrounding spaces and letter case are forgiven, so " Query " gives "query" at index 3,
    // which is code 4. indexOf returns -1 for an unknown word, and that becomes 0.
    const int index = words.indexOf(word.trimmed().toLower());
    return index < 0 ? 0 : index + 1;
}

bool isSessionAction(int code)
{
    // Codes 2 and 3 are "autoqso" and "connect" only while the word list above keeps its order.
    return code == 2 || code == 3;
}

namespace {

// text with "<letter> " in front unless it is the bare letter or already starts with it.
QString withPrefix(const QString& text, QChar letter)
{
    const QString bare(letter);
    // The match is case-sensitive and needs the space. For letter 'R', "R" and "R 5" stay as they
    // are, but "Rx" becomes "R Rx" and "status" becomes "R status".
    if (text == bare || text.startsWith(bare + QLatin1Char(' ')))
        return text;
    return bare + QLatin1Char(' ') + text;
}

QChar prefixLetterOfKind(const QString& kind)
{
    if (kind == QLatin1String("report"))
        return QLatin1Char('R');
    if (kind == QLatin1String("query"))
        return QLatin1Char('?');
    if (kind == QLatin1String("end"))
        return QLatin1Char('Q');
    if (kind == QLatin1String("wait"))
        return QLatin1Char('W');
    if (kind == QLatin1String("extension"))
        return QLatin1Char('X');
    // A null QChar means the kind has no prefix letter; commandTextForKind tests for exactly this.
    return QChar();
}

int hexDigitValue(QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    // -1 marks any character that is not a hex digit, so the caller can reject the text before it
    // writes a byte.
    return -1;
}

} // namespace

KindText commandTextForKind(const QString& kind, const QString& text, int dlg)
{
    KindText result;
    result.text = text;
    result.dlg = static_cast<uint8_t>(dlg >= 0 ? dlg : 0);
    const QChar letter = prefixLetterOfKind(kind);
    // A prefixed kind marks a command frame. For example, kind "query" with text "abc" gives "?
    // abc".
    if (!letter.isNull()) {
        result.text = withPrefix(text, letter);
        result.isCommand = true;
    } else if (kind == QLatin1String("ack")) {
        result.dlg = static_cast<uint8_t>(dlg >= 0 ? dlg : 2);
        result.isCommand = true;
    } else if (kind == QLatin1String("command")) {
        result.isCommand = true;
    }
    return result;
}

bool parseMessageIdHex(const QString& text, uint8_t out[8])
{
    if (text.size() != 16)
        return false;
    // Every character is checked before any byte is written, which is why out stays untouched on
    // failure.
    for (QChar c : text) {
        if (hexDigitValue(c) < 0)
            return false;
    }
    for (int i = 0; i < 8; ++i)
        out[i] = static_cast<uint8_t>(hexDigitValue(text[2 * i]) * 16 + hexDigitValue(text[2 * i + 1]));
    return true;
}

QVersionNumber parseVersionText(const QString& text)
{
    QString trimmed = text.trimmed();
    // Only one leading letter is dropped, so "vv1.2" leaves "v1.2", which parses to a null
    // version.
    if (trimmed.startsWith(QLatin1Char('v')) || trimmed.startsWith(QLatin1Char('V')))
        trimmed.remove(0, 1);
    return QVersionNumber::fromString(trimmed);
}

bool isNewerVersion(const QString& a, const QString& b)
{
    const QVersionNumber first = parseVersionText(a);
    const QVersionNumber second = parseVersionText(b);
    // A text that cannot be parsed never counts as newer, and it also never makes the other side
    // newer.
    if (first.isNull() || second.isNull())
        return false;
    // Segments are compared as numbers, not as text, so "v1.10" is newer than "1.9".
    return QVersionNumber::compare(first, second) > 0;
}

QString appIdentityText()
{
    return QStringLiteral("movra-app ") + appVersion();
}

QString appDirRelativeFilePath(const QString& path)
{
    // A path below the program folder comes back as, for example, "logs/a.txt"; a path elsewhere
    // comes back with ".." steps.
    return QDir(QCoreApplication::applicationDirPath()).relativeFilePath(path);
}

int rigSubmodePosition(int modeIndex, const QString& name)
{
    const QString key = name.trimmed().toUpper();
    // An empty name answers 0 before the lookup, which keeps it apart from -1 (not found).
    if (key.isEmpty())
        return 0;
    // The lookup is exact after upper-casing, so it can only match list entries stored in upper
    // case. The first entry gives 1.
    const int index = rigSubmodeNames(modeIndex).indexOf(key);
    return index < 0 ? -1 : index + 1;
}

bool isMainTrx(int trx)
{
    return trx == 0;
}

bool isMainVfo(int trx, int channel)
{
    return trx == 0 && channel == 0;
}

} // namespace movra
