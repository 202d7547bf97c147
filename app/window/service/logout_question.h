// The question asked before a logout that would leave contacts of the publication window unsent.
#pragma once

#include <QMessageBox>

/* The warning box: "Log out" (destructive) or "Cancel" (the default, also for Escape).
 * unsent: the count; since: the window's start as shown to the operator. */
class LogoutQuestion : public QMessageBox
{
    Q_OBJECT

public:
    LogoutQuestion(int unsent, const QString &since, QWidget *parent = nullptr);

    /* The operator pressed "Log out". */
    bool logoutChosen() const { return clickedButton() == m_logout; }

private:
    QAbstractButton *m_logout = nullptr;
};
