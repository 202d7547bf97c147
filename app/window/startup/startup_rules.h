// Start-up decisions made before and just after the application object exists: the windowing
// platform, whether it can show a message to a person, and the interface language.
#pragma once

#include <QByteArray>
#include <QLocale>
#include <QString>

/* True when the X11 platform is to be chosen: no platform asked for (unset or empty) and a
 * display is named. */
bool shouldChooseX11Platform(const QByteArray &qpaPlatform, const QByteArray &display);

/* Sets QT_QPA_PLATFORM to "xcb" in the process environment when shouldChooseX11Platform says
 * so for the present environment. Call before the application object exists. */
void choosePlatformPlugin();

/* True when the windowing platform of this name shows windows to a person; false for the
 * platforms that draw into memory ("offscreen", "minimal"), where a message box would wait
 * for an answer that never comes. */
bool platformShowsWindows(const QString &platformName);

/* The interface language code ("ru" or "en") for the setting "language" and the system
 * locale's language: exactly "ru" or "en" is taken as it is, anything else follows the
 * system (Russian gives "ru", every other language "en"). */
QString interfaceLanguage(const QString &setting, QLocale::Language systemLanguage);
