// Loading and saving the settings file: first run, migration of older files, whole-file writes.
#include "app_settings.h"
#include "background_saver.h"
#include "data_paths.h"
#include "secure_config.h"
#include "settings_keys.h"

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

} // namespace

void AppSettings::load()
{
    BackgroundSaver::shared().waitUntilIdle();
    ensureAppLocalDataDir();
    migrateLegacyDataFiles();

    const QString path = settingsFilePath();
    const QJsonObject root = path.isEmpty() ? QJsonObject() : secure_config::readJson(path);
    if (root.isEmpty()) {
        // First run, or nothing usable in the file: start over with a new installation id.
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
