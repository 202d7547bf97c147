// The General page: callsign (rewritten as typed and marked when unusable), language, command
// view, time zone, purpose, application type, theme, window mode, tune step, default addressing.
#pragma once

#include "settings_page.h"

#include <QStringList>

class QComboBox;
class QLineEdit;
class QSpinBox;
struct SettingsDialogHooks;

class GeneralPage : public SettingsPage
{
    Q_OBJECT

public:
    /* Builds the page with the controls set from settings; the theme list comes from hooks. */
    GeneralPage(const AppSettings &settings, const SettingsDialogHooks &hooks, QWidget *parent = nullptr);

    /* Sets the controls from settings. */
    void load(const AppSettings &settings) override;
    /* The callsign message when the callsign is not empty and not valid. */
    QString saveRefusal() const override;
    /* Writes the controls into settings. */
    void store(AppSettings &settings) const override;

private:
    void buildCombos();
    void onCallsignEdited(const QString &text);
    void updateCallsignDanger();

    QStringList m_themes;
    QLineEdit *m_callsignEdit = nullptr;
    QComboBox *m_languageCombo = nullptr;
    QComboBox *m_commandViewCombo = nullptr;
    QComboBox *m_timeZoneCombo = nullptr;
    QComboBox *m_purposeCombo = nullptr;
    QComboBox *m_appTypeCombo = nullptr;
    QComboBox *m_themeCombo = nullptr;
    QComboBox *m_windowModeCombo = nullptr;
    QSpinBox *m_tuneStepSpin = nullptr;
    QLineEdit *m_defaultAddrEdit = nullptr;
};
