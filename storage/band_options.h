/* The modem bands offered in the band selectors, with their "width / bits" labels. */
#ifndef MOVRA_STORAGE_BAND_OPTIONS_H
#define MOVRA_STORAGE_BAND_OPTIONS_H

#include <QList>
#include <QString>
#include <QStringList>

QList<int> availableBands();
QString bandOptionLabel(int band);
QString formatBandOptionLabel(int width, int bits);
QStringList bandOptionLabels();
int bandCodeAt(int position);
QString bandWidthText(int position);
int listIndexOfBand(int band);
/* The width in hertz, as decimal text, of the modem band itself (0 to 4, bounded), selectable or
 * not: what a mode text says for the band in use. */
QString bandWidthTextOf(int band);
int bandListPosFromText(const QString &text);

#endif
