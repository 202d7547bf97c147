// The ten pages of the settings dialog, built in tab order; the frame shows whatever this lists.
#pragma once

#include <QList>
#include <QString>

class AppSettings;
class SettingsPage;
struct SettingsDialogHooks;

/* What a page may need when it is built. */
struct SettingsPageContext
{
    AppSettings &live;                // the settings actions that act at once change
    const SettingsDialogHooks &hooks; // theme list, receive sound and the like
};

/* One tab: its title, its page and whether it sits in a scroll area. */
struct SettingsPageEntry
{
    QString title;
    SettingsPage *page = nullptr;
    bool scrolls = false;
    bool isServer = false; // the tab the main window shows only when the web service exists
};

/* Builds the ten pages (without parent; the frame takes them over) in tab order. */
QList<SettingsPageEntry> buildSettingsPages(const SettingsPageContext &context);
