// The TCI settings page: the TCI server's host, port and TLS, drive power management with its
// limit, and what the station does with each receiver option.
#pragma once

#include "settings_page.h"

#include <QMap>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;

class TciPage : public SettingsPage
{
    Q_OBJECT

public:
    /* Builds the controls, one option box per TCI receiver option. */
    explicit TciPage(QWidget *parent = nullptr);

    void load(const AppSettings &settings) override;
    void store(AppSettings &settings) const override;

    /* The power limit as its field shows it. */
    int powerLimit() const;

signals:
    /* The power limit field shows another value. */
    void powerLimitChanged(int watts);

private:
    void buildOptions(class QGridLayout *grid);
    void updateTciPowerLimit();

    QLineEdit *m_host = nullptr;
    QSpinBox *m_port = nullptr;
    QCheckBox *m_managePower = nullptr;
    QCheckBox *m_secure = nullptr;
    QSpinBox *m_powerMax = nullptr;
    QMap<QString, QComboBox *> m_optionBoxes;
};
