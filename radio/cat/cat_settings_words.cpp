// CAT setting words and codes.
#include "cat_settings_words.h"

#include <QStringList>

namespace movra::cat {
namespace {

// Words indexed by code; index 0 is the word of the "other" code.
int codeOfWord(const QString& text, const QStringList& words)
{
    // The words in the lists are lower-case, so "  Kenwood " matches code 2.
    const QString word = text.trimmed().toLower();
    // Scanning starts at 1. A text naming index 0, or no known word, returns 0 either way.
    for (int code = 1; code < words.size(); ++code) {
        if (words.at(code) == word)
            return code;
    }
    return 0;
}

QString wordOfCode(int code, const QStringList& words)
{
    // Negative and too-large codes both fall back to word 0, so protocol 7 gives "none".
    return code > 0 && code < words.size() ? words.at(code) : words.at(0);
}

const QStringList& protocolWords()
{
    // The order must match the Protocol enum because the index is the code. The same holds for
    // each list below.
    static const QStringList words = {"none", "yaesu", "kenwood", "wolf", "icom"};
    return words;
}

const QStringList& dialectWords()
{
    static const QStringList words = {"new", "old"};
    return words;
}

const QStringList& methodWords()
{
    // Index 0 is "line", so an unknown method text parses as PttByLine.
    static const QStringList words = {"line", "cat", "rigctld", "separate"};
    return words;
}

const QStringList& lineWords()
{
    static const QStringList words = {"none", "dtr", "rts", "both"};
    return words;
}

const QStringList& controlWords()
{
    static const QStringList words = {"none", "cat", "rigctld"};
    return words;
}

} // namespace

int parseProtocol(const QString& text) { return codeOfWord(text, protocolWords()); }
int parseYaesuDialect(const QString& text) { return codeOfWord(text, dialectWords()); }
int parsePttMethod(const QString& text) { return codeOfWord(text, methodWords()); }
int parsePttLine(const QString& text) { return codeOfWord(text, lineWords()); }
int parseRigControl(const QString& text) { return codeOfWord(text, controlWords()); }

QString protocolName(int protocol) { return wordOfCode(protocol, protocolWords()); }
QString yaesuDialectName(int dialect) { return wordOfCode(dialect, dialectWords()); }
QString pttMethodName(int method) { return wordOfCode(method, methodWords()); }
QString pttLineName(int line) { return wordOfCode(line, lineWords()); }
QString rigControlName(int control) { return wordOfCode(control, controlWords()); }

int effectiveBaud(int protocol, int dialect, int configuredBaud)
{
    // Only rates above 38400 are replaced; 38400 and below pass unchanged, and other protocols are
    // never changed.
    if (protocol == ProtocolYaesu && dialect == YaesuOld && configuredBaud > 38400)
        return 4800;
    return configuredBaud;
}

bool pttUsesLines(int method, int line)
{
    // The cat and rigctld methods, and a separate port with line none, never key a line.
    return (method == PttByLine || method == PttBySeparatePort) && line != PttLineNone;
}

} // namespace movra::cat
