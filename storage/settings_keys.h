/* The key table of the settings file: how each key turns into a member and back. */
#ifndef MOVRA_STORAGE_SETTINGS_KEYS_H
#define MOVRA_STORAGE_SETTINGS_KEYS_H

#include <QJsonObject>
#include <QString>

class AppSettings;
struct SettingsKeyTable;

class SettingsKeys
{
public:
    /* Applies every key of the object to the settings by its rule, including the migrations of
     * older key sets. Returns true when app_id was missing or invalid and a new one was made,
     * so the caller knows to save. */
    static bool read(AppSettings &settings, const QJsonObject &root);
    /* Every key in its written form; nothing else. */
    static QJsonObject write(const AppSettings &settings);
    /* A fresh random installation id: 36 lower-case hex characters with hyphens, no braces. */
    static QString newAppId();

private:
    /* The keys read and written by kind alone, shared by read() and write(). */
    static const SettingsKeyTable &simpleKeys();
    static void readSimpleKeys(AppSettings &s, const QJsonObject &root, const AppSettings &defaults);
    static void writeSimpleKeys(const AppSettings &s, QJsonObject &root);
    static void readWordKeys(AppSettings &s, const QJsonObject &root, const AppSettings &defaults);
    static void writeWordKeys(const AppSettings &s, QJsonObject &root);
    static void readMigratedKeys(AppSettings &s, const QJsonObject &root, const AppSettings &defaults);
    static bool readAppId(AppSettings &s, const QJsonObject &root);
    static void readTciOptions(AppSettings &s, const QJsonObject &root);
    static void readBands(AppSettings &s, const QJsonObject &root);
    static void readCorrespondents(AppSettings &s, const QJsonObject &root);
    static void readCommands(AppSettings &s, const QJsonObject &root);
    static void readProfileFields(AppSettings &s, const QJsonObject &root);
    static void writeLists(const AppSettings &s, QJsonObject &root);
};

/* The push-to-talk mode trimmed and lower-cased when it is "man", "vox", "cat" or "tci"; else "vox". */
QString normalizePttMode(const QString &text);

#endif
