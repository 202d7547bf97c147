// The re-login dialog: what a login request carries, its refusals, the busy lock, log-out and
// cancel, the password cleared when it ends, and the error texts of failed logins.
#include "srv_reauth_dialog.h"
#include "widget_test_main.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

using movra::SrvReauthDialog;

class TestSrvReauthDialog : public QObject
{
    Q_OBJECT

    static QLineEdit *nick(SrvReauthDialog &d) { return d.findChild<QLineEdit *>("srvReauthNick"); }
    // Finds the dialog's children by object name; errorText assumes the error label exists.
    static QLineEdit *pass(SrvReauthDialog &d) { return d.findChild<QLineEdit *>("srvReauthPass"); }
    static QPushButton *button(SrvReauthDialog &d, const char *name) { return d.findChild<QPushButton *>(name); }
    static QString errorText(SrvReauthDialog &d) { return d.findChild<QLabel *>("srvReauthError")->text(); }

private slots:
    void loginCarriesTrimmedNicknameAndPasswordAsTyped()
    {
        SrvReauthDialog d("  ivan  ");
        QCOMPARE(nick(d)->text(), QString("  ivan  ")); // shown as given until edited
        QSignalSpy login(&d, &SrvReauthDialog::loginRequested);
        // The password is a single space, which still counts as entered.
        QTest::keyClicks(pass(d), " ");
        QTest::keyClick(pass(d), Qt::Key_Return);
        QTest::keyClick(pass(d), Qt::Key_Return); // busy now: ignored
        QCOMPARE(login.size(), 1);
        // The nickname is sent trimmed, while the password is sent exactly as typed.
        QCOMPARE(login.at(0).at(0).toString(), QString("ivan"));
        QCOMPARE(login.at(0).at(1).toString(), QString(" "));
        // While busy, the password is read-only, login and log-out are disabled, and only cancel
        // stays enabled.
        QVERIFY(pass(d)->isReadOnly());
        QVERIFY(!button(d, "srvReauthLogin")->isEnabled());
        QVERIFY(!button(d, "srvReauthLogout")->isEnabled());
        QVERIFY(button(d, "srvReauthCancel")->isEnabled());
        // Clearing busy lifts the lock on the password field.
        d.setBusy(false);
        QVERIFY(!pass(d)->isReadOnly());
    }

    void emptyNicknameOrPasswordIsRefused()
    {
        // A nickname of only spaces counts as empty.
        SrvReauthDialog d("   ");
        QSignalSpy login(&d, &SrvReauthDialog::loginRequested);
        QTest::keyClicks(pass(d), "secret");
        button(d, "srvReauthLogin")->click();
        QCOMPARE(login.size(), 0);
        QCOMPARE(errorText(d), QString("Enter nickname and password."));
        // After a refusal the typed password stays in place.
        QCOMPARE(pass(d)->text(), QString("secret"));
    }

    void nicknameIsCleanedWhileTyping()
    {
        SrvReauthDialog d{QString()};
        // From "Ab-1 cÄ" the hyphen, the space and the non-ASCII letter are dropped, leaving
        // "Ab1c".
        QTest::keyClicks(nick(d), QString::fromUtf8("Ab-1 cÄ"));
        QCOMPARE(nick(d)->text(), QString("Ab1c"));
        // Removing characters never leaves the cursor past the end of the text.
        QVERIFY(nick(d)->cursorPosition() <= nick(d)->text().size());
        nick(d)->clear();
        QTest::keyClicks(nick(d), QString(40, 'x'));
        // Of 40 typed characters only 32 are kept.
        QCOMPARE(nick(d)->text().size(), 32);
    }

    void logOutAndCancelEndTheDialogWithoutThePassword()
    {
        SrvReauthDialog d("ivan");
        QSignalSpy login(&d, &SrvReauthDialog::loginRequested);
        d.show();
        QTest::keyClicks(pass(d), "secret");
        button(d, "srvReauthLogout")->click();
        QVERIFY(d.isLogout());
        // Log-out accepts the dialog; isLogout tells it apart from a normal accept.
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(login.size(), 0);
        // Log-out and cancel both empty the password field.
        QVERIFY(pass(d)->text().isEmpty());

        SrvReauthDialog c("ivan");
        c.show();
        QTest::keyClicks(pass(c), "secret");
        button(c, "srvReauthCancel")->click();
        QVERIFY(!c.isLogout());
        QCOMPARE(c.result(), int(QDialog::Rejected));
        QVERIFY(pass(c)->text().isEmpty());
    }

    void loginErrorTexts_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("credentials") << "invalid_credentials" << "Invalid nickname or password.";
        QTest::newRow("rate") << "rate_limited" << "Too many attempts. Try again later.";
        QTest::newRow("expired") << "session_expired" << "Session expired. Log in again.";
        // An expired session and an invalid ticket give the same text.
        QTest::newRow("ticket") << "invalid_ticket" << "Session expired. Log in again.";
        // An unknown code is quoted in parentheses.
        QTest::newRow("other") << "http_500" << "Login failed (http_500).";
    }

    void loginErrorTexts()
    {
        QFETCH(QString, code);
        QFETCH(QString, text);
        QCOMPARE(SrvReauthDialog::loginErrorText(code), text);
    }
};

MOVRA_WIDGET_TEST_MAIN(TestSrvReauthDialog)
#include "test_srv_reauth_dialog.moc"
