// The one place that creates the panes, tab pages and selector of the main window.
#include "main_window_parts.h"

#include "air_panel.h"
#include "commands_tab.h"
#include "compose_bar.h"
#include "menu_combo_box.h"
#include "messages_tab.h"
#include "peer_panel.h"
#include "profile_panel.h"
#include "settings_dialog.h"
#include "settings_dialog_hooks.h"
#include "status_tab.h"

namespace main_window_parts {

namespace {

// Sets the object name and hands back the same pointer with its own type, so each factory below
// can build, name and return the concrete widget in one expression.
template <typename W>
W *named(W *widget, const char *objectName)
{
    widget->setObjectName(QString::fromLatin1(objectName));
    return widget;
}

} // namespace

ProfilePanel *makeProfilePanel(AppSettings &settings, QWidget *parent)
{
    // Each pane gets the parent passed in, so Qt's parent-child ownership deletes it with that
    // parent. The object names given here are the ones the window's other code and style rules
    // look up.
    return named(new ProfilePanel(settings, parent), "profilePanel");
}

PeerPanel *makePeerPanel(AppSettings &settings, QWidget *parent)
{
    return named(new PeerPanel(settings, parent), "peerPanel");
}

ComposeBar *makeComposeBar(AppSettings &settings, QWidget *parent)
{
    return named(new ComposeBar(settings, parent), "composeBar");
}

AirPanel *makeAirPanel(QWidget *parent)
{
    return named(new AirPanel(parent), "airPanel");
}

CommandsTab *makeCommandsTab(QWidget *parent)
{
    return named(new CommandsTab(parent), "commandsTab");
}

SettingsDialog *makeSettingsTab(AppSettings &settings, QWidget *parent)
{
    // The settings tab starts from SettingsDialogHooks::programDefaults(). Its object name is
    // "settingsDialog", not "settingsTab", so anything matching by name must use that string.
    return named(new SettingsDialog(settings, SettingsDialogHooks::programDefaults(), parent),
                 "settingsDialog");
}

MessagesTab *makeMessagesTab(QWidget *parent)
{
    return named(new MessagesTab(parent), "messagesTab");
}

StatusTab *makeStatusTab(const QString &dumpsDir, QWidget *parent)
{
    return named(new StatusTab(dumpsDir, parent), "statusTab");
}

MenuComboBox *makeSelector(QWidget *parent)
{
    // Unlike the other factories, this one sets no object name; buildRigControls names each
    // selector ("bandCombo", "modeCombo", "submodeCombo") right after making it.
    return new MenuComboBox(parent);
}

QString composeTarget(const ComposeBar *composeBar)
{
    // A null bar gives an empty string. Otherwise surrounding whitespace is dropped, so a field
    // holding " X1 " yields "X1".
    return composeBar ? composeBar->to().trimmed() : QString();
}

void setComposeTarget(ComposeBar *composeBar, const QString &callsign)
{
    // This setter and the two below do nothing when given a null pointer.
    if (composeBar)
        composeBar->setTo(callsign);
}

void setPeerSessionText(PeerPanel *peerPanel, const QString &text)
{
    if (peerPanel)
        peerPanel->setSessionText(text);
}

void setProfileFieldValue(ProfilePanel *profilePanel, const QString &field, const QString &value)
{
    if (profilePanel)
        profilePanel->setFieldValue(field, value);
}

void setLinkStateProvider(SettingsDialog *settingsTab,
                          std::function<QString(const QString &)> provider)
{
    // The provider is moved into the settings tab; a null tab simply drops it.
    if (settingsTab)
        settingsTab->setLinkStateProvider(std::move(provider));
}

} // namespace main_window_parts
