// Cleaning, checks and leave decisions of the profile card's value edits.
#include "profile_field_rules.h"

#include "profile_rules.h"

namespace {

const QString kLocatorKey = QStringLiteral("QTHLOC");

bool isTwoDigitKey(const QString &key)
{
    return key == QLatin1String("AGE") || key == QLatin1String("CQZ")
        || key == QLatin1String("ITUZ");
}

// The region's dash comes in with its first digit: added after two bare letters, it would come
// back after every Backspace that removed it, and the field could never be erased by keys.
QString cleanRegion(const QString &text)
{
    QString region = normalizeRegion(text);
    if (region.endsWith(QLatin1Char('-')))
        region.chop(1);
    return region;
}

} // namespace

QString sanitizeProfileFieldValue(const QString &key, const QString &text)
{
    if (key == QLatin1String("RDA"))
        return cleanRegion(text);
    if (key == kLocatorKey)
        return normalizeLocator(text);
    if (key == QLatin1String("COORD"))
        return normalizeCoordinates(text);
    if (key == QLatin1String("ALT"))
        return normalizeAltitude(text);
    if (key == QLatin1String("PWR"))
        return normalizePower(text);
    if (isTwoDigitKey(key))
        return normalizeTwoDigits(text);
    return normalizeProfileText(text);
}

bool isProfileFieldValueValid(const QString &key, const QString &text)
{
    if (key == QLatin1String("RDA"))
        return isValidRegion(text);
    if (key == kLocatorKey)
        return isValidLocator(text);
    if (key == QLatin1String("COORD"))
        return isValidCoordinates(text);
    if (key == QLatin1String("ALT"))
        return isValidAltitude(text);
    if (key == QLatin1String("PWR"))
        return isValidPower(text);
    return true;
}

FinishedFieldEdit finishProfileFieldEdit(const QString &key, const QString &text,
                                         const QString &lastValid, bool signedIn)
{
    FinishedFieldEdit outcome;
    const bool emptied = text.trimmed().isEmpty();
    // The service needs the locator of a signed-in station: it may change, not vanish.
    const bool locatorRequired = key == kLocatorKey && signedIn;
    if (emptied && !locatorRequired) {
        outcome.clear = true;
        return outcome;
    }
    if (text == lastValid || isProfileFieldValueValid(key, text)) {
        outcome.keep = true;
        return outcome;
    }
    outcome.restore = true;
    outcome.warnLocatorRequired = emptied && locatorRequired;
    return outcome;
}

FieldPolicy nextFieldPolicy(int policy)
{
    switch (policy) {
    case FieldPolicyOnRequest:
        return FieldPolicyAlways;
    case FieldPolicyAlways:
        return FieldPolicyNever;
    case FieldPolicyNever:
        return FieldPolicyOnRequest;
    default:
        return FieldPolicy(policy);
    }
}
