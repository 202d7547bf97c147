// Telling the operator which stored files the loads set aside, and where they lie; and where
// the messages a lowered journal limit cut went.
#include "main_window.h"

#include "message_store.h"
#include "session_log.h"
#include "status_tab.h"
#include "stored_file_texts.h"
#include "ui_prompts.h"

#include <QStringList>

void MainWindow::reportStoredFiles(const QList<StoredFileNote> &settingsNotes)
{
    QList<StoredFileNote> notes = settingsNotes;
    notes += sessionLog->loadNotes();
    if (messageStore)
        notes += messageStore->loadNotes();
    tellStoredFiles(notes);
}

void MainWindow::listenToJournalTrims()
{
    // The store tells on the saver's thread; the window goes on on its own.
    messageStore->setTrimListener([this](const StoredFileNote &note) {
        QMetaObject::invokeMethod(
            this, [this, note] { tellStoredFiles({note}); }, Qt::QueuedConnection);
    });
}

void MainWindow::tellStoredFiles(const QList<StoredFileNote> &notes)
{
    if (notes.isEmpty())
        return;
    QStringList texts;
    for (const StoredFileNote &note : std::as_const(notes)) {
        texts.append(storedFileNoteText(note));
        statusTab->appendEvent(texts.constLast());
    }
    ui_prompts::warning(this, storedFilesNoticeTitle(), texts.join(QStringLiteral("\n\n")));
}
