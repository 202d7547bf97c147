/* The FEC kinds offered by the selectors, and conversions between table index, list position and code. */
#ifndef MOVRA_STORAGE_FEC_TABLE_H
#define MOVRA_STORAGE_FEC_TABLE_H

#include <QString>
#include <QStringList>

#include <cstdint>

struct FecInfo {
    const char *name;
    uint8_t code;
};

const FecInfo *fecTable();
int fecTableSize();
int defaultFecIndex();

/* An index outside the table stands for the default row. */
int fecCodeAt(int index);
QString fecNameAt(int index);

/* Letter case is ignored; -1 when no row has that name. */
int fecIndexOfName(const QString &name);
/* Only the code's low byte counts; the default index when no row has it. */
int fecIndexOfCode(int code);
bool isSelectableFec(int code);

/* The selectable rows (every kind but RAW) in table order, as the selectors list them. */
QStringList fecSelectableNames();
int fecListPosOfIndex(int index);
int fecIndexOfListPos(int position);
int fecCodeAtListPos(int position);
int fecListPosOfCode(int code);

#endif
