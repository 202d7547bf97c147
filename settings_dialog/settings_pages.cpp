// The ten pages of the settings dialog in tab order: one line per page.
#include "settings_pages.h"

#include "audio_page.h"
#include "automation_page.h"
#include "cat_page.h"
#include "correspondents_page.h"
#include "device_provider.h"
#include "fields_page.h"
#include "general_page.h"
#include "radio_page.h"
#include "server_page.h"
#include "session_page.h"
#include "settings_dialog.h"
#include "tci_page.h"

namespace {

// The tone test's rule and power bound follow what the CAT and TCI pages show, saved or not.
void linkTestPowerToLimits(AudioPage *audio, CatPage *cat, TciPage *tci)
{
    // Connecting before any page is loaded means the values that load() later puts into the CAT
    // and TCI fields also reach the audio page, not only the operator's edits, as long as they
    // change a field.
    QObject::connect(cat, &CatPage::powerContextChanged, audio, &AudioPage::setCatPowerContext);
    QObject::connect(cat, &CatPage::powerLimitChanged, audio, &AudioPage::setCatPowerLimit);
    // TciPage raises powerLimitChanged straight from its limit box's valueChanged, so the audio
    // page follows each value the box shows, saved or not.
    QObject::connect(tci, &TciPage::powerLimitChanged, audio, &AudioPage::setTciPowerLimit);
}

} // namespace

// Every page is created without a parent, and the frame takes them over.
QList<SettingsPageEntry> buildSettingsPages(const SettingsPageContext &context)
{
    // The audio, CAT and TCI pages are created apart from the list because they must be wired to
    // each other first; the other pages go straight into it.
    auto *audio = new AudioPage(systemDeviceProvider());
    auto *cat = new CatPage(systemDeviceProvider());
    auto *tci = new TciPage;
    linkTestPowerToLimits(audio, cat, tci);
    // List order is tab order. The third value puts the page in a scroll area (Radio, Fields and
    // Correspondents have none), and the fourth marks only the Server tab.
    return {
        {SettingsDialog::tr("General"), new GeneralPage(context.live, context.hooks), true},
        {SettingsDialog::tr("Radio"), new RadioPage(context.live), false},
        {SettingsDialog::tr("Session"), new SessionPage(context.live), true},
        {SettingsDialog::tr("Fields"), new FieldsPage(context.live), false},
        {SettingsDialog::tr("Correspondents"), new CorrespondentsPage(context.live), false},
        {SettingsDialog::tr("Audio"), audio, true},
        {SettingsDialog::tr("CAT"), cat, true},
        {SettingsDialog::tr("TCI"), tci, true},
        {SettingsDialog::tr("Automation"), new AutomationPage, true},
        {SettingsDialog::tr("Server"), new ServerPage(context.live), true, true},
    };
}
