/* The FEC table. The codes are the modem's FEC kinds; RAW is never offered for transmission. */
#include "fec_table.h"

namespace {

// The table holds seven rows; RAW, with code 0, is the only row isSelectableFec rejects, so the
// selectors list six.
const int FEC_COUNT = 7;
const uint8_t DEFAULT_FEC_CODE = 5; // LDPC_1_3

// Here each row's code equals its index, but the lookups below search by code instead of relying
// on that.
const FecInfo FECS[FEC_COUNT] = {
    {"RAW", 0},      {"RS_4_2", 1},   {"CONV_1_2", 2}, {"CONV_K9_1_2", 3},
    {"LDPC_1_2", 4}, {"LDPC_1_3", 5}, {"LDPC_1_4", 6},
};

bool isValidIndex(int index)
{
    return index >= 0 && index < FEC_COUNT;
}

int indexOrDefault(int index)
{
    return isValidIndex(index) ? index : defaultFecIndex();
}

} // namespace

const FecInfo *fecTable()
{
    return FECS;
}

int fecTableSize()
{
    return FEC_COUNT;
}

// Scans for the row carrying DEFAULT_FEC_CODE, which is index 5 in this table; it falls back to 0
// only when no row has that code.
int defaultFecIndex()
{
    for (int i = 0; i < FEC_COUNT; ++i) {
        if (FECS[i].code == DEFAULT_FEC_CODE)
            return i;
    }
    return 0;
}

int fecCodeAt(int index)
{
    return FECS[indexOrDefault(index)].code;
}

QString fecNameAt(int index)
{
    return QString::fromLatin1(FECS[indexOrDefault(index)].name);
}

int fecIndexOfName(const QString &name)
{
    for (int i = 0; i < FEC_COUNT; ++i) {
        if (name.compare(QLatin1String(FECS[i].name), Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int fecIndexOfCode(int code)
{
    // Only the low byte is compared, so code 0x105 finds row 5, while an unknown code such as 9
    // gets the default index.
    const uint8_t low = static_cast<uint8_t>(code & 0xff);
    for (int i = 0; i < FEC_COUNT; ++i) {
        if (FECS[i].code == low)
            return i;
    }
    return defaultFecIndex();
}

bool isSelectableFec(int code)
{
    return (code & 0xff) != 0;
}

QStringList fecSelectableNames()
{
    QStringList names;
    for (const FecInfo &fec : FECS) {
        if (isSelectableFec(fec.code))
            names.append(QString::fromLatin1(fec.name));
    }
    return names;
}

// A RAW or out-of-range index is first replaced by the default. The position is the count of
// selectable rows before it, so index 5 gives position 4 because RAW is skipped.
int fecListPosOfIndex(int index)
{
    if (!isValidIndex(index) || !isSelectableFec(FECS[index].code))
        index = defaultFecIndex();
    int position = 0;
    for (int i = 0; i < index; ++i) {
        if (isSelectableFec(FECS[i].code))
            ++position;
    }
    return position;
}

// Inverse of fecListPosOfIndex: position 0 gives index 1 (RS_4_2); a negative or too large
// position gives the default index.
int fecIndexOfListPos(int position)
{
    int seen = 0;
    for (int i = 0; i < FEC_COUNT; ++i) {
        if (!isSelectableFec(FECS[i].code))
            continue;
        if (seen == position)
            return i;
        ++seen;
    }
    return defaultFecIndex();
}

int fecCodeAtListPos(int position)
{
    return fecCodeAt(fecIndexOfListPos(position));
}

// Compares the full code, unlike fecIndexOfCode; code 0 or any unknown code gives the default's
// position, 4.
int fecListPosOfCode(int code)
{
    for (int i = 0; i < FEC_COUNT; ++i) {
        if (FECS[i].code == code && isSelectableFec(FECS[i].code))
            return fecListPosOfIndex(i);
    }
    return fecListPosOfIndex(defaultFecIndex());
}
