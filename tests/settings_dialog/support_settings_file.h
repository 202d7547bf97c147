// A settings file in a temporary data folder for the settings page tests, and the round trip
// of one page's controls through it.
#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class AppSettings;
class SettingsPage;
class DeviceProvider;

namespace settings_fixture {

/* Points the data folder at a temporary folder for the life of the object. */
class TempDataFolder
{
public:
    TempDataFolder();
    /* True when the folder exists and the settings file path lies inside it. */
    bool isValid() const;
    /* Deletes the settings file, so the next load starts from the defaults. */
    void removeSettingsFile() const;

private:
    QTemporaryDir m_root;
};

/* The keys of the settings file as it is on disk now. */
QJsonObject fileKeys();

/* Saves stored, loads a fresh object from the file into the page, stores the page into a
 * fresh object with the installation defaults, saves that and returns the file's keys. */
QJsonObject roundTripThroughFile(SettingsPage &page, const AppSettings &stored);

/* Keys whose value differs between two files (for the listed keys only). */
QStringList differingKeys(const QJsonObject &a, const QJsonObject &b, const QStringList &keys);

} // namespace settings_fixture
