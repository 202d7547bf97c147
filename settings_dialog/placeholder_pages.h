// Stand-ins for the pages not built yet: an empty tab that neither loads nor stores anything.
#pragma once

#include "settings_page.h"

class EmptySettingsPage : public SettingsPage
{
    Q_OBJECT

public:
    using SettingsPage::SettingsPage;
    /* Nothing to fill. */
    void load(const AppSettings &) override {}
    /* Nothing to write. */
    void store(AppSettings &) const override {}
};

/* One stand-in per missing page, so each can be swapped for the real one on its own. */
class AudioPlaceholderPage : public EmptySettingsPage
{
    Q_OBJECT
    using EmptySettingsPage::EmptySettingsPage;
};
class CatPlaceholderPage : public EmptySettingsPage
{
    Q_OBJECT
    using EmptySettingsPage::EmptySettingsPage;
};
class TciPlaceholderPage : public EmptySettingsPage
{
    Q_OBJECT
    using EmptySettingsPage::EmptySettingsPage;
};
class AutomationPlaceholderPage : public EmptySettingsPage
{
    Q_OBJECT
    using EmptySettingsPage::EmptySettingsPage;
};
class ServerPlaceholderPage : public EmptySettingsPage
{
    Q_OBJECT
    using EmptySettingsPage::EmptySettingsPage;
};
