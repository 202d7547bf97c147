// The Server settings page: the web-service account form (log in, register, change nickname,
// log out), the service state lines and the publishing filters.
#pragma once

#include "settings_page.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;

class ServerPage : public SettingsPage
{
    Q_OBJECT

public:
    /* Builds the page; live is the program's settings, read for the token and the profile's
     * QTHLOC whenever a publishing box is turned on. */
    explicit ServerPage(const AppSettings &live, QWidget *parent = nullptr);

    void load(const AppSettings &settings) override;
    void store(AppSettings &settings) const override;

    /* Whether the Server tab is shown; only a shown tab refuses publishing without QTHLOC. */
    Q_INVOKABLE void setServerTabVisible(bool visible);
    /* The service state lines, shown as given. */
    Q_INVOKABLE void setServerStatusText(const QString &text);
    Q_INVOKABLE void setLoggedInSinceText(const QString &text);
    Q_INVOKABLE void setStationBoundSinceText(const QString &text);
    Q_INVOKABLE void setPublishStateText(const QString &text);
    /* Switches the account form between its logged-in and logged-out forms. */
    Q_INVOKABLE void setServerLoggedIn(bool on);

signals:
    /* Log in with this nickname (trimmed) and password (as typed). */
    void srvLoginRequested(const QString &callsign, const QString &password);
    /* Change the account's nickname to this valid, normalised one. */
    void srvChangeNicknameRequested(const QString &nickname);
    /* Register with this nickname, e-mail (both trimmed) and password. */
    void srvRegisterRequested(const QString &callsign, const QString &email, const QString &password);
    /* Log out. */
    void srvLogoutRequested();
    /* Show the stations on the air. */
    void stationsWindowRequested();

private:
    void buildAccount(class QVBoxLayout *page);
    void buildState(QVBoxLayout *page);
    void buildPublishing(QVBoxLayout *page);
    void updateServerForm();
    void onNicknameEdited(const QString &text);
    void switchToLoginMode();
    void switchToRegistrationMode();
    void onRegisterClicked();
    void onChangeNicknameClicked();
    void onPublishToggled(QCheckBox *box, bool checked);

    const AppSettings &m_live;
    bool m_registrationMode = false;
    bool m_loggedIn = false;
    bool m_tabVisible = false;

    QPushButton *m_loginMode = nullptr;
    QPushButton *m_regMode = nullptr;
    QButtonGroup *m_modeGroup = nullptr;
    QLineEdit *m_nick = nullptr;
    QPushButton *m_changeNick = nullptr;
    QLabel *m_emailLabel = nullptr;
    QLineEdit *m_email = nullptr;
    QLineEdit *m_pass = nullptr;
    QLabel *m_pass2Label = nullptr;
    QLineEdit *m_pass2 = nullptr;
    QPushButton *m_login = nullptr;
    QPushButton *m_register = nullptr;
    QPushButton *m_logout = nullptr;
    QLabel *m_status = nullptr;
    QLabel *m_loggedInSince = nullptr;
    QLabel *m_stationSince = nullptr;
    QLabel *m_publishState = nullptr;
    QCheckBox *m_publishIncoming = nullptr;
    QCheckBox *m_publishOutgoing = nullptr;
    QDoubleSpinBox *m_minSnr = nullptr;
    QLineEdit *m_types = nullptr;
    QComboBox *m_addr = nullptr;
    QLineEdit *m_allow = nullptr;
    QLineEdit *m_deny = nullptr;
};
