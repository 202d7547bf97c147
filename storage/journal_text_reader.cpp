/* The messages file read entry by entry. A scan finds where each value of the top object and
 * of its list begins and ends; every piece is then parsed by Qt's own JSON parser on its own,
 * so what each entry reads as, and what counts as broken, stays exactly the whole-document
 * reader's. Whatever the scan is not sure of goes back to that reader. */
#include "journal_text_reader.h"

#include "json_object_sharer.h"
#include "log_entry_json.h"
#include "message_surplus.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <new>

namespace movra {

namespace {

/* Far deeper than an entry's own objects go, far below the parser's own limit. */
constexpr int kMaxDepth = 64;

struct Piece {
    qsizetype begin = 0;
    qsizetype end = 0;
};

class Scanner
{
public:
    explicit Scanner(const QByteArray &text) : m_text(text.constData()), m_size(text.size()) {}

    qsizetype position() const { return m_at; }
    bool atEnd() const { return m_at >= m_size; }

    void skipSpace()
    {
        while (m_at < m_size && isSpace(m_text[m_at]))
            ++m_at;
    }

    /* Takes the byte when it is the next one after white space. */
    bool take(char wanted)
    {
        skipSpace();
        if (m_at >= m_size || m_text[m_at] != wanted)
            return false;
        ++m_at;
        return true;
    }

    char peek()
    {
        skipSpace();
        return m_at < m_size ? m_text[m_at] : '\0';
    }

    /* A member key without escapes, as its raw bytes between the quotes. */
    bool key(QByteArray *raw)
    {
        if (!take('"'))
            return false;
        const qsizetype begin = m_at;
        while (m_at < m_size && m_text[m_at] != '"') {
            if (m_text[m_at] == '\\' || quint8(m_text[m_at]) < 0x20)
                return false;
            ++m_at;
        }
        if (m_at >= m_size)
            return false;
        *raw = QByteArray(m_text + begin, m_at - begin);
        ++m_at;
        return true;
    }

    /* Steps over one value, whatever it holds; its validity is left to the parser. */
    bool value(Piece *piece)
    {
        skipSpace();
        piece->begin = m_at;
        if (m_at >= m_size)
            return false;
        const char first = m_text[m_at];
        const bool stepped = first == '{' || first == '[' ? nested()
                             : first == '"'               ? string()
                                                          : scalar();
        piece->end = m_at;
        return stepped;
    }

private:
    static bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

    bool string()
    {
        ++m_at; // the opening quote
        while (m_at < m_size) {
            const char c = m_text[m_at++];
            if (c == '"')
                return true;
            if (c == '\\')
                ++m_at;
        }
        return false;
    }

    bool scalar()
    {
        const qsizetype begin = m_at;
        while (m_at < m_size) {
            const char c = m_text[m_at];
            if (c == ',' || c == ']' || c == '}' || isSpace(c))
                break;
            ++m_at;
        }
        return m_at > begin;
    }

    bool nested()
    {
        int depth = 0;
        while (m_at < m_size) {
            const char c = m_text[m_at];
            if (c == '"') {
                if (!string())
                    return false;
                continue;
            }
            ++m_at;
            if (c == '{' || c == '[') {
                if (++depth > kMaxDepth)
                    return false;
            } else if (c == '}' || c == ']') {
                if (--depth == 0)
                    return true;
            }
        }
        return false;
    }

    const char *m_text;
    qsizetype m_size;
    qsizetype m_at = 0;
};

/* The top object: the pieces of its list, and whether it has its other members. */
struct TopObject {
    QList<Piece> entries;
    bool hasSpeedVersion = false;
    bool hasMembers = false;
};

bool parses(const QByteArray &json)
{
    QJsonParseError error;
    QJsonDocument::fromJson(json, &error);
    return error.error == QJsonParseError::NoError;
}

QByteArray pieceBytes(const QByteArray &text, const Piece &piece)
{
    return QByteArray::fromRawData(text.constData() + piece.begin, piece.end - piece.begin);
}

bool scanList(Scanner &scan, QList<Piece> *entries)
{
    if (!scan.take('['))
        return false;
    if (scan.take(']'))
        return true;
    do {
        Piece piece;
        if (!scan.value(&piece))
            return false;
        entries->append(piece);
    } while (scan.take(','));
    return scan.take(']');
}

/* Any member but the list must be valid JSON on its own, as it would have to be in the
 * whole document. */
bool otherMemberParses(const QByteArray &text, const QByteArray &key, const Piece &value)
{
    QByteArray member;
    member.reserve(key.size() + (value.end - value.begin) + 6);
    member.append("{\"").append(key).append("\":").append(pieceBytes(text, value)).append('}');
    return parses(member);
}

bool scanTop(const QByteArray &text, TopObject *top)
{
    Scanner scan(text);
    if (!scan.take('{'))
        return false;
    QSet<QByteArray> keys;
    if (scan.peek() != '}') {
        do {
            QByteArray key;
            if (!scan.key(&key) || keys.contains(key) || !scan.take(':'))
                return false;
            keys.insert(key);
            top->hasMembers = true;
            if (key == QByteArray(kMessageListKey.data(), kMessageListKey.size())) {
                if (scan.peek() != '[' || !scanList(scan, &top->entries))
                    return false;
                continue;
            }
            Piece value;
            if (!scan.value(&value) || !otherMemberParses(text, key, value))
                return false;
            top->hasSpeedVersion |= key == "speed_version";
        } while (scan.take(','));
    }
    if (!scan.take('}'))
        return false;
    scan.skipSpace();
    return scan.atEnd();
}

/* One element of the list as its entry; false when it is not valid JSON. */
bool readEntry(const QByteArray &text, const Piece &piece, LogEntry &entry)
{
    const QByteArray bytes = pieceBytes(text, piece);
    QJsonParseError error;
    if (bytes.startsWith('{')) {
        const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
        if (error.error != QJsonParseError::NoError || !document.isObject())
            return false;
        return logEntryFromJson(document.object(), entry);
    }
    // Not an object: a valid value still reads as a default entry.
    return parses('[' + bytes + ']') && logEntryFromJson(QJsonObject(), entry);
}

std::optional<JournalText> readScanned(const QByteArray &text, const TopObject &top, int limit)
{
    if (limit > 0 && top.entries.size() > limit)
        return std::nullopt;
    JournalText journal;
    journal.hasSpeedVersion = top.hasSpeedVersion;
    journal.hasMembers = top.hasMembers;
    journal.entries.reserve(top.entries.size());
    JsonObjectSharer stations;
    for (const Piece &piece : top.entries) {
        LogEntry &entry = journal.entries.emplace_back();
        if (!readEntry(text, piece, entry))
            return std::nullopt;
        entry.station = stations.share(entry.station);
    }
    return journal;
}

} // namespace

std::optional<JournalText> readJournalText(const QByteArray &text, int limit)
{
    try {
        TopObject top;
        if (!scanTop(text, &top))
            return std::nullopt;
        return readScanned(text, top, limit);
    } catch (const std::bad_alloc &) {
        return std::nullopt;
    }
}

} // namespace movra
