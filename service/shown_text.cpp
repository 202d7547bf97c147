// Escaping outside text for event-log lines.
#include "shown_text.h"

#include <QFileInfo>
#include <QUtf8StringView>

#include <algorithm>

namespace movra {
namespace {

// Decided per UTF-16 unit; tabs, line breaks and escape characters all fall under Other_Control.
bool needsEscape(QChar c)
{
    switch (c.category()) {
    case QChar::Other_Control:       // C0, DEL and C1, NEL among them
    case QChar::Separator_Line:      // U+2028, which text views break lines at
    case QChar::Separator_Paragraph: // U+2029
        return true;
    default:
        return false;
    }
}

QString hexEscape(QLatin1String prefix, uint value, int digits)
{
    return prefix + QString::number(value, 16).toUpper().rightJustified(digits, QLatin1Char('0'));
}

// Tab, CR and LF get short forms; other units below 0x100 take two hex digits and every larger one
// takes four.
QString escapeOf(QChar c)
{
    switch (c.unicode()) {
    case u'\n':
        return QStringLiteral("\\n");
    case u'\r':
        return QStringLiteral("\\r");
    case u'\t':
        return QStringLiteral("\\t");
    default:
        break;
    }
    if (c.unicode() < 0x100)
        return hexEscape(QLatin1String("\\x"), c.unicode(), 2);
    return hexEscape(QLatin1String("\\u"), c.unicode(), 4);
}

// The length of the valid UTF-8 character at the start of the bytes, 0 when there is none.
qsizetype validCharacterLength(const QByteArray &bytes, qsizetype at)
{
    // Lengths are tried from 1 upwards, so the shortest valid prefix wins; a three-byte character
    // is found at length 3, because its first one or two bytes alone are incomplete. Near the end,
    // only the bytes that remain are tried.
    const qsizetype longest = std::min<qsizetype>(4, bytes.size() - at);
    for (qsizetype length = 1; length <= longest; ++length) {
        if (QUtf8StringView(bytes.constData() + at, length).isValidUtf8())
            return length;
    }
    return 0;
}

} // namespace

QString escapeControlCharacters(const QString &text)
{
    // Most texts need no escape and come back unchanged, without being rebuilt.
    if (std::none_of(text.cbegin(), text.cend(), needsEscape))
        return text;
    QString shown;
    shown.reserve(text.size() + 8);
    for (const QChar c : text) {
        if (needsEscape(c))
            shown += escapeOf(c);
        else
            shown += c;
    }
    return shown;
}

QString shownFileName(const QString &path)
{
    return escapeControlCharacters(QFileInfo(path).fileName());
}

QString shownRawFileName(const QByteArray &rawName)
{
    QString shown;
    // A byte that starts no valid character becomes "\xHH" and only that one byte is skipped, so
    // decoding resumes at the next byte.
    for (qsizetype at = 0; at < rawName.size();) {
        const qsizetype length = validCharacterLength(rawName, at);
        if (length > 0) {
            shown += QString::fromUtf8(rawName.constData() + at, length);
            at += length;
        } else {
            shown += hexEscape(QLatin1String("\\x"), quint8(rawName.at(at)), 2);
            ++at;
        }
    }
    // Escaping runs after decoding, so a control byte that is valid UTF-8, such as a newline,
    // still comes out as "\n".
    return escapeControlCharacters(shown);
}

} // namespace movra
