// The second copy's notice: its text, its language and where it is shown.
#include "folder_in_use_notice.h"

#include "app_settings.h"
#include "data_paths.h"
#include "secure_config.h"
#include "settings_keys.h"
#include "ui_prompts.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

FolderInUseNotice folderInUseNotice(const QString &folder)
{
    FolderInUseNotice notice;
    // The "FolderInUse" context: the texts come out in the language whose catalogue is installed
    // when this is called.
    notice.title = QCoreApplication::translate("FolderInUse", "Already running");
    // Native separators make the path read as the platform writes it, with backslashes on Windows.
    notice.text = QCoreApplication::translate(
                      "FolderInUse",
                      "Another copy of the program is already running on the data folder %1. "
                      "Only one copy may use a data folder; this one does not start.")
                      .arg(QDir::toNativeSeparators(folder));
    return notice;
}

QString languageSettingOnDisk()
{
    const QString path = settingsFilePath();
    // No settings file path gives an empty language, the same as an unset one.
    if (path.isEmpty())
        return QString();
    AppSettings stored;
    // The JSON read through secure_config fills a fresh AppSettings; nothing is written back.
    SettingsKeys::read(stored, secure_config::readJson(path));
    return stored.language();
}

void reportFolderInUse(const QString &folder, bool showBox)
{
    const FolderInUseNotice notice = folderInUseNotice(folder);
    // Written as UTF-8 and flushed before the box blocks, so the line reaches the standard error
    // even without a display.
    std::fprintf(stderr, "%s\n", notice.text.toUtf8().constData());
    std::fflush(stderr);
    if (showBox)
        ui_prompts::critical(nullptr, notice.title, notice.text);
}
