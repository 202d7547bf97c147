/* The Russian (ЙЦУКЕН) key map onto the Latin (QWERTY) keys. */
#include "russian_layout.h"

namespace {

struct KeyPair {
    char16_t cyrillic; // capital letter
    char latin;
};

static const KeyPair KEY_MAP[] = {
    {u'\u0419', 'Q'}, {u'\u0426', 'W'}, {u'\u0423', 'E'}, {u'\u041A', 'R'}, {u'\u0415', 'T'},
    {u'\u041D', 'Y'}, {u'\u0413', 'U'}, {u'\u0428', 'I'}, {u'\u0429', 'O'}, {u'\u0417', 'P'},
    {u'\u0425', '['}, {u'\u042A', ']'}, {u'\u0424', 'A'}, {u'\u042B', 'S'}, {u'\u0412', 'D'},
    {u'\u0410', 'F'}, {u'\u041F', 'G'}, {u'\u0420', 'H'}, {u'\u041E', 'J'}, {u'\u041B', 'K'},
    {u'\u0414', 'L'}, {u'\u0416', ';'}, {u'\u042D', '\''}, {u'\u042F', 'Z'}, {u'\u0427', 'X'},
    {u'\u0421', 'C'}, {u'\u041C', 'V'}, {u'\u0418', 'B'}, {u'\u0422', 'N'}, {u'\u042C', 'M'},
    {u'\u0411', ','}, {u'\u042E', '.'}, {u'\u0401', '`'},
};

/* Small letter of a capital: а..я sit 0x20 above А..Я, ё is the odd one out. */
char16_t smallOf(char16_t capital)
{
    return capital == u'\u0401' ? u'\u0451' : static_cast<char16_t>(capital + 0x20);
}

char latinLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

QChar mapKey(QChar ch)
{
    const char16_t u = ch.unicode();
    for (const KeyPair &pair : KEY_MAP) {
        if (u == pair.cyrillic)
            return QChar(QLatin1Char(pair.latin));
        if (u == smallOf(pair.cyrillic))
            return QChar(QLatin1Char(latinLower(pair.latin)));
    }
    return ch;
}

} // namespace

QString ruLayoutToLatin(const QString &text)
{
    QString out = text;
    for (QChar &ch : out)
        ch = mapKey(ch);
    return out;
}
