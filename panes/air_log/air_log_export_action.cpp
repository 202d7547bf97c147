// The air log's Export button: asks for a file, writes it all or nothing, reports the outcome.
#include "air_log.h"

#include "air_log_export.h"
#include "app_settings.h"
#include "data_file_io.h"
#include "ui_prompts.h"

#include <QCoreApplication>
#include <QDir>

// Asks for a path, then builds the whole file from filteredEntries(), so only the rows passing the
// current filters are exported, oldest first, and writes it in a single call.
void AirLog::exportLog()
{
    const auto text = [](const char *source) {
        return QCoreApplication::translate("QObject", source);
    };
    const QString path = ui_prompts::saveFileName(this, text("Export air log"), QString(),
                                                  QStringLiteral("Text (*.txt);;JSON (*.json)"));
    // An empty path ends the export with no file written and no status message.
    if (path.isEmpty())
        return;
    const QList<movra::LogEntry> rows = filteredEntries();
    // The chosen name, not the dialog's file-type choice, decides the format: "log.JSON" gets
    // JSON, while "log.txt" or a name with no extension gets text in the current command view.
    const QByteArray content = air_log::exportsAsJson(path)
                                   ? air_log::exportJson(rows)
                                   : air_log::exportText(rows, AppSettings::instance().commandView());
    QString reason;
    const QString shownPath = QDir::toNativeSeparators(path);
    // The content is complete before this single write; on failure the write fills reason, which
    // the warning below shows.
    if (secure_config::replaceFileAtomically(path, content, &reason)) {
        // %n picks the plural form from the row count, e.g. "(3 message(s))" for three filtered
        // rows.
        emit statusMessage(QCoreApplication::translate("QObject",
                                                       "Air log exported to %1 (%n message(s))",
                                                       nullptr, int(rows.size()))
                               .arg(shownPath));
        return;
    }
    // A failure is shown both in a warning dialog and, through statusMessage, in the status bar
    // and event log.
    const QString failure = text("Could not export the air log to %1: %2").arg(shownPath, reason);
    ui_prompts::warning(this, text("Export air log"), failure);
    emit statusMessage(failure);
}
