// The log-out question.
#include "logout_question.h"

#include <QCoreApplication>
#include <QPushButton>

namespace {

// Texts of the main window, which asks the question.
QString windowText(const char *source)
{
    // Looked up in the "MainWindow" context, so the box shares the main window's catalogue
    // entries; with no catalogue installed, the source text comes back unchanged.
    return QCoreApplication::translate("MainWindow", source);
}

} // namespace

// NoButton leaves the box with only the two buttons added below.
LogoutQuestion::LogoutQuestion(int unsent, const QString &since, QWidget *parent)
    : QMessageBox(QMessageBox::Warning, windowText("Log out"),
                  windowText("Changing the station is possible only by logging out and logging in again."),
                  QMessageBox::NoButton, parent)
{
    setObjectName(QStringLiteral("logoutQuestion"));
    setInformativeText(windowText("Unsent contacts of this period: %1 (after %2). After logging out "
                                  "they will not be sent to the server.")
                           .arg(unsent)
                           .arg(since));
    // The destructive role marks Log out as the action that discards something: the unsent
    // contacts.
    QPushButton *logout = addButton(windowText("Log out"), QMessageBox::DestructiveRole);
    logout->setObjectName(QStringLiteral("logoutConfirm"));
    // logoutChosen compares clickedButton() with this pointer, so Cancel, Escape or any other
    // close gives false.
    m_logout = logout;
    QPushButton *cancel = addButton(windowText("Cancel"), QMessageBox::RejectRole);
    // Cancel is both the default and the escape button, so neither Enter nor Escape logs out
    // without a click on Log out.
    setDefaultButton(cancel);
    setEscapeButton(cancel);
}
