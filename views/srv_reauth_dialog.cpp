// The re-login dialog.
#include "srv_reauth_dialog.h"

#include "account_rules.h"
#include "live_normalizer.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace movra {

SrvReauthDialog::SrvReauthDialog(const QString &nickname, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("srvReauthDialog"));
    setWindowTitle(tr("Session expired"));
    setModal(true);
    setMinimumWidth(380);

    auto *hint = new QLabel(tr("The server session has expired. Log in again: if the same station "
                               "is still available, the publication window is preserved."),
                            this);
    hint->setObjectName(QStringLiteral("hint"));
    hint->setWordWrap(true);

    m_nick = new QLineEdit(nickname, this);
    m_nick->setObjectName(QStringLiteral("srvReauthNick"));
    m_pass = new QLineEdit(this);
    m_pass->setObjectName(QStringLiteral("srvReauthPass"));
    m_pass->setEchoMode(QLineEdit::Password);
    auto *form = new QFormLayout;
    form->addRow(tr("Nickname"), m_nick);
    form->addRow(tr("Password"), m_pass);

    m_error = new QLabel(this);
    m_error->setTextFormat(Qt::PlainText); // it quotes the service's error code
    m_error->setObjectName(QStringLiteral("srvReauthError"));
    m_error->setWordWrap(true);
    // Keeping room for two lines stops the dialog from changing height when an error appears or is
    // cleared.
    m_error->setMinimumHeight(2 * m_error->fontMetrics().lineSpacing());

    m_logout = new QPushButton(tr("Log out"), this);
    m_logout->setObjectName(QStringLiteral("srvReauthLogout"));
    auto *cancel = new QPushButton(tr("Cancel"), this);
    cancel->setObjectName(QStringLiteral("srvReauthCancel"));
    m_login = new QPushButton(tr("Log in"), this);
    m_login->setObjectName(QStringLiteral("srvReauthLogin"));
    m_login->setDefault(true);
    auto *row = new QHBoxLayout;
    row->addWidget(m_logout);
    row->addStretch(1);
    row->addWidget(cancel);
    row->addWidget(m_login);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(hint);
    layout->addLayout(form);
    layout->addWidget(m_error);
    layout->addLayout(row);

    // Only the nickname is normalised while typing; the password is passed on exactly as typed.
    normalizeWhileTyping(m_nick, normalizeNickname);
    connect(m_login, &QPushButton::clicked, this, &SrvReauthDialog::onLogin);
    // Return in either field goes through onLogin like the button, so the busy and empty checks
    // apply to all three ways in.
    connect(m_pass, &QLineEdit::returnPressed, this, &SrvReauthDialog::onLogin);
    connect(m_nick, &QLineEdit::returnPressed, this, &SrvReauthDialog::onLogin);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_logout, &QPushButton::clicked, this, &SrvReauthDialog::onLogoutClicked);
    // The password never outlives the dialog's run.
    connect(this, &QDialog::finished, m_pass, &QLineEdit::clear);
    // Focus starts on the password, since the nickname arrives filled in.
    m_pass->setFocus();
}

QString SrvReauthDialog::nickname() const
{
    return m_nick->text().trimmed();
}

QString SrvReauthDialog::password() const
{
    return m_pass->text();
}

// The fields become read-only rather than disabled, and Cancel is left alone so the operator can
// still reject during a login. m_busy also stops Return from sending a second request.
void SrvReauthDialog::setBusy(bool on)
{
    m_busy = on;
    m_nick->setReadOnly(on);
    m_pass->setReadOnly(on);
    m_login->setEnabled(!on);
    m_logout->setEnabled(!on);
}

void SrvReauthDialog::setError(const QString &text)
{
    m_error->setText(text);
}

bool SrvReauthDialog::isLogout() const
{
    return m_logoutChosen;
}

// Each known code gets its own sentence, and session_expired and invalid_ticket share one. Any
// other code, including an empty one, is quoted in "Login failed (%1)." The texts are translated
// in the MainWindow context.
QString SrvReauthDialog::loginErrorText(const QString &code)
{
    // Texts of the main window, which chooses them for its dialog.
    if (code == QLatin1String("invalid_credentials"))
        return QCoreApplication::translate("MainWindow", "Invalid nickname or password.");
    if (code == QLatin1String("rate_limited"))
        return QCoreApplication::translate("MainWindow", "Too many attempts. Try again later.");
    if (code == QLatin1String("session_expired") || code == QLatin1String("invalid_ticket"))
        return QCoreApplication::translate("MainWindow", "Session expired. Log in again.");
    return QCoreApplication::translate("MainWindow", "Login failed (%1).").arg(code);
}

// The nickname is checked after trimming and the password as typed, so a password of spaces
// passes. The error is cleared and the form locked before the signal; the dialog stays open, and
// unlocking or closing it is left to the owner.
void SrvReauthDialog::onLogin()
{
    if (m_busy)
        return;
    const QString n = nickname();
    const QString p = password();
    if (n.isEmpty() || p.isEmpty()) {
        setError(tr("Enter nickname and password."));
        return;
    }
    setError(QString());
    setBusy(true);
    emit loginRequested(n, p);
}

// The flag is set before accept, so the owner can tell logout from a successful login by isLogout
// once the dialog has finished.
void SrvReauthDialog::onLogoutClicked()
{
    m_logoutChosen = true;
    accept();
}

} // namespace movra
