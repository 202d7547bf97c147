// What the settings dialog needs of the application shell, handed in so tests can stand in.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

struct SettingsDialogHooks
{
    /* The theme names the Theme box offers after "Standard (native)". */
    std::function<QStringList()> availableThemes;
    /* Applies a theme by name (empty: the native look) after a Save. */
    std::function<void(const QString &)> applyTheme;
    /* Reloads the receive sound from a path (empty: the built-in sound) after a Save. */
    std::function<void(const QString &)> reloadReceiveSound;

    /* The program's own: the compiled-in themes and the shared receive sound. */
    static SettingsDialogHooks programDefaults();
};
