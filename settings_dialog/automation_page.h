// The Automation settings page: the inbox and outbox file automation switches and where the two
// folders are.
#pragma once

#include "settings_page.h"

class QCheckBox;

class AutomationPage : public SettingsPage
{
    Q_OBJECT

public:
    /* Builds the page; naming the two folders creates them when they are missing. */
    explicit AutomationPage(QWidget *parent = nullptr);

    void load(const AppSettings &settings) override;
    void store(AppSettings &settings) const override;

private:
    QCheckBox *m_saveInbox = nullptr;
    QCheckBox *m_sendOutbox = nullptr;
};
