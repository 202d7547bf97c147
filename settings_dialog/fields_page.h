// The Fields page: where each profile field goes (sender card, correspondent card, auto-query,
// auto-answer, report), one row per field and one box per flag.
#pragma once

#include "settings_page.h"

class QCheckBox;
class QTableWidget;

class FieldsPage : public SettingsPage
{
    Q_OBJECT

public:
    /* Builds one row per profile field of settings, in stored order. */
    explicit FieldsPage(const AppSettings &settings, QWidget *parent = nullptr);

    /* Sets the controls from settings. */
    void load(const AppSettings &settings) override;
    /* Writes the five flags of each row; values and policies stay as they are in settings. */
    void store(AppSettings &settings) const override;

private:
    QCheckBox *flagBox(int row, int flag) const;

    QTableWidget *m_fieldsTable = nullptr;
};
