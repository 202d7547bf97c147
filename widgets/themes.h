// The program's look: one application-wide style sheet chosen by name among the compiled-in
// themes (":/themes/<name>.qss"); the empty name means the platform's native look.
#pragma once

#include <QString>
#include <QStringList>

/* The names of the compiled-in themes, sorted. */
QStringList availableThemes();
/* The stored theme name (may be empty or name no compiled-in theme). */
QString currentThemeName();
/* Sets that theme's sheet on the application (native look when there is none) and stores and
 * saves the name, also when no such theme exists. */
void applyTheme(const QString &name);
/* Applies the stored theme; called once at start-up. */
void applyCurrentTheme();
