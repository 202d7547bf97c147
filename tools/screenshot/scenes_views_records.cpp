// Screenshot scenes of the message details, the QSO log and the command templates, each with a
// small fixture. The settings these views touch live in a private temporary data folder.
#include "scene_registry.h"

#include "app_settings.h"
#include "command_dialog.h"
#include "commands_tab.h"
#include "detail_dialog.h"
#include "qso_dialog.h"
#include "session_log.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

namespace {

/* Points the data folder at a temporary one, so a scene never writes the user's settings. */
void usePrivateDataFolder()
{
    // Static, so the folder is created once on the first call and every scene in the run shares
    // it; QTemporaryDir removes it when destroyed at exit, and the XXXXXX becomes random
    // characters.
    static QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/movra-scenes-XXXXXX"));
    qputenv("XDG_DATA_HOME", QFile::encodeName(folder.path()));
    // Callsign and timezone are written on every call, so each scene starts from the same values
    // even if an earlier scene changed them.
    AppSettings::instance().setCallsign(QStringLiteral("R1ABC"));
    AppSettings::instance().setTimezone(QStringLiteral("UTC+03:00"));
}

movra::LogEntry detailEntry()
{
    movra::LogEntry e;
    e.ts = 1709335800;
    e.from = QStringLiteral("UA3XYZ");
    e.to = QStringLiteral("R1ABC");
    e.type = QStringLiteral("text");
    e.text = QStringLiteral("Good morning, thanks for the contact. 73!");
    e.has_message_id = true;
    e.message_id = {0x3a, 0x91, 0x0c, 0x5e, 0x77, 0x12, 0xab, 0x04};
    e.dlg = 1;
    e.band = 720;
    e.bits = 4;
    e.speed = 2;
    e.has_quality = true;
    e.snr_db = -3.4;
    e.ser = 0.07;
    // The two literals join into one hex string before fromHex turns it into the raw bytes the
    // dialog shows.
    e.meta_raw = QByteArray::fromHex("0a080352b24c023df3a20b04000004d2020108"
                                    "0304a0d0dd2104020102");
    return e;
}

SessionLog &fixtureLog()
{
    // A static needs no capture, so the clock lambda reads whatever this holds; setting it before
    // each log call fixes the time the log records. The zone is fixed at 3 × 3600 s ahead of UTC.
    static QDateTime now;
    static SessionLog log(QDir::tempPath() + QStringLiteral("/movra-scenes-sessions.json"),
                          DisplayClock{[] { return QTimeZone(3 * 3600); }, [] { return now; }});
    // Built once: later calls find sessions already there and return the same log.
    if (log.sessionCount() > 0)
        return log;
    const char *calls[] = {"UA3XYZ", "DL1ABC", "R7AA"};
    for (int i = 0; i < 3; ++i) {
        const QString call = QString::fromLatin1(calls[i]);
        // Day 1 + i, minute 5 × i: i = 2 gives day 3 at 18:10 UTC.
        now = QDateTime(QDate(2024, 3, 1 + i), QTime(18, 5 * i), QTimeZone::utc());
        log.startSession(call);
        QsoData q;
        // SNR comes out as −6, −2 and +2 dB; the third contact also gets ser −1.0 instead of 0.03.
        q.snr_db = -6.0 + 4 * i;
        q.ser = i == 2 ? -1.0 : 0.03;
        q.rst_sent = QStringLiteral("-05");
        q.rst_rcvd = QStringLiteral("+02");
        q.adif_band = QStringLiteral("40m");
        q.freq_mhz = QStringLiteral("7.074000");
        q.gridsquare = QStringLiteral("KO85");
        q.tx_pwr = QStringLiteral("50");
        q.sig = QStringLiteral("POTA");
        q.notes = QStringLiteral("Portable, dipole");
        log.setQsoData(call, q);
        // The clock moves 600 s before the status change, so each session shows ten minutes from
        // start to completion.
        now = now.addSecs(600);
        log.setStatus(call, QStringLiteral("completed"));
    }
    return log;
}

} // namespace

MOVRA_SCREENSHOT_SCENE("detail-dialog", 420, 440)
{
    usePrivateDataFolder();
    return new DetailDialog(detailEntry());
}

MOVRA_SCREENSHOT_SCENE("qso-dialog", 820, 480)
{
    usePrivateDataFolder();
    return new QsoDialog(&fixtureLog());
}

MOVRA_SCREENSHOT_SCENE("commands-tab", 1000, 360)
{
    usePrivateDataFolder();
    // Written before the tab is built, so the tab finds these four templates when it loads.
    AppSettings::instance().setCommands(
        {{QStringLiteral("CQ"), QStringLiteral("*"), QStringLiteral("text"), QString(),
          QStringLiteral("CQ CQ DE %1"), QStringLiteral("time=1 gps=0 auto=300")},
         {QStringLiteral("QTH query"), QString(), QStringLiteral("command"), QStringLiteral("?"),
          QStringLiteral("SNR SER QTHLOC"), QString()},
         {QStringLiteral("Bye"), QString(), QStringLiteral("command"), QStringLiteral("Q"),
          QStringLiteral("73"), QString()},
         {QStringLiteral("Club net"), QStringLiteral("ua3xyz"), QStringLiteral("text"), QString(),
          QStringLiteral("QNI %1"), QStringLiteral("time=0 gps=0")}});
    auto *tab = new CommandsTab;
    tab->setDefaultRecipient(QStringLiteral("UA3XYZ"));
    return tab;
}

MOVRA_SCREENSHOT_SCENE("command-dialog", 520, 260)
{
    usePrivateDataFolder();
    UserCommand c;
    c.name = QStringLiteral("CQ");
    c.dst = QStringLiteral("*");
    c.text = QStringLiteral("CQ CQ DE %1");
    c.opts = QStringLiteral("time=1 gps=0 auto=300 stop=3");
    // The title and button text use the "CommandsTab" translation context, so they match the words
    // the tab itself uses.
    auto *dialog = new CommandDialog(
        nullptr, QCoreApplication::translate("CommandsTab", "Edit command"), c);
    dialog->setOkButtonText(QCoreApplication::translate("CommandsTab", "Save"));
    return dialog;
}
