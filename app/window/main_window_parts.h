// The widgets of the main window built in other folders (panes, settings, views, the selector),
// created in this one file with the settings and object names the window relies on, plus the
// few small calls the window's older code makes through plain QWidget pointers.
#pragma once

#include <QString>

#include <functional>

class AirPanel;
class AppSettings;
class CommandsTab;
class ComposeBar;
class MenuComboBox;
class MessagesTab;
class PeerPanel;
class ProfilePanel;
class QWidget;
class SettingsDialog;
class StatusTab;

namespace main_window_parts {

/* The chat tab's panes; they read and edit settings, which must outlive them. */
ProfilePanel *makeProfilePanel(AppSettings &settings, QWidget *parent);
PeerPanel *makePeerPanel(AppSettings &settings, QWidget *parent);
ComposeBar *makeComposeBar(AppSettings &settings, QWidget *parent);
AirPanel *makeAirPanel(QWidget *parent);

/* The other tab pages; the status tab keeps its event-log file in dumpsDir. */
CommandsTab *makeCommandsTab(QWidget *parent);
SettingsDialog *makeSettingsTab(AppSettings &settings, QWidget *parent);
MessagesTab *makeMessagesTab(QWidget *parent);
StatusTab *makeStatusTab(const QString &dumpsDir, QWidget *parent);

/* A selector of the status bar's rig controls. */
MenuComboBox *makeSelector(QWidget *parent);

/* The compose bar's recipient (To), trimmed, and setting it. */
QString composeTarget(const ComposeBar *composeBar);
void setComposeTarget(ComposeBar *composeBar, const QString &callsign);

/* The correspondent panel's session line. */
void setPeerSessionText(PeerPanel *peerPanel, const QString &text);

/* A value of the profile panel's field (for example "PWR"). */
void setProfileFieldValue(ProfilePanel *profilePanel, const QString &field, const QString &value);

/* Hands the settings tab the function that tells a correspondent's link state. */
void setLinkStateProvider(SettingsDialog *settingsTab,
                          std::function<QString(const QString &)> provider);

} // namespace main_window_parts
