// The form that adds or edits one command template: name, recipient, type, command letter,
// text and, for text templates, the options.
#pragma once

#include "user_command.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QFormLayout;
class QLineEdit;
class QSpinBox;

class CommandDialog : public QDialog
{
public:
    /* Builds the form with the title, filled from the initial template. */
    CommandDialog(QWidget *parent, const QString &title, const UserCommand &initial);

    /* The text of the OK button ("Add", "Save"). */
    void setOkButtonText(const QString &text);
    /* The template as the form stands. */
    UserCommand result() const;

private:
    void buildForm(const UserCommand &initial);
    QWidget *buildOptionsRow();
    void showOptions(const QString &opts);
    void onToEdited(const QString &text);
    void updateTypeFields();
    bool isCommandType() const;

    QString m_okText = QStringLiteral("OK");
    QLineEdit *m_nameEdit = nullptr;
    QLineEdit *m_toEdit = nullptr;
    QComboBox *m_typeCombo = nullptr;
    QComboBox *m_codeCombo = nullptr;
    QLineEdit *m_textEdit = nullptr;
    QWidget *m_optionsRow = nullptr;
    QFormLayout *m_form = nullptr;
    QCheckBox *m_timeCheck = nullptr;
    QCheckBox *m_gpsCheck = nullptr;
    QSpinBox *m_autoSpin = nullptr;
    QComboBox *m_stopCombo = nullptr;
    QDialogButtonBox *m_buttonBox = nullptr;
};
