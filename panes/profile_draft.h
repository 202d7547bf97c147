// The operator's unsaved profile: the callsign and every profile field as edited on the card,
// kept apart from the settings until "Save profile" copies them in.
#pragma once

#include "profile_field.h"

#include <QMap>
#include <QString>

class AppSettings;

class ProfileDraft
{
public:
    /* Starts from the settings' callsign and every field (keyed by its list position). */
    void load(const AppSettings &settings);

    /* The callsign Save will store. */
    QString callsign() const { return m_callsign; }
    /* Takes the typed callsign when its normalised form is empty or a valid callsign; an
     * invalid intermediate text leaves the last acceptable one. */
    void offerCallsign(const QString &text);

    /* The field at list position index, or nullptr. */
    ProfileField *field(int index);
    /* The first field with that key, or nullptr. */
    ProfileField *fieldWithKey(const QString &key);
    /* Every field by list position. */
    const QMap<int, ProfileField> &fields() const { return m_fields; }

    /* Stores the callsign in the settings (memory only) when it differs; true when it did. */
    bool commitCallsign(AppSettings &settings) const;
    /* Replaces every settings field by its draft (memory only). */
    void commitFields(AppSettings &settings) const;

private:
    QString m_callsign;
    QMap<int, ProfileField> m_fields;
};

/* The shown callsign needs a mark: its normalised trimmed form is empty or not a callsign. */
bool isCallsignTextInDanger(const QString &text);
