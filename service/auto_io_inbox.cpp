// File automation, inbox half: every received entry becomes one JSON file.
#include "auto_io.h"

#include "app_settings.h"
#include "data_file_io.h"
#include "display_time_zone.h"
#include "inbox_file_name.h"
#include "log_entry.h"
#include "log_entry_json.h"
#include "owner_only_dir.h"
#include "shown_text.h"

#include <QFileInfo>
#include <QJsonDocument>

namespace movra {

// Only received entries are written; when the inbox is off or the entry is outgoing nothing
// happens. Each failure below ends the call with a single status message and leaves no file
// behind.
void AutoIo::writeInbox(const LogEntry &entry)
{
    if (!m_inboxEnabled || entry.outgoing)
        return;
    const QString dir = inboxDir();
    // Created on every call: the folder may have been removed while the program runs.
    if (!makeOwnerOnlyPath(dir)) {
        emit statusMessage(tr("Automation: inbox file not written: %1 (%2)")
                               .arg(escapeControlCharacters(dir), tr("folder cannot be created")));
        return;
    }
    // The name comes from the entry's time in the zone chosen in the settings, so two entries in
    // the same second share one base name and the later one gets a numbered suffix from
    // freeInboxPath.
    const QString base = inboxBaseName(entry.ts, timeZoneForSetting(m_settings.timezone()));
    const QString path = freeInboxPath(dir, base);
    if (path.isEmpty()) {
        emit statusMessage(tr("Automation: inbox file not written: %1 (%2)")
                               .arg(base + QLatin1String(".json"), tr("no free file name")));
        return;
    }
    // The whole log entry is stored as indented JSON, written only after the owner-only folder has
    // been made above.
    const QByteArray json = QJsonDocument(logEntryToJson(entry)).toJson(QJsonDocument::Indented);
    QString error;
    // On failure the error text from the write goes into the status line beside the shown file
    // name.
    if (!secure_config::replaceFileAtomically(path, json, &error))
        emit statusMessage(tr("Automation: inbox file not written: %1 (%2)")
                               .arg(shownFileName(path), error));
}

} // namespace movra
