// The texts of the correspondent card's link row: link parameters, signal report with symbol
// error ratio, and the exact SNR for the tooltip.
#pragma once

#include <QString>

/* The link row's texts for one set of link parameters. */
struct PeerLinkTexts
{
    QString link;    // band width, bits per symbol and speed
    QString report;  // "RPT=<SNR code> SER=<percent>", a dash for each unknown value
    QString snrTip;  // the exact SNR, empty without quality
};

/* The shown value of every unknown figure. */
QString unknownFigure();

/* The three-character SNR code, or the dash without quality. */
QString peerReportCode(double snrDb, bool hasQuality);

/* "n%" of the symbol error ratio; the dash without quality or when the ratio was not measured
 * (negative). */
QString peerErrorPercent(double ser, bool hasQuality);

/* Every text of the link row. */
PeerLinkTexts peerLinkTexts(int band, int bits, int speed, double snrDb, double ser,
                            bool hasQuality);
