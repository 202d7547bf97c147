// The settings object: construction with defaults and the operations that do not touch the file.
#include "app_settings.h"

namespace {

// Band flags are indexed by band id; entry 0 stands for no band.
const int kInitialBandFlagCount = 30;
// Ids beyond this are ignored so that a bad id cannot grow the flag list without bound.
const int kMaxBandId = 255;
const int kDefaultBands[] = {3, 4, 6, 8, 12, 15}; // 160m, 80m, 40m, 20m, 10m, 2m

} // namespace

AppSettings::AppSettings()
{
    resetFields();
    m_bandsEnabled = QList<bool>(kInitialBandFlagCount, false);
    for (int id : kDefaultBands)
        m_bandsEnabled[id] = true;
    for (const QString &name : tciOptionNames())
        m_tciOptions.insert(name, TciOptionOff);
}

AppSettings &AppSettings::instance()
{
    static AppSettings settings;
    return settings;
}

bool AppSettings::hasCorrespondent(const QString &callsign) const
{
    // The list may hold tens of thousands of callsigns and every frame heard asks.
    return m_correspondentKeys.contains(callsign.toCaseFolded());
}

void AppSettings::indexCorrespondents(const QStringList &previous)
{
    // The usual change appends to the list (a station heard): only the new tail is indexed.
    bool appended = previous.size() <= m_correspondents.size();
    for (qsizetype i = 0; appended && i < previous.size(); ++i)
        appended = previous.at(i) == m_correspondents.at(i);
    if (!appended || previous.isEmpty())
        m_correspondentKeys.clear();
    m_correspondentKeys.reserve(m_correspondents.size());
    for (qsizetype i = appended ? previous.size() : 0; i < m_correspondents.size(); ++i)
        ++m_correspondentKeys[m_correspondents.at(i).toCaseFolded()];
}

QString AppSettings::profileFieldValue(const QString &key) const
{
    for (const ProfileField &f : m_fields) {
        if (f.key == key)
            return f.value;
    }
    return QString();
}

void AppSettings::setProfileFieldValue(const QString &key, const QString &value)
{
    for (ProfileField &f : m_fields) {
        if (f.key == key) {
            f.value = value;
            return;
        }
    }
}

void AppSettings::setProfileField(int index, const ProfileField &field)
{
    if (index >= 0 && index < m_fields.size())
        m_fields[index] = field;
}

QStringList AppSettings::autoQueryFieldKeys() const
{
    QStringList keys;
    for (const ProfileField &f : m_fields) {
        if (f.autoQuery && f.policy != FieldPolicyNever)
            keys.append(f.key);
    }
    return keys;
}

void AppSettings::resetFields()
{
    // Starting from an empty list keeps a second call from doubling the fields.
    m_fields = defaultProfileFields();
}

bool AppSettings::isBandEnabled(int bandId) const
{
    if (bandId < 0 || bandId >= m_bandsEnabled.size())
        return false;
    return m_bandsEnabled[bandId];
}

void AppSettings::setBandEnabled(int bandId, bool enabled)
{
    if (bandId < 0 || bandId > kMaxBandId)
        return;
    if (bandId >= m_bandsEnabled.size())
        m_bandsEnabled.resize(bandId + 1, false);
    m_bandsEnabled[bandId] = enabled;
}
