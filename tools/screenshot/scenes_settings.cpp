// Screenshot scenes of the settings dialog: one per page, over a small station's settings.
#include "scene_registry.h"
#include "settings_dialog.h"

#include <QTabWidget>

namespace {

// This is a settings object of its own, built once. The anonymous namespace keeps it apart from
// the fixture of the same name in the chat scenes.
AppSettings &fixtureSettings()
{
    static AppSettings settings = [] {
        AppSettings s;
        s.setCallsign(QStringLiteral("UA3ABC"));
        s.setTimezone(QStringLiteral("UTC+03:00"));
        s.setDefaultAddr(QStringLiteral("*"));
        s.setSoundPath(QStringLiteral("/home/op/sounds/bell.wav"));
        s.setAutoQsoText(QStringLiteral("TNX QSO 73"));
        s.setCorrespondents({QStringLiteral("DL1ABC"), QStringLiteral("R2XYZ"), QStringLiteral("UA9AAA/P")});
        return s;
    }();
    return settings;
}

// Each call builds a new dialog over the same fixture and turns to the page at `tab`. findChild
// takes the first tab widget it finds.
QWidget *settingsPage(int tab)
{
    SettingsDialogHooks hooks;
    hooks.availableThemes = [] { return QStringList{QStringLiteral("movra-dark"), QStringLiteral("movra-default")}; };
    auto *dialog = new SettingsDialog(fixtureSettings(), hooks);
    // Only DL1ABC reports "active", so the correspondents page shows both link states.
    dialog->setLinkStateProvider([](const QString &call) {
        return call == QLatin1String("DL1ABC") ? QStringLiteral("active") : QStringLiteral("completed");
    });
    dialog->findChild<QTabWidget *>()->setCurrentIndex(tab);
    return dialog;
}

} // namespace

// Indices 0 to 4 follow the dialog's tab order.
MOVRA_SCREENSHOT_SCENE("settings-general", 1000, 660) { return settingsPage(0); }
MOVRA_SCREENSHOT_SCENE("settings-radio", 1000, 660) { return settingsPage(1); }
MOVRA_SCREENSHOT_SCENE("settings-session", 1000, 660) { return settingsPage(2); }
MOVRA_SCREENSHOT_SCENE("settings-fields", 1000, 660) { return settingsPage(3); }
MOVRA_SCREENSHOT_SCENE("settings-correspondents", 1000, 660) { return settingsPage(4); }
