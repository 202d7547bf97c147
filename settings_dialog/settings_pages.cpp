// The ten pages of the settings dialog in tab order: one line per page.
#include "settings_pages.h"

#include "correspondents_page.h"
#include "fields_page.h"
#include "general_page.h"
#include "placeholder_pages.h"
#include "radio_page.h"
#include "session_page.h"
#include "settings_dialog.h"

QList<SettingsPageEntry> buildSettingsPages(const SettingsPageContext &context)
{
    return {
        {SettingsDialog::tr("General"), new GeneralPage(context.live, context.hooks), true},
        {SettingsDialog::tr("Radio"), new RadioPage(context.live), false},
        {SettingsDialog::tr("Session"), new SessionPage(context.live), true},
        {SettingsDialog::tr("Fields"), new FieldsPage(context.live), false},
        {SettingsDialog::tr("Correspondents"), new CorrespondentsPage(context.live), false},
        {SettingsDialog::tr("Audio"), new AudioPlaceholderPage, true},
        {SettingsDialog::tr("CAT"), new CatPlaceholderPage, true},
        {SettingsDialog::tr("TCI"), new TciPlaceholderPage, true},
        {SettingsDialog::tr("Automation"), new AutomationPlaceholderPage, true},
        {SettingsDialog::tr("Server"), new ServerPlaceholderPage, true, true},
    };
}
