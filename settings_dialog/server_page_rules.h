// The Server page's decisions, free of widgets: the account form's rows, marks and buttons, and
// when turning publishing on needs a QTHLOC first.
#pragma once

#include <QString>

/* What the account form's rule reads. */
struct ServerFormInput
{
    bool loggedIn = false;
    bool registrationMode = false;
    QString nick;  // trimmed
    QString email; // trimmed
    QString pass;  // as typed
    QString pass2; // as typed
};

/* What the account form shows and allows. */
struct ServerFormState
{
    bool showRegistration = false; // the e-mail and confirmation rows
    bool modeSwitchEnabled = false;
    bool nickDanger = false;
    bool emailDanger = false;
    bool pass2Danger = false;
    bool loginEnabled = false;
    bool registerEnabled = false;
};

/* Passwords shorter than this are not sent. */
inline constexpr int kMinPasswordLength = 8;

/* The account form's rule. */
ServerFormState serverFormRule(const ServerFormInput &in);

/* Turning a publishing box on is refused while the Server tab is shown, the station is signed
 * in (token) and the profile's QTHLOC is blank. */
bool publishNeedsQthloc(bool tabVisible, bool turnedOn, const QString &token, const QString &qthloc);
