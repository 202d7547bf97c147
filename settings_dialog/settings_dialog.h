// The editor of every setting, shown as the window's "Settings" tab: ten pages, a status line,
// Save and Cancel. Save refuses before writing anything, and takes over only what the operator
// changed, so values saved elsewhere since the dialog loaded are not undone; each time the dialog
// is shown and after each Save it shows the values in effect, keeping the operator's edits.
#pragma once

#include "settings_dialog_hooks.h"
#include "settings_pages.h"

#include <QDialog>
#include <QJsonObject>
#include <QList>
#include <functional>

#include "app_settings.h"

class QLabel;
class QShowEvent;
class QTimer;
class QTabWidget;
class TypedNumberCheck;

class SettingsDialog : public QDialog
{
    Q_OBJECT

public:
    /* Edits the program's settings with the program's own hooks. */
    explicit SettingsDialog(QWidget *parent = nullptr);
    /* Edits the given settings object with the given hooks (tests, other shells). */
    SettingsDialog(AppSettings &settings, SettingsDialogHooks hooks, QWidget *parent = nullptr);

    /* Squelch calibration state for the Audio page: whether there is data, whether it is fixed, the floor. */
    void setSquelchInfo(bool hasData, bool fixed, double floorDb);
    /* Gives each correspondent's link state ("active", "completed", "incomplete" or other). */
    void setLinkStateProvider(std::function<QString(const QString &)> provider);
    /* Whether the tone test is running. */
    void setToneTestActive(bool active);
    /* Shows or hides the Server tab. */
    void setServerTabVisible(bool visible);
    /* Texts of the Server page's status rows. */
    void setServerStatusText(const QString &text);
    void setLoggedInSinceText(const QString &text);
    void setStationBoundSinceText(const QString &text);
    void setPublishStateText(const QString &text);
    /* Switches the Server page between its logged-in and logged-out forms. */
    void setServerLoggedIn(bool loggedIn);

    /* How long a status text stays (5000 ms); tests shorten it. */
    void setStatusClearInterval(int ms);

signals:
    /* A correspondent was added or removed (at once, without Save). */
    void correspondentsChanged();
    /* A Save went through: file written, receive sound reloaded, theme applied. */
    void settingsApplied();
    /* The operator asked to calibrate the squelch to the present silence. */
    void calibrateSquelchRequested();
    /* The operator asked to drop the squelch calibration. */
    void resetSquelchCalibrationRequested();
    /* The tone test was switched on with these choices. */
    void toneTestStartRequested(int mode, bool useVox, bool usePower, int powerW);
    /* The tone test was switched off. */
    void toneTestStopRequested();
    /* Log in to the web service. */
    void srvLoginRequested(const QString &callsign, const QString &password);
    /* Change the web-service nickname. */
    void srvChangeNicknameRequested(const QString &nickname);
    /* Register an account with the web service. */
    void srvRegisterRequested(const QString &callsign, const QString &email, const QString &password);
    /* Log out of the web service. */
    void srvLogoutRequested();
    /* Show the window of stations on the air. */
    void stationsWindowRequested();

protected:
    /* Shows the values in effect now: others may have saved settings while it was hidden. */
    void showEvent(QShowEvent *event) override;

private:
    void buildUi();
    void addPage(QTabWidget *tabs, const SettingsPageEntry &entry);
    /* Reads the settings file again and fills the pages; false when the file could not be
     * read (the settings in memory stay as they were). */
    bool loadFromSettings();
    void loadPages();
    void showValuesInEffect();
    QJsonObject mergedWithEdits() const;
    void apply();
    void revert();
    QString saveRefusal() const;
    bool refusedForMissingLocator();
    void finishSave(bool purposeChanged, bool languageChanged);
    void showStatus(const QString &text);
    void showLastingStatus(const QString &text);
    QTabWidget *tabWidget() const;
    template <typename... Args>
    void forwardToPages(const char *signature, const char *name, Args &&...args);

    AppSettings &m_settings;
    SettingsDialogHooks m_hooks;
    QList<SettingsPageEntry> m_pages;
    AppSettings m_loaded; // what the controls showed after the last load or Save
    TypedNumberCheck *m_numberCheck = nullptr;
    QLabel *m_statusLabel = nullptr;
    QTimer *m_statusTimer = nullptr;
    int m_statusClearMs = 5000;
    int m_serverTabIndex = -1;
    bool m_serverTabVisible = false;
};
