// The operator's unsaved profile.
#include "profile_draft.h"

#include "app_settings.h"
#include "callsign_rules.h"

// Load replaces the whole draft, so any unsaved callsign or field edit is dropped.
void ProfileDraft::load(const AppSettings &settings)
{
    m_callsign = settings.callsign();
    // Clearing first drops the fields of an earlier load, so a settings list that got shorter
    // leaves no old positions behind.
    m_fields.clear();
    const QList<ProfileField> &fields = settings.profileFields();
    for (int i = 0; i < fields.size(); ++i)
        m_fields.insert(i, fields.at(i));
}

void ProfileDraft::offerCallsign(const QString &text)
{
    const QString normalized = normalizeCallsign(text);
    // An empty result is taken so the operator can erase the callsign. Any other text must be
    // valid, so a half-typed call leaves m_callsign at the last accepted value.
    if (normalized.isEmpty() || isValidCallsign(normalized))
        m_callsign = normalized;
}

ProfileField *ProfileDraft::field(int index)
{
    const auto found = m_fields.find(index);
    return found == m_fields.end() ? nullptr : &found.value();
}

ProfileField *ProfileDraft::fieldWithKey(const QString &key)
{
    for (ProfileField &f : m_fields) {
        if (f.key == key)
            return &f;
    }
    return nullptr;
}

bool ProfileDraft::commitCallsign(AppSettings &settings) const
{
    // An unchanged callsign writes nothing and returns false, which is how Save decides whether to
    // emit callsignChanged.
    if (m_callsign == settings.callsign())
        return false;
    settings.setCallsign(m_callsign);
    return true;
}

void ProfileDraft::commitFields(AppSettings &settings) const
{
    for (auto f = m_fields.cbegin(); f != m_fields.cend(); ++f)
        settings.setProfileField(f.key(), f.value());
}

bool isCallsignTextInDanger(const QString &text)
{
    const QString normalized = normalizeCallsign(text.trimmed());
    return normalized.isEmpty() || !isValidCallsign(normalized);
}
