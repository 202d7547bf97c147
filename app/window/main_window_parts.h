// The widgets of the main window built in other folders (panes, settings, views, the selector),
// created and spoken to through this one file, so each is exchanged for its class in one place.
#pragma once

#include <QString>

#include <functional>

class QComboBox;
class QWidget;

namespace main_window_parts {

/* The chat tab's panes. */
QWidget *makeProfilePanel(QWidget *parent);
QWidget *makePeerPanel(QWidget *parent);
QWidget *makeAirPanel(QWidget *parent);
QWidget *makeComposeBar(QWidget *parent);

/* The other tab pages. */
QWidget *makeCommandsTab(QWidget *parent);
QWidget *makeSettingsTab(QWidget *parent);
QWidget *makeMessagesTab(QWidget *parent);
QWidget *makeStatusTab(QWidget *parent);

/* A selector of the status bar's rig controls. */
QComboBox *makeSelector(QWidget *parent);

/* The compose bar's recipient (To), and setting it. */
QString composeTarget(const QWidget *composeBar);
void setComposeTarget(QWidget *composeBar, const QString &callsign);

/* The correspondent panel's session line. */
void setPeerSessionText(QWidget *peerPanel, const QString &text);
QString peerSessionText(const QWidget *peerPanel);

/* A value of the profile panel's field (for example "PWR"). */
void setProfileFieldValue(QWidget *profilePanel, const QString &field, const QString &value);

/* Hands the settings tab the function that tells a correspondent's link state. */
void setLinkStateProvider(QWidget *settingsTab, std::function<QString(const QString &)> provider);

} // namespace main_window_parts
