// Screenshot scenes of the whole window's chat tab after an exchange between DL1AAA and DL2BBB
// (a message, an acknowledged wait request and an automatic contact), as each side stored it:
// the window replays its messages file into the air log at start.
#include "scene_registry.h"

#include "app_settings.h"
#include "compose_bar.h"
#include "data_paths.h"
#include "main_window.h"
#include "message_store.h"

#include <QDir>
#include <QTabWidget>
#include <QTemporaryDir>

namespace {

const QString kA = QStringLiteral("DL1AAA");
const QString kB = QStringLiteral("DL2BBB");

struct Frame
{
    bool fromA;
    quint8 rawType; // 0 text, 2 command
    int dlg;
    const char *text;
};

// The exchange as it went on the air, oldest first.
const Frame kExchange[] = {
    {true, 0, 0, "HELLO FROM A"},
    {true, 2, 1, "W T=60"},
    {false, 2, 2, ""},
    {true, 2, 1, "? SNR SER QTH"},
    {false, 2, 2, "R SNR=+14 SER=0.01 QTH=KO85"},
    {true, 2, 2, "R SNR=+12 SER=0.02 QTH=JO62"},
    {false, 0, 0, "TNX FER QSO"},
    {true, 2, 1, "Q 73"},
    {false, 2, 2, ""},
};

movra::LogEntry entryOf(const Frame &frame, int index, bool ownIsA)
{
    movra::LogEntry e;
    e.ts = 1765780000 + index * 20;
    e.from = frame.fromA ? kA : kB;
    e.to = frame.fromA ? kB : kA;
    e.text = QString::fromLatin1(frame.text);
    e.raw_type = frame.rawType;
    e.type = frame.rawType == 2 ? QStringLiteral("command") : QStringLiteral("text");
    e.dlg = frame.dlg;
    e.band = 2400;
    e.bits = 6;
    e.speed = 5;
    e.fec = 2;
    e.outgoing = frame.fromA == ownIsA;
    e.has_message_id = true;
    e.message_id = {quint8(index), 0x4d, 0x56, 0x52, 0x41, 0, 0, quint8(ownIsA)};
    if (!e.outgoing) {
        e.has_quality = true;
        e.snr_db = ownIsA ? 14.2 : 12.1;
        e.ser = 0.012;
    }
    return e;
}

QWidget *chatAfterExchange(bool ownIsA)
{
    static QTemporaryDir data;
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
    {
        MessageStore store(messagesFilePath());
        int index = 0;
        for (const Frame &frame : kExchange)
            store.append(entryOf(frame, index++, ownIsA));
        store.save();
    }
    static AppSettings settings;
    settings.setCallsign(ownIsA ? kA : kB);
    settings.setPttMode(QStringLiteral("vox"));
    movra::ControllerOptions options;
    options.serviceBaseUrl = [] { return QString(); };
    options.dumpsDir = QDir(data.path()).absoluteFilePath(QStringLiteral("dumps"));
    auto *window = new MainWindow(settings, options);
    if (auto *bar = window->findChild<ComposeBar *>(QStringLiteral("composeBar")))
        bar->setTo(ownIsA ? kB : kA);
    return window;
}

} // namespace

MOVRA_SCREENSHOT_SCENE("wiring-chat-side-a", 1000, 640)
{
    return chatAfterExchange(true);
}

MOVRA_SCREENSHOT_SCENE("wiring-chat-side-b", 1000, 640)
{
    return chatAfterExchange(false);
}
