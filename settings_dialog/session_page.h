// The Session page: automatic answers and AUTO QSO, time-outs, poll-all values, the journal limit
// and the receive sound with its file chooser.
#pragma once

#include "settings_page.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;

class SessionPage : public SettingsPage
{
    Q_OBJECT

public:
    /* Builds the page with the controls set from settings. */
    explicit SessionPage(const AppSettings &settings, QWidget *parent = nullptr);

    /* Sets the controls from settings. */
    void load(const AppSettings &settings) override;
    /* Writes the controls into settings. */
    void store(AppSettings &settings) const override;

private:
    static QSpinBox *spinBox(int minimum, int maximum, const QString &objectName);
    void rebuildSoundChoices(const QString &storedPath);
    void chooseReceiveSound(int index);
    void selectSoundPath(const QString &path);

    QCheckBox *m_autoAnswerCheck = nullptr;
    QCheckBox *m_autoAnswerAllCheck = nullptr;
    QSpinBox *m_directReplyTimeoutSpin = nullptr;
    QSpinBox *m_generalReplyTimeoutSpin = nullptr;
    QCheckBox *m_autoQsoFullCheck = nullptr;
    QCheckBox *m_autoQsoMessageCheck = nullptr;
    QLineEdit *m_autoQsoTextEdit = nullptr;
    QSpinBox *m_sessionTimeoutSpin = nullptr;
    QSpinBox *m_pollWSpin = nullptr;
    QSpinBox *m_pollNSpin = nullptr;
    QSpinBox *m_journalLimitSpin = nullptr;
    QComboBox *m_receiveSoundCombo = nullptr;
    QString m_customSoundPath; // the custom sound as far as the page knows it
};
