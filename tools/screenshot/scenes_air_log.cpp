// Screenshot scenes of the air panel: the air log with a dozen typical messages (requests,
// answers, commands, a binary and a service message, quality figures, an aborted send).
#include "scene_registry.h"

#include "air_log/air_log.h"
#include "air_panel.h"
#include "app_settings.h"
#include "movra_modem_blocks.h"

namespace {

// Ids differ only in the last byte, and n is cut to eight bits, so ids repeat once n passes 255.
movra::MessageId sceneId(int n)
{
    return {0xB0, 1, 2, 3, 4, 5, 6, quint8(n)};
}

// Each entry gets its time from a fixed base plus `minute` whole minutes, and shares one band,
// bits, speed and fec setting. Each one also carries an id, so the entries differ only in the
// fields the caller sets.
movra::LogEntry sceneEntry(qint64 minute, const char *from, const char *to, const QString &text,
                           const char *type, quint8 rawType, int id)
{
    movra::LogEntry e;
    // The time is in seconds, so minute 3 gives the base plus 180.
    e.ts = 1765800000 + minute * 60;
    e.from = QLatin1String(from);
    e.to = QLatin1String(to);
    e.text = text;
    e.type = QLatin1String(type);
    e.raw_type = rawType;
    e.band = 2500;
    e.bits = 2;
    e.speed = 2;
    e.fec = 0;
    e.message_id = sceneId(id);
    e.has_message_id = true;
    return e;
}

// Eleven entries, one a minute from minute 0 to 10, with ids 1 to 11 in the same order. The extra
// fields are set on copies before they are appended, so quality figures, awaited replies, outgoing
// and aborted sends each show on some rows and not on others.
QList<movra::LogEntry> sceneEntries()
{
    QList<movra::LogEntry> list;
    list << sceneEntry(0, "UA3BB", "*", QStringLiteral("CQ CQ de UA3BB, QTH Moscow"), "text", 0, 1);
    movra::LogEntry heard = sceneEntry(1, "R2AA", "R1ME", QStringLiteral("Hello, good signal here"), "text", 0, 2);
    heard.has_quality = true;
    heard.snr_db = 6.5;
    heard.ser = 0.03;
    list << heard;
    movra::LogEntry request = sceneEntry(2, "R2AA", "R1ME", QStringLiteral("? P=T"), "query", 2, 3);
    request.awaits_reply = true;
    request.has_quality = true;
    request.snr_db = 4.0;
    request.ser = -1.0; // not measured
    list << request;
    movra::LogEntry answer = sceneEntry(3, "R1ME", "R2AA", QStringLiteral("+"), "ack", 2, 4);
    answer.outgoing = true;
    answer.dlg = 2;
    answer.meta_fields.insert(QStringLiteral("ref_message_id"), QStringLiteral("b001020304050603"));
    list << answer;
    movra::LogEntry mode = sceneEntry(4, "R2AA", "R1ME", QStringLiteral("B 1200"), "command", 2, 5);
    mode.has_quality = true;
    mode.snr_db = -3.0;
    mode.ser = 0.12;
    list << mode;
    movra::LogEntry query = sceneEntry(5, "UA3BB", "R1ME", QStringLiteral("? P=F"), "query", 2, 6);
    query.awaits_reply = true;
    list << query;
    list << sceneEntry(6, "R5DD", "R#", QStringLiteral("Group meeting at 18:00"), "text", 0, 7);
    list << sceneEntry(7, "R6EE", "R1ME", QStringLiteral("photo.jpg"), "binary", 1, 8);
    movra::LogEntry aborted = sceneEntry(8, "R1ME", "UA3BB", QStringLiteral("73, see you"), "text", 0, 9);
    aborted.outgoing = true;
    aborted.aborted = true;
    list << aborted;
    list << sceneEntry(9, "R7FF", "*", QStringLiteral("beacon"), "service", 3, 10);
    movra::LogEntry reply = sceneEntry(10, "R2AA", "R1ME", QStringLiteral("Please reply when ready"), "text", 0, 11);
    reply.awaits_reply = true;
    list << reply;
    return list;
}

AirPanel *scenePanel()
{
    // The timezone goes on the shared settings before the panel is built and any entry is added.
    AppSettings::instance().setTimezone(QStringLiteral("UTC"));
    auto *panel = new AirPanel;
    AirLog *log = panel->airLog();
    log->setMyCallsign(QStringLiteral("R1ME"));
    // The own callsign and each correspondent's pair and new-correspondent states are set before
    // the entries arrive.
    log->setPairStatus(QStringLiteral("R2AA"), 2);
    log->setPairStatus(QStringLiteral("UA3BB"), 1);
    log->setCorrespondentNew(QStringLiteral("R6EE"), true);
    for (const movra::LogEntry &e : sceneEntries())
        log->addEntry(e);
    return panel;
}

} // namespace

// This scene turns on the bar and the stations. The caption scene below leaves both as the panel
// makes them.
MOVRA_SCREENSHOT_SCENE("air-panel", 1100, 520)
{
    AirPanel *panel = scenePanel();
    panel->setBarVisible(true);
    panel->setStationsAvailable(true);
    return panel;
}

MOVRA_SCREENSHOT_SCENE("air-panel-caption", 1100, 520)
{
    return scenePanel();
}
