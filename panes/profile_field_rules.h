// What the station's own profile card does with typed field values: the cleaning per key while
// typing, the check per key, the decision when the operator leaves a field, and the sharing
// policy's cycle.
#pragma once

#include "profile_field.h"

#include <QString>

/* The typed text cleaned by the rule of its field key. */
QString sanitizeProfileFieldValue(const QString &key, const QString &text);

/* Whether the text is acceptable for that key (keys without a check take any text). */
bool isProfileFieldValueValid(const QString &key, const QString &text);

/* What happens when the operator leaves a value edit. */
struct FinishedFieldEdit
{
    bool keep = false;       // the text stays as it is (a valid text is already the value)
    bool restore = false;    // the last valid value goes back into the edit and the field
    bool clear = false;      // the field is emptied
    bool warnLocatorRequired = false; // the locator may not be removed while signed in
};

/* The decision for the text left in a field, given its last valid value and whether the
 * station is signed in to the web service. */
FinishedFieldEdit finishProfileFieldEdit(const QString &key, const QString &text,
                                         const QString &lastValid, bool signedIn);

/* On request -> always -> never -> on request; any other value stays. */
FieldPolicy nextFieldPolicy(int policy);
