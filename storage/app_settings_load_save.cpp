// Loading and saving the settings file: first run, migration of older files, whole-file writes.
#include "app_settings.h"
#include "background_saver.h"
#include "data_paths.h"
#include "secure_config.h"
#include "settings_keys.h"
#include "stored_file_aside.h"

namespace {

// Moves data files left by older versions into the data folder.
void migrateLegacyDataFiles()
{
    const QString files[][2] = {
        {settingsFilePath(), QStringLiteral("movra-app-settings.json")},
        {sessionsFilePath(), QStringLiteral("movra-sessions.json")},
        {messagesFilePath(), QStringLiteral("movra-messages.json")},
    };
    for (const auto &file : files) {
        if (!file[0].isEmpty())
            secure_config::migrateLegacy(file[0], legacyDataFileCandidates(file[1]));
    }
}

/* Readies the data folder and older files for a read; the settings file's path. */
QString prepareSettingsFile()
{
    BackgroundSaver::shared().waitUntilIdle();
    ensureAppLocalDataDir();
    migrateLegacyDataFiles();
    return settingsFilePath();
}

} // namespace

QList<StoredFileNote> AppSettings::load()
{
    const QString path = prepareSettingsFile();
    const secure_config::DataFileContent file =
        path.isEmpty() ? secure_config::DataFileContent() : secure_config::readDataFile(path);
    QList<StoredFileNote> notes;
    if (file.state == secure_config::DataFileState::Unreadable) {
        bool stillInPlace = true;
        notes.append(secure_config::setAsideAtLoad(path, stillInPlace));
        if (stillInPlace) {
            // It could not be moved: the program runs on the defaults and leaves it alone.
            *this = AppSettings();
            m_appId = SettingsKeys::newAppId();
            return notes;
        }
    }
    takeFileObject(file.object);
    return notes;
}

bool AppSettings::reload()
{
    const QString path = prepareSettingsFile();
    const secure_config::DataFileContent file =
        path.isEmpty() ? secure_config::DataFileContent() : secure_config::readDataFile(path);
    if (file.state == secure_config::DataFileState::Unreadable)
        return false;
    takeFileObject(file.object);
    return true;
}

void AppSettings::takeFileObject(const QJsonObject &root)
{
    if (root.isEmpty()) {
        // First run, or an empty file: start over with a new installation id.
        *this = AppSettings();
        m_appId = SettingsKeys::newAppId();
        save();
        return;
    }
    if (SettingsKeys::read(*this, root))
        save(); // keep the installation id that had to be made
}

bool AppSettings::save() const
{
    // A background write still queued must not land over this newer one.
    BackgroundSaver::shared().waitUntilIdle();
    const QString path = settingsFilePath();
    if (path.isEmpty() || !ensureAppLocalDataDir())
        return false;
    return secure_config::writeJson(path, SettingsKeys::write(*this));
}

void AppSettings::saveInBackground() const
{
    const QString path = settingsFilePath();
    if (path.isEmpty() || !ensureAppLocalDataDir())
        return;
    BackgroundSaver::shared().saveJson(path, SettingsKeys::write(*this));
}
