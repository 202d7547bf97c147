// The QSO log: the station's completed contacts, the summary of the chosen one, the nine
// ADIF fields the operator fills in by hand, and the ADIF export of the whole log.
#pragma once

#include <QDialog>
#include <QList>

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class SessionLog;

class QsoDialog : public QDialog
{
    Q_OBJECT

public:
    /* Lists the log's completed contacts and shows the newest; the log is not owned and
     * must outlive the dialog. */
    explicit QsoDialog(SessionLog *log, QWidget *parent = nullptr);

signals:
    /* An outcome for the status line (and the event log): export written or failed. */
    void statusMessage(const QString &text);

private:
    void buildUi();
    void reloadList();
    void showRecord(int row);
    void saveOperatorFields();
    void exportAdif();
    /* The session index behind a list row; -1 when the row or the session is gone. */
    int sessionIndexOfRow(int row) const;
    QStringList operatorTexts() const;

    SessionLog *m_log;
    QListWidget *m_recordList = nullptr;
    QLabel *m_summaryLabel = nullptr;
    QList<QLineEdit *> m_lineEdits;       // the eight single-line operator fields, in order
    QPlainTextEdit *m_notesEdit = nullptr;
    int m_currentRow = -1;
};
