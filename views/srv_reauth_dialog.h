// Asks the operator to log in to the web service again after the service ended the session:
// nickname and password, or log out, or cancel. The owner forwards the login and reports its
// outcome back with setBusy and setError.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace movra {

class SrvReauthDialog : public QDialog
{
    Q_OBJECT

public:
    /* Shows the nickname as given (it is normalised only once the operator edits it). */
    explicit SrvReauthDialog(const QString &nickname, QWidget *parent = nullptr);

    /* The nickname, trimmed. */
    QString nickname() const;
    /* The password exactly as typed. */
    QString password() const;
    /* Locks the form while a login is under way ("Cancel" stays usable). */
    void setBusy(bool on);
    /* Shows an error line; empty clears it. */
    void setError(const QString &text);
    /* The operator chose "Log out". */
    bool isLogout() const;

    /* The error line for a failed login's code ("invalid_credentials", "rate_limited", ...). */
    static QString loginErrorText(const QString &code);

signals:
    /* The operator asked to log in with these credentials. */
    void loginRequested(const QString &nickname, const QString &password);

private:
    void onLogin();
    void onLogoutClicked();

    QLineEdit *m_nick = nullptr;
    QLineEdit *m_pass = nullptr;
    QLabel *m_error = nullptr;
    QPushButton *m_login = nullptr;
    QPushButton *m_logout = nullptr;
    bool m_busy = false;
    bool m_logoutChosen = false;
};

} // namespace movra
