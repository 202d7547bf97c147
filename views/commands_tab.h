// The "Commands" tab: the operator's command templates in a searchable table with Send, Edit
// and Delete per row. Changes are stored at once; a send is handed to the main window.
#pragma once

#include "user_command.h"

#include <QList>
#include <QStringList>
#include <QWidget>

class QLineEdit;
class QPushButton;
class QTableWidget;

class CommandsTab : public QWidget
{
    Q_OBJECT

public:
    /* Loads the stored templates (storing the three defaults on the very first start). */
    explicit CommandsTab(QWidget *parent = nullptr);

    /* The compose bar's recipient, used by templates without their own. */
    void setDefaultRecipient(const QString &recipient);
    /* Re-checks the Send buttons (after the settings or the own callsign changed). */
    void refreshSendState();

signals:
    /* One template to send: recipient as stored (empty: the default one), the text to send,
     * and the template's type and command letter. */
    void sendRequested(const QString &to, const QString &text, const QString &type,
                       const QString &command);

private slots:
    void onAdd();

private:
    void loadCommands();
    void buildUi();
    void rebuildTable();
    void addRow(int index, int buttonWidth);
    void updateSendButtons();
    /* Saves the templates; a warning tells the operator when the file could not be written. */
    void storeCommands();
    void sendRow(int index);
    void editRow(int index);
    void deleteRow(int index);

    QTableWidget *m_table = nullptr;
    QLineEdit *m_searchEdit = nullptr;
    QList<UserCommand> m_commands;
    QString m_defaultRecipient;
    QList<QPushButton *> m_sendButtons;
    QStringList m_rowRecipients;
};
