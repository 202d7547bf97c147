// The QSO log dialog: builds its widgets, reads sessions by index each time (the log may have
// changed), saves the operator fields and exports the ADIF file with a reported outcome.
#include "qso_dialog.h"

#include "display_time_zone.h"
#include "qso_summary.h"
#include "session_log.h"
#include "ui_prompts.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kNotesMaximumHeight = 80;

// Gives each editor a fixed object name built from its ADIF label. It drops the label's last
// character, which is the colon in every entry of qsoOperatorFields.
QString fieldObjectName(const char *label)
{
    // "SIG_INFO:" -> "qsoField_SIG_INFO"
    QString name = QString::fromLatin1(label);
    name.chop(1);
    return QStringLiteral("qsoField_") + name;
}

} // namespace

// The widgets are built before reloadList fills m_recordList. Selecting the last row emits
// currentRowChanged, so showRecord displays the last listed contact at once. With no completed
// session the list stays empty and the summary keeps its prompt.
QsoDialog::QsoDialog(SessionLog *log, QWidget *parent)
    : QDialog(parent)
    , m_log(log)
{
    setObjectName(QStringLiteral("qsoDialog"));
    setWindowTitle(tr("QSO log"));
    resize(820, 480);
    buildUi();
    reloadList();
    if (m_recordList->count() > 0)
        m_recordList->setCurrentRow(m_recordList->count() - 1);
}

// Editors are made in qsoOperatorFields order, and every field except NOTES goes into m_lineEdits.
// Because NOTES is last, edit i matches field i, and showRecord and operatorTexts rely on that
// pairing.
void QsoDialog::buildUi()
{
    m_recordList = new QListWidget(this);
    m_recordList->setObjectName(QStringLiteral("qsoRecordList"));
    m_recordList->setAlternatingRowColors(true);
    // Connected before reloadList. Clearing the list can report row -1 through showRecord, which
    // then resets m_currentRow.
    connect(m_recordList, &QListWidget::currentRowChanged, this, &QsoDialog::showRecord);

    m_summaryLabel = new QLabel(tr("Select a QSO record."), this);
    m_summaryLabel->setObjectName(QStringLiteral("qsoSummary"));
    m_summaryLabel->setTextFormat(Qt::PlainText); // callsigns and notes as they came
    m_summaryLabel->setWordWrap(true);
    m_summaryLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *fieldsBox = new QGroupBox(tr("Operator fields"), this);
    auto *form = new QFormLayout(fieldsBox);
    for (const movra::QsoOperatorField &field : movra::qsoOperatorFields()) {
        QWidget *editor = nullptr;
        // NOTES is recognised by its member pointer rather than its position, so it gets the
        // multi-line editor.
        if (field.member == &QsoData::notes) {
            m_notesEdit = new QPlainTextEdit(fieldsBox);
            m_notesEdit->setMaximumHeight(kNotesMaximumHeight);
            editor = m_notesEdit;
        } else {
            auto *edit = new QLineEdit(fieldsBox);
            m_lineEdits.append(edit);
            editor = edit;
        }
        editor->setObjectName(fieldObjectName(field.label));
        form->addRow(QString::fromLatin1(field.label), editor);
    }

    auto *saveButton = new QPushButton(tr("Save"), this);
    saveButton->setObjectName(QStringLiteral("qsoSaveButton"));
    auto *exportButton = new QPushButton(tr("Export ADIF..."), this);
    exportButton->setObjectName(QStringLiteral("qsoExportButton"));
    auto *closeButton = new QPushButton(tr("Close"), this);
    closeButton->setObjectName(QStringLiteral("qsoCloseButton"));
    connect(saveButton, &QPushButton::clicked, this, &QsoDialog::saveOperatorFields);
    connect(exportButton, &QPushButton::clicked, this, &QsoDialog::exportAdif);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);

    auto *buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    buttonRow->addWidget(saveButton);
    buttonRow->addWidget(exportButton);
    buttonRow->addWidget(closeButton);

    auto *rightColumn = new QVBoxLayout;
    rightColumn->addWidget(m_summaryLabel);
    rightColumn->addWidget(fieldsBox);
    rightColumn->addLayout(buttonRow);

    auto *layout = new QHBoxLayout(this);
    layout->addWidget(m_recordList, 1);
    layout->addLayout(rightColumn, 2);
}

void QsoDialog::reloadList()
{
    m_recordList->clear();
    const QTimeZone zone = displayTimeZone();
    for (int i = 0; i < m_log->sessionCount(); ++i) {
        const Session &session = m_log->sessionAt(i);
        if (!movra::isListedQso(session))
            continue;
        auto *item = new QListWidgetItem(movra::qsoListText(session, zone), m_recordList);
        // Unlisted sessions are skipped, so row numbers and log indexes differ, and each item
        // keeps its own index. For example, with session 0 completed, session 1 not and session 2
        // completed, rows 0 and 1 hold indexes 0 and 2.
        item->setData(Qt::UserRole, i);
    }
}

// The stored index is checked against the log's current count, because the log can shrink after
// the list was built. A missing item, such as row -1 or a row past the end, also gives -1.
int QsoDialog::sessionIndexOfRow(int row) const
{
    const QListWidgetItem *item = m_recordList->item(row);
    if (!item)
        return -1;
    const int index = item->data(Qt::UserRole).toInt();
    return index >= 0 && index < m_log->sessionCount() ? index : -1;
}

void QsoDialog::showRecord(int row)
{
    m_currentRow = row;
    const int index = sessionIndexOfRow(row);
    if (index < 0)
        return;
    const Session &session = m_log->sessionAt(index);
    m_summaryLabel->setText(movra::qsoSummaryText(session));
    const QStringList values = movra::qsoOperatorValues(session.qso);
    // Bounded by both sizes, so a short values list leaves the later line edits as they were.
    for (qsizetype i = 0; i < m_lineEdits.size() && i < values.size(); ++i)
        m_lineEdits.at(i)->setText(values.at(i));
    // QStringList::value gives an empty string past the end, so notes are cleared when values has
    // no ninth entry.
    m_notesEdit->setPlainText(values.value(m_lineEdits.size()));
}

QStringList QsoDialog::operatorTexts() const
{
    QStringList texts;
    for (const QLineEdit *edit : m_lineEdits)
        texts.append(edit->text());
    texts.append(m_notesEdit->toPlainText());
    return texts;
}

void QsoDialog::saveOperatorFields()
{
    const int row = m_currentRow;
    const int index = sessionIndexOfRow(row);
    if (index < 0)
        return;
    // operatorTexts yields the eight line edits and then notes, the screen order that
    // withQsoOperatorValues maps by position.
    m_log->setQsoDataAt(index, movra::withQsoOperatorValues(m_log->sessionAt(index).qso,
                                                           operatorTexts()));
    // The change is already in the log even if writing the file fails; only a failure is reported,
    // and a successful save emits nothing.
    if (!m_log->save()) {
        const QString text = tr("The QSO log could not be saved to %1.").arg(m_log->path());
        ui_prompts::warning(this, tr("QSO log"), text);
        emit statusMessage(text);
    }
    reloadList();
    m_recordList->setCurrentRow(row);
}

void QsoDialog::exportAdif()
{
    const QString path =
        ui_prompts::saveFileName(this, tr("Export QSO log"), QString(),
                                 QStringLiteral("ADIF (*.adi)"));
    // An empty path ends the export without a message or status.
    if (path.isEmpty())
        return;
    QString error;
    // On failure exportAdif fills error, and its text is quoted after the path in the warning and
    // the status line.
    if (m_log->exportAdif(path, &error)) {
        emit statusMessage(tr("QSO log exported to %1").arg(path));
        return;
    }
    const QString text = tr("The QSO log could not be exported to %1: %2").arg(path, error);
    ui_prompts::warning(this, tr("Export QSO log"), text);
    emit statusMessage(text);
}
