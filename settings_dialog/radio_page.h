// The Radio page: the stored transmit profile (speed, band, FEC) and the set of enabled bands.
#pragma once

#include "settings_page.h"

#include <QMap>

class QCheckBox;
class QComboBox;

class RadioPage : public SettingsPage
{
    Q_OBJECT

public:
    /* Builds the page with the controls set from settings. */
    explicit RadioPage(const AppSettings &settings, QWidget *parent = nullptr);

    /* Sets the controls from settings. */
    void load(const AppSettings &settings) override;
    /* Writes the controls into settings. */
    void store(AppSettings &settings) const override;

private:
    QWidget *buildProfileGroup();
    QWidget *buildBandsGroup();

    QComboBox *m_phySpeedCombo = nullptr;
    QComboBox *m_phyBandCombo = nullptr;
    QComboBox *m_phyFecCombo = nullptr;
    QMap<int, QCheckBox *> m_bandChecks; // band id -> its box
};
