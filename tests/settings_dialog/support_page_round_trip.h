// One settings page's controls taken through the settings file and back: load from the file,
// store into a fresh object, save, and compare the keys that the page owns.
#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

class AppSettings;
class SettingsPage;

namespace page_round_trip {

/* Saves stored (into the data folder a SettingsFixture set), loads a fresh object from the file
 * into the page, stores the page into a fresh object with the installation defaults, saves that
 * and returns the file's keys. */
QJsonObject throughFile(SettingsPage &page, const AppSettings &stored);

/* The listed keys whose values differ between the two objects. */
QStringList differingKeys(const QJsonObject &a, const QJsonObject &b, const QStringList &keys);

} // namespace page_round_trip
