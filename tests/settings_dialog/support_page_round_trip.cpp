// One settings page's controls taken through the settings file and back.
#include "support_page_round_trip.h"

#include "app_settings.h"
#include "data_paths.h"
#include "secure_config.h"
#include "settings_page.h"

namespace page_round_trip {

// An empty object on either failed save makes the compared keys read as undefined, so a write
// failure shows up as differing keys instead of passing.
QJsonObject throughFile(SettingsPage &page, const AppSettings &stored)
{
    if (!stored.save())
        return {};
    AppSettings loaded;
    loaded.load();
    // The page sees only what came back from the file, not stored itself, so a key that save or
    // load drops shows up in the result.
    page.load(loaded);
    AppSettings written;
    page.store(written);
    if (!written.save())
        return {};
    return secure_config::readJson(settingsFilePath());
}

QStringList differingKeys(const QJsonObject &a, const QJsonObject &b, const QStringList &keys)
{
    QStringList differing;
    for (const QString &key : keys) {
        if (a.value(key) != b.value(key))
            differing.append(key);
    }
    return differing;
}

} // namespace page_round_trip
