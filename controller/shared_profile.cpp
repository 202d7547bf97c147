// The station profile as the web service sees it.
#include "shared_profile.h"

namespace movra {

QJsonObject sharedProfileObject(const QList<ProfileField>& fields)
{
    QJsonObject profile;
    for (const ProfileField& field : fields) {
        // A field is skipped when it is not marked for the own card, its policy is never, or it is
        // a measured one. A later field with a key already inserted overwrites the earlier value
        // in the object.
        if (!field.toSender || field.policy == FieldPolicyNever || isMeasuredProfileField(field.key))
            continue;
        profile.insert(field.key, field.value);
    }
    return profile;
}

QString shareableProfileValue(const QList<ProfileField>& fields, const QString& key)
{
    for (const ProfileField& field : fields) {
        if (field.key.compare(key, Qt::CaseInsensitive) != 0)
            continue;
        // The first field matching the name decides, so a "never" policy there yields empty even
        // if a later field of that name could be shared.
        return field.policy == FieldPolicyNever ? QString() : field.value.trimmed();
    }
    return QString();
}

} // namespace movra
