// A settings file in a temporary data folder, and a page's round trip through it.
#include "support_settings_file.h"

#include "app_settings.h"
#include "data_paths.h"
#include "secure_config.h"
#include "settings_page.h"

#include <QCoreApplication>
#include <QFile>

namespace settings_fixture {

// m_root's folder already exists when this body runs, and both XDG variables point inside it, so
// settings paths resolved after construction fall under the temporary folder.
TempDataFolder::TempDataFolder()
{
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_root.filePath(QStringLiteral("data"))));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_root.filePath(QStringLiteral("config"))));
    QCoreApplication::setOrganizationName(QStringLiteral("MOVRA"));
    QCoreApplication::setApplicationName(QStringLiteral("movra-app"));
}

bool TempDataFolder::isValid() const
{
    // The prefix check catches a settings path that still resolves outside the temporary folder; a
    // QTemporaryDir that failed to create its folder also fails here.
    return m_root.isValid() && settingsFilePath().startsWith(m_root.path());
}

void TempDataFolder::removeSettingsFile() const
{
    // A failed removal, such as when there is no file, is ignored.
    QFile::remove(settingsFilePath());
}

QJsonObject fileKeys()
{
    return secure_config::readJson(settingsFilePath());
}

// Same steps as page_round_trip::throughFile: stored is saved first so the fresh load reads it
// back, and either failed save returns an empty object.
QJsonObject roundTripThroughFile(SettingsPage &page, const AppSettings &stored)
{
    if (!stored.save())
        return {};
    AppSettings loaded;
    loaded.load();
    page.load(loaded);
    AppSettings written;
    page.store(written);
    if (!written.save())
        return {};
    return fileKeys();
}

// Uses QJsonValue equality, so a key missing from both objects counts as equal; the result keeps
// the order of keys.
QStringList differingKeys(const QJsonObject &a, const QJsonObject &b, const QStringList &keys)
{
    QStringList differing;
    for (const QString &key : keys) {
        if (a.value(key) != b.value(key))
            differing.append(key);
    }
    return differing;
}

} // namespace settings_fixture
