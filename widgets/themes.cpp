// The program's look: the compiled-in style sheets and the stored theme name.
#include "themes.h"

#include "app_settings.h"

#include <QApplication>
#include <QDir>
#include <QFile>

namespace {

const char kThemeFolder[] = ":/themes";
const int kExtensionLength = 4; // ".qss"

// The sheet of a theme, or empty when the name is empty or no such theme is compiled in.
QString themeStyleSheet(const QString &name)
{
    if (name.isEmpty())
        return QString();
    QFile file(QString::fromLatin1(kThemeFolder) + QLatin1Char('/') + name + QStringLiteral(".qss"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    return QString::fromUtf8(file.readAll());
}

} // namespace

QStringList availableThemes()
{
    QDir folder(QString::fromLatin1(kThemeFolder));
    folder.setNameFilters({QStringLiteral("*.qss")});
    folder.setFilter(QDir::Files);
    folder.setSorting(QDir::Name | QDir::IgnoreCase);
    QStringList names;
    for (const QString &file : folder.entryList())
        names.append(file.chopped(kExtensionLength));
    names.sort();
    return names;
}

QString currentThemeName()
{
    return AppSettings::instance().theme();
}

void applyTheme(const QString &name)
{
    qApp->setStyleSheet(themeStyleSheet(name));
    AppSettings &settings = AppSettings::instance();
    settings.setTheme(name);
    settings.save();
}

void applyCurrentTheme()
{
    applyTheme(currentThemeName());
}
