// The close question: its texts and its two buttons.
#include "close_confirmation.h"

#include <QCoreApplication>
#include <QPushButton>

CloseConfirmation::CloseConfirmation(const CloseQuestion &question, QWidget *parent)
    : QMessageBox(QMessageBox::Information, question.title, question.text, QMessageBox::NoButton,
                  parent)
{
    setObjectName(QStringLiteral("closeQuestion"));
    setInformativeText(question.details);
    // Texts of the main window, which asks the question.
    QPushButton *close = addButton(QCoreApplication::translate("MainWindow", "Close"),
                                   QMessageBox::AcceptRole);
    close->setObjectName(QStringLiteral("closeConfirm"));
    m_close = close;
    QPushButton *cancel = addButton(QCoreApplication::translate("MainWindow", "Cancel"),
                                    QMessageBox::RejectRole);
    setDefaultButton(cancel);
    setEscapeButton(cancel);
}
