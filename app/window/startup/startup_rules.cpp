// The platform and language decisions of start-up.
#include "startup_rules.h"

#include <QtGlobal>

bool shouldChooseX11Platform(const QByteArray &qpaPlatform, const QByteArray &display)
{
    // qgetenv returns an empty array both for an unset variable and for one set to nothing, so
    // both count as no platform asked for. Without a DISPLAY nothing is chosen.
    return qpaPlatform.isEmpty() && !display.isEmpty();
}

void choosePlatformPlugin()
{
    // Any QT_QPA_PLATFORM value the environment already holds is left alone. Only the unset or
    // empty case with a DISPLAY becomes "xcb".
    if (shouldChooseX11Platform(qgetenv("QT_QPA_PLATFORM"), qgetenv("DISPLAY")))
        qputenv("QT_QPA_PLATFORM", "xcb");
}

bool platformShowsWindows(const QString &platformName)
{
    // Any other name, including an empty one, counts as showing windows.
    return platformName != QLatin1String("offscreen") && platformName != QLatin1String("minimal");
}

QString interfaceLanguage(const QString &setting, QLocale::Language systemLanguage)
{
    if (setting == QLatin1String("ru") || setting == QLatin1String("en"))
        return setting;
    // Only exact lower-case codes are kept. For example, "RU" or "de" with a German system gives
    // "en".
    return systemLanguage == QLocale::Russian ? QStringLiteral("ru") : QStringLiteral("en");
}
