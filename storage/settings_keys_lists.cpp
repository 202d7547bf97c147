// The lists and objects of the settings file: TCI switches, bands, correspondents, command
// templates and profile fields.
#include "settings_keys.h"

#include "app_settings.h"
#include "json_value_read.h"

#include <QJsonArray>

namespace {

// Key names in the root object, shared by the read functions and writeLists; a rename here changes
// both sides at once.
const QLatin1String kTciOptions("tci_options");
const QLatin1String kBandsEnabled("bands_enabled");
const QLatin1String kCorrespondents("correspondents");
const QLatin1String kCommands("commands");
const QLatin1String kFields("fields");

// Stores all six fields as strings under fixed names that userCommandFromJson reads back.
QJsonObject userCommandToJson(const UserCommand &c)
{
    QJsonObject o;
    o.insert(QLatin1String("name"), c.name);
    o.insert(QLatin1String("dst"), c.dst);
    o.insert(QLatin1String("type"), c.type);
    o.insert(QLatin1String("command"), c.command);
    o.insert(QLatin1String("text"), c.text);
    o.insert(QLatin1String("opts"), c.opts);
    return o;
}

UserCommand userCommandFromJson(const QJsonObject &o)
{
    UserCommand c;
    c.name = jsonToString(o.value(QLatin1String("name")), QString());
    c.dst = jsonToString(o.value(QLatin1String("dst")), QString());
    // The fallback is the struct's own default, "text", so an element without a usable type still
    // gets a type; the other fields fall back to empty.
    c.type = jsonToString(o.value(QLatin1String("type")), c.type);
    c.command = jsonToString(o.value(QLatin1String("command")), QString());
    c.text = jsonToString(o.value(QLatin1String("text")), QString());
    c.opts = jsonToString(o.value(QLatin1String("opts")), QString());
    return c;
}

QJsonObject profileFieldToJson(const ProfileField &f)
{
    QJsonObject o;
    o.insert(QLatin1String("key"), f.key);
    o.insert(QLatin1String("value"), f.value);
    o.insert(QLatin1String("toSender"), f.toSender);
    o.insert(QLatin1String("toCorr"), f.toCorr);
    o.insert(QLatin1String("autoQuery"), f.autoQuery);
    o.insert(QLatin1String("autoAnswer"), f.autoAnswer);
    o.insert(QLatin1String("reportR"), f.reportR);
    // Stored in its string form, which mergeProfileField turns back with fieldPolicyFromString,
    // passing the current policy's string as the fallback.
    o.insert(QLatin1String("policy"), fieldPolicyToString(f.policy));
    return o;
}

// Overlays a stored element on a built-in field; absent flags keep the field's own.
void mergeProfileField(ProfileField &f, const QJsonObject &o)
{
    // Unlike the flags, the value falls back to an empty string, not to the built-in field's
    // value.
    f.value = jsonToString(o.value(QLatin1String("value")), QString());
    f.toSender = jsonToBool(o.value(QLatin1String("toSender")), f.toSender);
    f.toCorr = jsonToBool(o.value(QLatin1String("toCorr")), f.toCorr);
    f.autoQuery = jsonToBool(o.value(QLatin1String("autoQuery")), f.autoQuery);
    f.autoAnswer = jsonToBool(o.value(QLatin1String("autoAnswer")), f.autoAnswer);
    f.reportR = jsonToBool(o.value(QLatin1String("reportR")), f.reportR);
    f.policy = fieldPolicyFromString(
        jsonToString(o.value(QLatin1String("policy")), fieldPolicyToString(f.policy)));
}

} // namespace

void SettingsKeys::readTciOptions(AppSettings &s, const QJsonObject &root)
{
    // A missing tci_options key gives an empty object, so every switch reads an empty string and
    // becomes off; stored keys outside tciOptionNames() are ignored.
    const QJsonObject options = root.value(kTciOptions).toObject();
    for (const QString &name : tciOptionNames())
        s.m_tciOptions.insert(name, tciOptionStateFromString(jsonToString(options.value(name), QString())));
}

void SettingsKeys::readBands(AppSettings &s, const QJsonObject &root)
{
    // Only an absent key keeps the bands; a present key, even an empty array, first turns every
    // band off. Example with 10 bands: [0, 3, 99] enables bands 0 and 3, and 99 fails the bounds
    // check.
    if (!root.contains(kBandsEnabled))
        return; // the bands stay as they were
    s.m_bandsEnabled.fill(false);
    const QJsonArray ids = root.value(kBandsEnabled).toArray();
    for (const QJsonValue &v : ids) {
        const int id = jsonToInt(v, 0);
        if (id >= 0 && id < s.m_bandsEnabled.size())
            s.m_bandsEnabled[id] = true;
    }
}

void SettingsKeys::readCorrespondents(AppSettings &s, const QJsonObject &root)
{
    // Cleared whether or not the key exists; empty callsigns are dropped before
    // indexCorrespondents runs on the final list.
    s.m_correspondents.clear();
    const QJsonArray list = root.value(kCorrespondents).toArray();
    for (const QJsonValue &v : list) {
        const QString callsign = jsonToString(v, QString());
        if (!callsign.isEmpty())
            s.m_correspondents.append(callsign);
    }
    s.indexCorrespondents();
}

void SettingsKeys::readCommands(AppSettings &s, const QJsonObject &root)
{
    s.m_commands.clear();
    // Records whether the key was present at all, so an empty stored array can be told apart from
    // a file that never had commands.
    s.m_commandsStored = root.contains(kCommands);
    const QJsonArray list = root.value(kCommands).toArray();
    for (const QJsonValue &v : list)
        s.m_commands.append(userCommandFromJson(v.toObject()));
}

// Loading never adds, removes or reorders fields: stored elements only update built-in ones.
void SettingsKeys::readProfileFields(AppSettings &s, const QJsonObject &root)
{
    // The fields start from the built-in set; elements whose key matches no field are ignored, and
    // a duplicate key merges again, so its later element wins for the entries it holds.
    s.resetFields();
    const QJsonArray list = root.value(kFields).toArray();
    for (const QJsonValue &v : list) {
        const QJsonObject o = v.toObject();
        const QString key = jsonToString(o.value(QLatin1String("key")), QString());
        for (ProfileField &f : s.m_fields) {
            if (f.key == key)
                mergeProfileField(f, o);
        }
    }
    for (ProfileField &f : s.m_fields) {
        // Applied after merging, so stored flags can never make a measured field go to the sender
        // or the correspondent.
        if (isMeasuredProfileField(f.key)) {
            f.toSender = false;
            f.toCorr = false;
        }
    }
    updateVersionField(s.m_fields);
}

// Writes every list key, empty ones included: on the next read bands_enabled [] turns all bands
// off and commands [] sets m_commandsStored.
void SettingsKeys::writeLists(const AppSettings &s, QJsonObject &root)
{
    QJsonObject options;
    for (const QString &name : tciOptionNames())
        options.insert(name, tciOptionStateToString(s.tciOption(name)));
    root.insert(kTciOptions, options);

    QJsonArray bands;
    // Bands are written as the indices of enabled entries, the form readBands reads back.
    for (int id = 0; id < s.m_bandsEnabled.size(); ++id) {
        if (s.m_bandsEnabled[id])
            bands.append(id);
    }
    root.insert(kBandsEnabled, bands);

    root.insert(kCorrespondents, QJsonArray::fromStringList(s.m_correspondents));

    QJsonArray commands;
    for (const UserCommand &c : s.m_commands)
        commands.append(userCommandToJson(c));
    root.insert(kCommands, commands);

    QJsonArray fields;
    for (const ProfileField &f : s.m_fields)
        fields.append(profileFieldToJson(f));
    root.insert(kFields, fields);
}
