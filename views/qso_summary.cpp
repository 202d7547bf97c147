// QSO log texts. The summary gives the date and times in UTC, the same figures the ADIF
// export writes, so what the operator reads matches what a logging program imports.
#include "qso_summary.h"

#include "snr_code.h"

namespace movra {

namespace {

// Shown in place of a report or SER that was never measured.
const QString kUnknownFigure = QStringLiteral("\u2014");
// The contact data keeps -999 dB for a report never measured.
constexpr double kNoSnr = -999.0;

// Gives an empty text for an invalid time, so a contact without an end leaves TIME_OFF blank. Any
// valid time is converted to UTC before formatting.
QString utcText(const QDateTime &time, const char *format)
{
    if (!time.isValid())
        return QString();
    return time.toUTC().toString(QLatin1String(format));
}

QString reportText(double snrDb)
{
    // Only values strictly above -999 count as measured; -999 itself or anything lower shows the
    // dash.
    return snrDb > kNoSnr ? snrCodeText(snrToTenths(snrDb)) : kUnknownFigure;
}

QString serText(double ratio)
{
    // A ratio below zero means it was never measured.
    if (ratio < 0.0)
        return kUnknownFigure;
    return QString::number(serPercent(ratio)) + QLatin1Char('%');
}

} // namespace

const QList<QsoOperatorField> &qsoOperatorFields()
{
    // Built once on first use and returned by reference. Its order is the screen order that the
    // dialog and withQsoOperatorValues index by position.
    static const QList<QsoOperatorField> fields = {
        {"SIG:", &QsoData::sig},
        {"SIG_INFO:", &QsoData::sig_info},
        {"CONTEST_ID:", &QsoData::contest_id},
        {"STX:", &QsoData::stx},
        {"SRX:", &QsoData::srx},
        {"STX_STRING:", &QsoData::stx_string},
        {"SRX_STRING:", &QsoData::srx_string},
        {"SUBMODE:", &QsoData::submode},
        {"NOTES:", &QsoData::notes},
    };
    return fields;
}

QStringList qsoOperatorValues(const QsoData &qso)
{
    QStringList values;
    for (const QsoOperatorField &field : qsoOperatorFields())
        values.append(qso.*field.member);
    return values;
}

QsoData withQsoOperatorValues(QsoData qso, const QStringList &values)
{
    const QList<QsoOperatorField> &fields = qsoOperatorFields();
    // Values past the ninth are ignored, and fields without a value keep their old text.
    for (qsizetype i = 0; i < fields.size() && i < values.size(); ++i)
        qso.*fields.at(i).member = values.at(i);
    return qso;
}

bool isListedQso(const Session &session)
{
    // Exact, case-sensitive comparison, so "Completed" is not listed.
    return session.status == QLatin1String("completed");
}

QString qsoListText(const Session &session, const QTimeZone &zone)
{
    // With an invalid start the middle part is empty, but both separators stay, leaving four
    // spaces between call and band.
    const QString started = session.started.isValid()
        ? session.started.toTimeZone(zone).toString(QStringLiteral("yyyy-MM-dd HH:mm"))
        : QString();
    return QStringLiteral("%1  %2  %3").arg(session.call, started, session.qso.adif_band);
}

QString qsoSummaryText(const Session &session)
{
    const QsoData &q = session.qso;
    QString text;
    text += QStringLiteral("CALL: %1\n").arg(session.call);
    text += QStringLiteral("QSO_DATE: %1  TIME_ON: %2  TIME_OFF: %3  (UTC)\n")
                .arg(utcText(session.started, "yyyyMMdd"), utcText(session.started, "HHmmss"),
                     utcText(session.ended, "HHmmss"));
    text += QStringLiteral("BAND: %1  FREQ: %2  MODE: %3\n").arg(q.adif_band, q.freq_mhz, q.mode);
    text += QStringLiteral("RST_SENT: %1  RST_RCVD: %2  RPT: %3  SER: %4\n")
                .arg(q.rst_sent, q.rst_rcvd, reportText(q.snr_db), serText(q.ser));
    text += QStringLiteral("GRIDSQUARE: %1  TX_PWR: %2  OPERATORS: %3  DISTANCE: %4\n")
                .arg(q.gridsquare, q.tx_pwr, q.operators, q.distance);
    return text;
}

} // namespace movra
