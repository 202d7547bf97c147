// Station profile fields: the built-in set, the policy words and the version field.
#include "profile_field.h"

#include "app_version.h"

#include <iterator>

// Any value other than Always or Never, including a number cast in from outside the enum, is
// written as "on_request".
QString fieldPolicyToString(FieldPolicy policy)
{
    switch (policy) {
    case FieldPolicyAlways:
        return QStringLiteral("always");
    case FieldPolicyNever:
        return QStringLiteral("never");
    default:
        return QStringLiteral("on_request");
    }
}

// The match is exact and case-sensitive: "ALWAYS", an empty string or any unknown word reads as
// on-request. The three words fieldPolicyToString writes therefore read back to the same policy.
FieldPolicy fieldPolicyFromString(const QString &text)
{
    if (text == QLatin1String("always"))
        return FieldPolicyAlways;
    if (text == QLatin1String("never"))
        return FieldPolicyNever;
    return FieldPolicyOnRequest;
}

namespace {

// One built-in row: a ProfileField without its value, so the table can be constant data. Only
// "VER" gets a value, from updateVersionField.
struct DefaultField
{
    const char *key;
    bool toSender;
    bool toCorr;
    bool autoQuery;
    bool autoAnswer;
    bool reportR;
    FieldPolicy policy;
};

// The row order is the order defaultProfileFields returns. Only "SNR" and "SER" are set for the
// "R" report and the automatic answer. "QTHLOC" is the one sent field that is also asked for in
// the automatic query.
const DefaultField kDefaultFields[] = {
    {"SNR", false, false, true, true, true, FieldPolicyOnRequest},
    {"SER", false, false, true, true, true, FieldPolicyOnRequest},
    {"NAME", true, true, false, false, false, FieldPolicyNever},
    {"RDA", true, true, false, false, false, FieldPolicyOnRequest},
    {"QTH", true, true, false, false, false, FieldPolicyAlways},
    {"QTHLOC", true, true, true, false, false, FieldPolicyOnRequest},
    {"COORD", false, false, false, false, false, FieldPolicyOnRequest},
    {"ALT", false, false, false, false, false, FieldPolicyOnRequest},
    {"PWR", true, true, false, false, false, FieldPolicyOnRequest},
    {"RIG", false, false, false, false, false, FieldPolicyOnRequest},
    {"ANT", false, false, false, false, false, FieldPolicyOnRequest},
    {"VER", true, true, false, false, false, FieldPolicyAlways},
    {"EMAIL", false, false, false, false, false, FieldPolicyOnRequest},
    {"WEB", false, false, false, false, false, FieldPolicyOnRequest},
    {"OP", false, false, false, false, false, FieldPolicyOnRequest},
    {"AGE", false, false, false, false, false, FieldPolicyOnRequest},
    {"ADDRESS", false, false, false, false, false, FieldPolicyOnRequest},
    {"CQZ", false, false, false, false, false, FieldPolicyOnRequest},
    {"ITUZ", false, false, false, false, false, FieldPolicyOnRequest},
};

} // namespace

QList<ProfileField> defaultProfileFields()
{
    QList<ProfileField> fields;
    fields.reserve(int(std::size(kDefaultFields)));
    for (const DefaultField &d : kDefaultFields) {
        ProfileField f;
        f.key = QLatin1String(d.key);
        f.toSender = d.toSender;
        f.toCorr = d.toCorr;
        f.autoQuery = d.autoQuery;
        f.autoAnswer = d.autoAnswer;
        f.reportR = d.reportR;
        f.policy = d.policy;
        fields.append(f);
    }
    // The rows copy no value, so "VER" would stay empty without this step.
    updateVersionField(fields);
    return fields;
}

// Stops at the first "VER". A list without one is left unchanged, and a later duplicate keeps its
// old value.
void updateVersionField(QList<ProfileField> &fields)
{
    for (ProfileField &f : fields) {
        if (f.key == QLatin1String("VER")) {
            f.value = appVersion();
            return;
        }
    }
}

// Case-sensitive, so "snr" does not count as measured.
bool isMeasuredProfileField(const QString &key)
{
    return key == QLatin1String("SNR") || key == QLatin1String("SER");
}
