// The Server page's decisions.
#include "server_page_rules.h"

#include "account_rules.h"

// Every flag follows from the six inputs alone, so the form can be recomputed after any edit.
// Logged out in login mode with a valid nickname and an 8-character password enables Log in only.
ServerFormState serverFormRule(const ServerFormInput &in)
{
    const bool nickOk = isValidNickname(in.nick);
    const bool emailOk = isValidEmail(in.email);
    const bool passOk = in.pass.size() >= kMinPasswordLength;
    const bool same = in.pass == in.pass2;

    ServerFormState out;
    out.showRegistration = in.registrationMode && !in.loggedIn;
    out.modeSwitchEnabled = !in.loggedIn;
    out.nickDanger = !in.nick.isEmpty() && !nickOk;
    out.emailDanger = out.showRegistration && !in.email.isEmpty() && !emailOk;
    out.pass2Danger = out.showRegistration && !in.pass2.isEmpty() && !same;
    out.loginEnabled = !in.loggedIn && !in.registrationMode && nickOk && passOk;
    out.registerEnabled = !in.loggedIn && in.registrationMode && nickOk && emailOk && passOk && same;
    return out;
}

// A QTHLOC of only spaces counts as blank, and an empty token never refuses.
bool publishNeedsQthloc(bool tabVisible, bool turnedOn, const QString &token, const QString &qthloc)
{
    return tabVisible && turnedOn && !token.isEmpty() && qthloc.trimmed().isEmpty();
}
