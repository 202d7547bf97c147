// The CAT settings page: serial port and protocol, Yaesu family, Icom profile and address,
// push-to-talk method, line and port, frequency/mode link, TX audio, power and rigctld.
#pragma once

#include "settings_page.h"

class DeviceProvider;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;

class CatPage : public SettingsPage
{
    Q_OBJECT

public:
    /* Builds the controls; the serial ports are listed now and on each "Refresh". */
    explicit CatPage(const DeviceProvider &devices, QWidget *parent = nullptr);

    void load(const AppSettings &settings) override;
    void store(AppSettings &settings) const override;

    /* The stored words of the current protocol, Yaesu family and Icom profile. */
    QString protocol() const;
    QString yaesuFamily() const;
    QString icomProfile() const;
    /* The power limit as its field shows it. */
    int powerLimit() const;

signals:
    /* The protocol, family or profile may have changed (sent after every enabling pass). */
    void powerContextChanged(const QString &protocol, const QString &yaesuFamily,
                             const QString &icomProfile);
    /* The power limit field shows another value. */
    void powerLimitChanged(int watts);

private:
    QComboBox *makeChoiceBox(const char *name, const QList<QPair<QString, QString>> &items);
    QWidget *makePortRow(QComboBox *&box, const char *name, const char *buttonName);
    void refreshSerialPorts();
    void fillSerialPortCombo(QComboBox *box);
    void updateCatControls();
    void onCatBaudChanged(int value);
    void onCatManagePowerToggled(bool checked);

    const DeviceProvider &m_devices;
    QComboBox *m_catPort = nullptr;
    QSpinBox *m_catBaud = nullptr;
    int m_catBaudManual = 9600; // the operator's baud, kept while a family forces its own
    QComboBox *m_protocol = nullptr;
    QComboBox *m_yaesuFamily = nullptr;
    QComboBox *m_icomProfile = nullptr;
    QSpinBox *m_icomAddr = nullptr;
    QComboBox *m_pttMethod = nullptr;
    QComboBox *m_pttLine = nullptr;
    QComboBox *m_pttPort = nullptr;
    QSpinBox *m_pttBaud = nullptr;
    QComboBox *m_linkMethod = nullptr;
    QComboBox *m_txAudio = nullptr;
    QCheckBox *m_managePower = nullptr;
    QSpinBox *m_powerMax = nullptr;
    QLineEdit *m_rigctldHost = nullptr;
    QSpinBox *m_rigctldPort = nullptr;
};

/* The port a port box stands for: the data of the item whose text it shows, else the shown text
 * trimmed (typed text counts whether or not Enter confirmed it). */
QString portOfCombo(const QComboBox *box);
