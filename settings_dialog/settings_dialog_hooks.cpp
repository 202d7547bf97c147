// The program's own hooks of the settings dialog: compiled-in themes and the shared receive sound.
#include "settings_dialog_hooks.h"

#include "themes.h"

#include "notify_sound.h"


SettingsDialogHooks SettingsDialogHooks::programDefaults()
{
    SettingsDialogHooks hooks;
    hooks.availableThemes = [] { return ::availableThemes(); };
    hooks.reloadReceiveSound = [](const QString &path) { loadNotifySound(notifySound(), path); };
    hooks.applyTheme = [](const QString &name) { ::applyTheme(name); };
    return hooks;
}
