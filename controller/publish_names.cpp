// Name tables of published messages.
#include "publish_names.h"

namespace movra {

QString publishKindName(int msgClass)
{
    // The default covers class 0 and every unknown class, so any value gets a word.
    switch (msgClass) {
    case 1:
        return QStringLiteral("binary");
    case 2:
        return QStringLiteral("command");
    case 3:
        return QStringLiteral("service");
    default:
        return QStringLiteral("text");
    }
}

namespace {

// The refinement of a command entry by its letter; empty when the letter says nothing.
QString commandTypeOfLetter(QChar letter)
{
    // Callers pass an upper-cased letter, so a lower-case "r" in the text also means "report".
    switch (letter.unicode()) {
    case '?':
        return QStringLiteral("query");
    case 'Q':
        return QStringLiteral("end");
    case 'R':
        return QStringLiteral("report");
    case 'W':
        return QStringLiteral("wait");
    case 'X':
        return QStringLiteral("extension");
    default:
        return QString();
    }
}

} // namespace

QString publishTypeName(const LogEntry& entry)
{
    // Only class 2 is refined further; every other class returns its class word directly.
    const QString kind = publishKindName(entry.raw_type);
    if (kind != QLatin1String("command"))
        return kind;
    // The text is trimmed and upper-cased before its first letter is read; " r 5" therefore gives
    // 'R' and "report".
    const QString text = entry.text.trimmed().toUpper();
    if (!text.isEmpty()) {
        const QString byLetter = commandTypeOfLetter(text.at(0));
        if (!byLetter.isEmpty())
            return byLetter;
    }
    // A command with no known letter counts as an answer only for dlg 2 or 3; dlg 0 or 1 stays
    // "command".
    if (entry.dlg == 2 || entry.dlg == 3)
        return QStringLiteral("ack");
    return kind;
}

QString publishDlgName(int dlg)
{
    switch (dlg) {
    case 1:
        return QStringLiteral("req");
    case 2:
        return QStringLiteral("ack");
    case 3:
        return QStringLiteral("nak");
    default:
        return QStringLiteral("none");
    }
}

QString publishTextFormatName(int textFormat)
{
    switch (textFormat) {
    case 1:
        return QStringLiteral("CYR");
    case 2:
        return QStringLiteral("LAT");
    case 3:
        return QStringLiteral("MIX");
    default:
        return QStringLiteral("UTF8");
    }
}

// This is the inverse of publishTextFormatName for its four words. Any other word returns the
// caller's fallback rather than 0.
int textFormatFromPublishName(const QString& name, int fallback)
{
    const QString word = name.trimmed().toUpper();
    if (word == QLatin1String("CYR"))
        return 1;
    if (word == QLatin1String("LAT"))
        return 2;
    if (word == QLatin1String("MIX"))
        return 3;
    if (word == QLatin1String("UTF8"))
        return 0;
    return fallback;
}

} // namespace movra
