// What of the station profile the web service may see: the fields marked for the own card,
// never the measured ones and never a field whose sharing policy is "never".
#pragma once

#include "profile_field.h"

#include <QJsonObject>
#include <QList>
#include <QString>

namespace movra {

// Key and value (as text) of every field marked for the own card, except "SNR", "SER" and the
// fields the operator never shares.
QJsonObject sharedProfileObject(const QList<ProfileField>& fields);

// The trimmed value of the profile field key (the first of that name, any case) when its policy lets it
// be shared; empty otherwise.
QString shareableProfileValue(const QList<ProfileField>& fields, const QString& key);

} // namespace movra
