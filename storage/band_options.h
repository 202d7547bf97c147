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
int bandListPosFromText(const QString &text);

#endif
