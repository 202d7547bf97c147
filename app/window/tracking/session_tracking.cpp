// Session-log records from the controller's entries and completed contacts.
#include "session_tracking.h"

#include "band_plan.h"
#include "display_time_zone.h"
#include "message_id_text.h"
#include "snr_code.h"

namespace session_tracking {

namespace {

// An SNR at or below this value means no SNR is known.
const double kNoSnr = -999.0;

QString snrCodeOrEmpty(double snrDb)
{
    // The test is strictly greater, so exactly -999 gives an empty report code. Any higher value
    // goes through snrToTenths and snrCodeText.
    return snrDb > kNoSnr ? snrCodeText(snrToTenths(snrDb)) : QString();
}

} // namespace

QString trackedPeer(const movra::LogEntry &entry)
{
    const QString peer = entry.outgoing ? entry.to : entry.from;
    // An outgoing broadcast to "*" yields an empty peer, the same as an entry without a
    // correspondent.
    return peer == QLatin1String("*") ? QString() : peer;
}

bool isTrackedCommand(const movra::LogEntry &entry)
{
    // Only entries of raw type 2 can be commands. Any other type is rejected before the text is
    // looked at.
    if (entry.raw_type != 2)
        return false;
    const QString text = entry.text.trimmed();
    // Only the first character after trimming is tested, case-sensitively. For example, " R5"
    // passes, while "r5" and an all-blank text fail.
    return !text.isEmpty() && QStringLiteral("?RBWQ").contains(text.at(0));
}

QString dialogWord(int dlg)
{
    switch (dlg) {
    case 1:
        return QStringLiteral("REQ");
    case 2:
        return QStringLiteral("ACK");
    case 3:
        return QStringLiteral("NAK");
    default:
        return QStringLiteral("NONE");
    }
}

SessionMessage sessionMessageOf(const movra::LogEntry &entry, const SessionReport &peerReport)
{
    SessionMessage m;
    // Without a message id the field stays empty rather than holding the hex of an unset id.
    m.message_id = entry.has_message_id ? movra::messageIdToHex(entry.message_id) : QString();
    m.from = entry.from;
    m.to = entry.to;
    m.text = entry.text;
    m.type = entry.type;
    m.dlg = dialogWord(entry.dlg);
    m.time = fromEpochSecsInDisplayZone(entry.ts);
    m.direction = entry.outgoing ? QStringLiteral("outgoing") : QStringLiteral("incoming");
    m.band = entry.band;
    m.speed = entry.speed;
    m.snr_db = entry.snr_db;
    m.ser = entry.ser;
    m.raw_b64 = entry.raw_data;
    // The test is made on the trimmed text. Entries without '=' keep a default-constructed report.
    if (entry.text.trimmed().contains(QLatin1Char('=')))
        m.report = peerReport;
    return m;
}

QsoData qsoDataOf(const movra::QsoInfo &info, const SessionValues &session,
                  const RigControlValues &rig)
{
    QsoData q;
    // The band comes from the session when it is known and above 0, else from the rig's band
    // selector, else it is 0. For example, a known session with bandId 0 and a selector on 5 gives
    // 5.
    int band = 0;
    if (session.known && session.bandId > 0)
        band = session.bandId;
    else if (rig.hasBandSelector)
        band = rig.bandId;
    q.band = band;
    q.snr_db = info.snrSentDb;
    q.ser = info.ser;
    q.rst_sent = snrCodeOrEmpty(info.snrSentDb);
    q.rst_rcvd = snrCodeOrEmpty(info.snrRcvdDb);
    // A band of 0 leaves the ADIF band name empty instead of looking it up.
    q.adif_band = band > 0 ? bandAdifName(band) : QString();
    if (session.known && session.freqMhz > 0)
        q.freq_mhz = QString::number(session.freqMhz, 'f', 6);
    else if (rig.hasFrequencyEdit)
        q.freq_mhz = QString::number(double(rig.frequencyHz) / 1000000.0, 'f', 6);
    q.mode = QStringLiteral("MOVRA");
    q.gridsquare = info.qthLoc;
    if (session.known && session.powerW > 0)
        q.tx_pwr = QString::number(session.powerW);
    else if (rig.hasPowerBox)
        q.tx_pwr = QString::number(rig.powerW);
    q.operators = info.op;
    // A negative distance leaves the field empty, while 0 km is written as "0.0".
    if (info.distanceKm >= 0)
        q.distance = QString::number(info.distanceKm, 'f', 1);
    return q;
}

} // namespace session_tracking
