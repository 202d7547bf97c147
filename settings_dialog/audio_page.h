// The Audio settings page: push-to-talk mode, VOX tones, sound devices, levels, the silence
// calibration line and the transmitter tone test.
#pragma once

#include "settings_page.h"

class DeviceProvider;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QSpinBox;

class AudioPage : public SettingsPage
{
    Q_OBJECT

public:
    /* Builds the controls; the device lists are read from devices once, here. */
    explicit AudioPage(const DeviceProvider &devices, QWidget *parent = nullptr);

    void load(const AppSettings &settings) override;
    void store(AppSettings &settings) const override;

    /* Shows the squelch calibration state (called on every status refresh). */
    Q_INVOKABLE void setSquelchInfo(bool hasData, bool fixed, double floorDb);
    /* Mirrors whether the tone test runs, without asking for a start or a stop. */
    Q_INVOKABLE void setToneTestActive(bool active);
    /* The CAT page's current protocol, Yaesu family and Icom profile words, for the test rule. */
    void setCatPowerContext(const QString &protocol, const QString &yaesuFamily,
                            const QString &icomProfile);
    /* The CAT page's power limit as its field shows it. */
    void setCatPowerLimit(int watts);
    /* The TCI page's power limit as its field shows it. */
    void setTciPowerLimit(int watts);

signals:
    /* The operator asked to take the current noise as the fixed squelch floor. */
    void calibrateSquelchRequested();
    /* The operator asked to drop the squelch calibration. */
    void resetSquelchCalibrationRequested();
    /* The operator switched the tone test on: tone mode 0..2, with VOX tones, with the special
     * power, and that power in watts (sent whatever usePower says). */
    void toneTestStartRequested(int mode, bool useVox, bool usePower, int powerW);
    /* The operator switched the tone test off. */
    void toneTestStopRequested();

private:
    void buildLevels(class QFormLayout *form, const DeviceProvider &devices);
    void buildToneTest(class QFormLayout *form);
    void updateAudioOverTci(bool tick);
    void updateToneTestControls();
    void updateTestPowerRange();
    void onToneTestToggled(bool checked);
    void selectDevice(QComboBox *box, const QString &id);

    QComboBox *m_pttMode = nullptr;
    QDoubleSpinBox *m_voxFreq = nullptr;
    QDoubleSpinBox *m_voxAmp = nullptr;
    QDoubleSpinBox *m_voxDur = nullptr;
    QDoubleSpinBox *m_voxGap = nullptr;
    QDoubleSpinBox *m_voxTailGap = nullptr;
    QDoubleSpinBox *m_voxTail = nullptr;
    QComboBox *m_input = nullptr;
    QComboBox *m_output = nullptr;
    QDoubleSpinBox *m_inputGain = nullptr;
    QSpinBox *m_txLevel = nullptr;
    QDoubleSpinBox *m_squelchTrim = nullptr;
    QLabel *m_squelchInfo = nullptr;
    QCheckBox *m_audioOverTci = nullptr;
    QComboBox *m_toneMode = nullptr;
    QCheckBox *m_testUseVox = nullptr;
    QCheckBox *m_testUsePower = nullptr;
    QSpinBox *m_testPower = nullptr;
    QPushButton *m_toneTest = nullptr;

    // What the other pages show, until they tell otherwise; a missing limit counts as 100.
    QString m_catProtocol;
    QString m_yaesuFamily;
    QString m_icomProfile;
    int m_catPowerLimit = 100;
    int m_tciPowerLimit = 100;
};
