// The program's own hooks of the settings dialog: compiled-in themes and the shared receive sound.
#include "settings_dialog_hooks.h"

#include "notify_sound.h"

#include <QDir>

SettingsDialogHooks SettingsDialogHooks::programDefaults()
{
    SettingsDialogHooks hooks;
    hooks.availableThemes = [] {
        QStringList names;
        const QStringList files =
            QDir(QStringLiteral(":/themes")).entryList({QStringLiteral("*.qss")}, QDir::Files, QDir::Name);
        for (const QString &file : files)
            names.append(file.chopped(4));
        return names;
    };
    hooks.reloadReceiveSound = [](const QString &path) { loadNotifySound(notifySound(), path); };
    // The main window hands in its theme switcher; without one the stored name waits for the next start.
    return hooks;
}
