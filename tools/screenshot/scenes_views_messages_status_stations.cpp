// Screenshot scenes of the messages tab, the status tab and the stations view and window.
#include "scene_registry.h"

#include "app_settings.h"
#include "messages_tab.h"
#include "stations_dialog.h"
#include "stations_view.h"
#include "status_tab.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QListView>

namespace {

// Builds one entry with the same timestamp, radio fields, quality figures and message id for every
// message, so the scene's rows differ only in sender, recipient, text and direction.
movra::LogEntry sceneEntry(const QString &from, const QString &to, const QString &text, bool outgoing)
{
    movra::LogEntry entry;
    entry.ts = 1714564800;
    entry.from = from;
    entry.to = to;
    entry.text = text;
    entry.type = QStringLiteral("text");
    entry.outgoing = outgoing;
    entry.band = 720;
    entry.bits = 4;
    entry.speed = 1;
    entry.has_quality = true;
    entry.snr_db = -7.5;
    entry.ser = 0.02;
    entry.dlg = 2;
    entry.has_message_id = true;
    entry.message_id = {0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef};
    return entry;
}

QJsonArray sceneStations()
{
    // The third station has no submode, uptime or counters and is offline, so both views get a row
    // with those fields absent. QJsonDocument::array() yields an empty array if the text does not
    // parse to an array.
    return QJsonDocument::fromJson(R"([
        {"callsign":"R1ABC","qthloc":"KO85UR","freq_hz":14074000,"modulation":"SSB","submode":"USB",
         "power_mw":50000,"uptime_s":3725,"rx_count":41,"tx_count":12,"err_count":1,"online":true,
         "last_seen":"2024-05-01T12:00:00Z"},
        {"callsign":"UA3XYZ","qthloc":"KO95","freq_hz":7074000,"modulation":"SSB","submode":"LSB",
         "power_mw":5000,"uptime_s":90061,"rx_count":7,"tx_count":3,"err_count":0,"online":true,
         "last_seen":"2024-05-01T11:58:00Z"},
        {"callsign":"DL2QQ","qthloc":"JO62","freq_hz":432100000,"modulation":"FM","power_mw":250,
         "online":false,"last_seen":"2024-04-30T20:15:00Z"}
    ])").array();
}

} // namespace

MOVRA_SCREENSHOT_SCENE("messages-tab", 1000, 520)
{
    auto *tab = new MessagesTab;
    // All three messages are added as incoming, in the order they should appear.
    tab->addMessage(sceneEntry("R1ABC", "UA3XYZ", "CQ CQ de R1ABC, QTH Saint Petersburg, 73!", false), false);
    tab->addMessage(sceneEntry("DL2QQ", "R1ABC", "Thanks for the contact, see you on 20 m", false), false);
    tab->addMessage(sceneEntry("UA3XYZ", "ALL", "Testing the new antenna; reports welcome", false), false);
    // The list is found by its object name so the first row can be selected, which makes the
    // screenshot show a highlighted message.
    auto *list = tab->findChild<QListView *>(QStringLiteral("messageList"));
    list->setCurrentIndex(list->model()->index(0, 0));
    return tab;
}

MOVRA_SCREENSHOT_SCENE("status-tab", 1000, 640)
{
    // Set on the shared settings before the tab is built, so anything the tab reads at
    // construction sees it; the value stays for later scenes in the same process.
    AppSettings::instance().setPurpose(1);
    auto *tab = new StatusTab(QDir::temp().filePath(QStringLiteral("movra-screenshot-dumps")), nullptr);
    // Fields not set here keep whatever DeviceStatus starts them at.
    DeviceStatus st;
    st.framesOk = 128;
    st.framesError = 3;
    st.detects = 140;
    st.transmissions = 21;
    st.inboxCount = 96;
    st.outboxCount = 21;
    st.lastSnrDb = -7.5;
    st.lastSer = 0.02;
    // 3725000 ms is 3725 s, or 1 h 2 min 5 s.
    st.uptimeMs = 3725000;
    st.version = QStringLiteral("0.6.67");
    st.audioInput = QStringLiteral("USB Audio CODEC Analog Stereo");
    st.audioOutput = QStringLiteral("USB Audio CODEC Analog Stereo");
    st.noiseFloorDb = -62.4;
    st.snrEstimateDb = 8.1;
    st.carrierMarginDb = 4.2;
    st.levelRms = 0.084;
    st.dumpPeak = 0.412;
    st.dumpClipPct = 0.0;
    st.squelchOpen = 1;
    st.squelchCalibrated = 1;
    st.busyReason = 2;
    st.detectSymbolMs = 200;
    st.detectBand = 1;
    st.detectFec = 5;
    st.freqOffsetHz = 3.5;
    st.rxDebug.locked = 1;
    st.rxDebug.progress = 42;
    // The whole status goes in with one call; the events below are then appended in order under
    // it.
    tab->updateStatus(st);
    tab->appendEvent(QStringLiteral("Audio input opened"));
    tab->appendEvent(QStringLiteral("Received a message from R1ABC"));
    tab->appendEvent(QStringLiteral("Transmission finished"));
    return tab;
}

MOVRA_SCREENSHOT_SCENE("stations-view", 900, 300)
{
    auto *view = new StationsView;
    // The view and the dialog get the same stations and differ only in the online flag, so the two
    // screenshots show both states.
    view->setStations(sceneStations());
    view->setOnline(true);
    return view;
}

MOVRA_SCREENSHOT_SCENE("stations-dialog", 900, 420)
{
    auto *dialog = new StationsDialog;
    dialog->setStations(sceneStations());
    dialog->setOnline(false);
    return dialog;
}
