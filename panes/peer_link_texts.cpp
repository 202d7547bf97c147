// The texts of the correspondent card's link row.
#include "peer_link_texts.h"

#include "snr_code.h"

#include <QCoreApplication>

// A single em dash stands for every unknown figure of the card and of the link row.
QString unknownFigure()
{
    return QStringLiteral("\u2014");
}

QString peerReportCode(double snrDb, bool hasQuality)
{
    // Without quality, snrDb is not converted at all and the dash is shown instead.
    return hasQuality ? snrCodeText(snrToTenths(snrDb)) : unknownFigure();
}

QString peerErrorPercent(double ser, bool hasQuality)
{
    // A negative ratio means "not measured"; the percent function would show it as 0%.
    if (!hasQuality || !(ser >= 0.0))
        return unknownFigure();
    return QStringLiteral("%1%").arg(serPercent(ser));
}

PeerLinkTexts peerLinkTexts(int band, int bits, int speed, double snrDb, double ser,
                            bool hasQuality)
{
    PeerLinkTexts texts;
    texts.link = QCoreApplication::translate("PeerPanel", "Ш=%1 Р=%2 Скор=×%3")
                     .arg(band)
                     .arg(bits)
                     .arg(speed);
    texts.report = QStringLiteral("RPT=%1 SER=%2")
                       .arg(peerReportCode(snrDb, hasQuality), peerErrorPercent(ser, hasQuality));
    // Without quality snrTip stays empty, so setLinkParams clears the label's tooltip. With
    // quality the SNR has one decimal, e.g. 12.34 gives "SNR = 12.3 dB".
    if (hasQuality)
        texts.snrTip = QCoreApplication::translate("PeerPanel", "SNR = %1 dB")
                           .arg(QString::number(snrDb, 'f', 1));
    return texts;
}
