/* ADIF export. Dates and times are UTC, as ADIF defines QSO_DATE, TIME_ON and TIME_OFF, so
 * logging programs and confirmation services can match contacts whatever the display zone. */
#include "adif_export.h"

#include "band_plan.h"
#include "data_file_io.h"
#include "session_log.h"

#include <QStringList>

namespace {

// Only sessions with this status are exported; every other session is skipped.
const QString kCompleted = QStringLiteral("completed");

/* Line ends follow the platform; a line break inside notes stays a bare line feed so the
 * field's byte count matches what is in the file. */
#ifdef Q_OS_WIN
const char kLineEnd[] = "\r\n";
#else
const char kLineEnd[] = "\n";
#endif

// An invalid time gives an empty value, so the field still appears, e.g. "<QSO_DATE:0>".
QString utcText(const QDateTime &time, const char *format)
{
    if (!time.isValid())
        return QString();
    return time.toUTC().toString(QLatin1String(format));
}

// A stored ADIF band name takes precedence; otherwise the name is derived from the band id.
QString bandText(const QsoData &qso)
{
    return qso.adif_band.isEmpty() ? bandAdifName(qso.band) : qso.adif_band;
}

} // namespace

QString adifField(const QString &name, const QString &value)
{
    // The length is counted in UTF-8 bytes, not characters: "Привет" has 6 characters but is
    // written as "<NOTES:12>Привет".
    return QStringLiteral("<%1:%2>").arg(name, QString::number(value.toUtf8().size())) + value;
}

QString adifRecordLine(const Session &session)
{
    const QsoData &qso = session.qso;
    QStringList fields;
    // CALL, date, times, MODE and both RST fields are always written, even when empty; BAND is
    // written only when non-empty.
    fields << adifField(QStringLiteral("CALL"), session.call)
           << adifField(QStringLiteral("QSO_DATE"), utcText(session.started, "yyyyMMdd"))
           << adifField(QStringLiteral("TIME_ON"), utcText(session.started, "HHmmss"))
           << adifField(QStringLiteral("TIME_OFF"), utcText(session.ended, "HHmmss"));
    const QString band = bandText(qso);
    if (!band.isEmpty())
        fields << adifField(QStringLiteral("BAND"), band);
    fields << adifField(QStringLiteral("MODE"), QStringLiteral("MOVRA"))
           << adifField(QStringLiteral("RST_SENT"), qso.rst_sent)
           << adifField(QStringLiteral("RST_RCVD"), qso.rst_rcvd);

    // These are written in this table's order, each only when its value is not empty.
    const std::pair<const char *, const QString *> optional[] = {
        {"FREQ", &qso.freq_mhz},       {"GRIDSQUARE", &qso.gridsquare},
        {"TX_PWR", &qso.tx_pwr},       {"OPERATORS", &qso.operators},
        {"DISTANCE", &qso.distance},   {"SIG", &qso.sig},
        {"SIG_INFO", &qso.sig_info},   {"CONTEST_ID", &qso.contest_id},
        {"STX", &qso.stx},             {"SRX", &qso.srx},
        {"SUBMODE", &qso.submode},     {"STX_STRING", &qso.stx_string},
        {"SRX_STRING", &qso.srx_string}, {"NOTES", &qso.notes},
    };
    for (const auto &[name, value] : optional) {
        if (!value->isEmpty())
            fields << adifField(QLatin1String(name), *value);
    }
    fields << QStringLiteral("<EOR>");
    // Fields are separated by single spaces, with the record closed by "<EOR>".
    return fields.join(u' ');
}

QByteArray adifFileContent(const QList<Session> &sessions)
{
    // A free-text header ends at "<EOH>", with each header line and record closed by the platform
    // line end.
    QByteArray content = QByteArray("ADIF export by movra-app") + kLineEnd + "<EOH>" + kLineEnd;
    for (const Session &session : sessions) {
        if (session.status == kCompleted)
            content += adifRecordLine(session).toUtf8() + kLineEnd;
    }
    return content;
}

bool writeAdifFile(const QString &path, const QList<Session> &sessions, QString *error)
{
    return secure_config::replaceFileAtomically(path, adifFileContent(sessions), error);
}

bool SessionLog::exportAdif(const QString &path, QString *error) const
{
    return writeAdifFile(path, sessions(), error);
}
