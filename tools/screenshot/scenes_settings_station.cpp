// Screenshot scenes of the settings pages Audio, CAT, TCI, Automation and Server, each on a
// small fixture with a few devices and ports.
#include "scene_registry.h"

#include "app_settings.h"
#include "audio_page.h"
#include "automation_page.h"
#include "cat_page.h"
#include "device_provider.h"
#include "server_page.h"
#include "tci_page.h"

#include <QCoreApplication>
#include <QAbstractButton>
#include <QLineEdit>
#include <QScrollArea>

namespace {

// The device pages list these fixed audio devices and serial ports.
class SceneDevices : public DeviceProvider
{
public:
    QList<AudioDeviceItem> audioInputs() const override
    {
        return {{"alsa_input.usb-codec", "USB Audio CODEC Analog Stereo"}};
    }
    QList<AudioDeviceItem> audioOutputs() const override
    {
        return {{"alsa_output.usb-codec", "USB Audio CODEC Analog Stereo"},
                {"alsa_output.pci", "Built-in Audio Analog Stereo"}};
    }
    // The first port is the one the CAT settings below select.
    QStringList serialPorts() const override { return {"ttyUSB0", "ttyUSB1"}; }
};

// This is one static instance, so the reference the pages keep outlives every page.
const SceneDevices &sceneDevices()
{
    static const SceneDevices devices;
    return devices;
}

// The setters run on every call, on one shared object, so each page loads the same values at the
// moment it is made.
AppSettings &sceneSettings()
{
    static AppSettings settings;
    settings.setCatProtocol(QStringLiteral("icom"));
    settings.setCatIcomProfile(QStringLiteral("ic718"));
    settings.setCatPttMethod(QStringLiteral("separate"));
    settings.setCatSerial(QStringLiteral("ttyUSB0"), 19200, QStringLiteral("rts"));
    settings.setCatManagePower(true);
    // One TCI option is skipped and one is on, so the TCI page shows both states.
    settings.setTciOption(QStringLiteral("RX_NR_ENABLE"), TciOptionSkip);
    settings.setTciOption(QStringLiteral("SQL_ENABLE"), TciOptionOn);
    settings.setSrvNickname(QStringLiteral("Ivan77"));
    settings.setSrvPublishTypes(QStringLiteral("text,ack"));
    return settings;
}

// The dialog shows each page in a scroll area; the scenes do the same.
QWidget *scrolled(SettingsPage *page)
{
    page->load(sceneSettings());
    auto *area = new QScrollArea;
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidget(page);
    return area;
}

} // namespace

MOVRA_SCREENSHOT_SCENE("settings-audio", 760, 820)
{
    auto *page = new AudioPage(sceneDevices());
    QWidget *area = scrolled(page);
    // The squelch readout is set on the page after it has loaded the settings.
    page->setSquelchInfo(true, false, -71.4);
    return area;
}

MOVRA_SCREENSHOT_SCENE("settings-cat", 760, 720)
{
    return scrolled(new CatPage(sceneDevices()));
}

MOVRA_SCREENSHOT_SCENE("settings-tci", 760, 420)
{
    return scrolled(new TciPage);
}

MOVRA_SCREENSHOT_SCENE("settings-automation", 760, 320)
{
    return scrolled(new AutomationPage);
}

MOVRA_SCREENSHOT_SCENE("settings-server", 760, 640)
{
    auto *page = new ServerPage(sceneSettings());
    QWidget *area = scrolled(page);
    // The text is translated under the "MainWindow" context, so it follows the language the tool
    // was started with.
    page->setServerStatusText(QCoreApplication::translate("MainWindow", "Server: connected"));
    page->setLoggedInSinceText(QStringLiteral("—"));
    page->setStationBoundSinceText(QStringLiteral("—"));
    return area;
}

MOVRA_SCREENSHOT_SCENE("settings-server-registration", 760, 640)
{
    auto *page = new ServerPage(sceneSettings());
    QWidget *area = scrolled(page);
    // The click switches the page to its registration form. Both lookups are checked, so the scene
    // is still made without those children.
    if (auto *mode = page->findChild<QAbstractButton *>(QStringLiteral("srvRegMode")))
        mode->click();
    if (auto *email = page->findChild<QLineEdit *>(QStringLiteral("srvEmail")))
        email->setText(QStringLiteral("ivan@example"));
    return area;
}
