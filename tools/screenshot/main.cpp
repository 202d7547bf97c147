// Shows one registered scene (a widget with fixture data) in a theme and a language and writes
// it as a PNG, so what the window shows can be looked at. Run under a display (tools/screenshot
// starts a virtual one).
#include "app_settings.h"
#include "data_paths.h"
#include "scene_registry.h"
#include "startup/interface_translation.h"
#include "themes.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <cstdio>

int main(int argc, char **argv)
{
    // Applying a theme saves the settings: keep that away from the user's own data folder.
    QTemporaryDir dataHome;
    if (!dataHome.isValid()) {
        std::fprintf(stderr, "cannot make a temporary data folder\n");
        return 1;
    }
    qputenv("XDG_DATA_HOME", dataHome.filePath(QStringLiteral("data")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", dataHome.filePath(QStringLiteral("config")).toLocal8Bit());
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({"scene", "The scene to show.", "name"});
    parser.addOption({"list", "Lists the scenes."});
    parser.addOption({"theme", "Theme name (empty: the native look).", "theme", QString()});
    parser.addOption({"lang", "Language: en or ru.", "lang", "en"});
    parser.addOption({"out", "PNG file to write.", "file", "screenshot.png"});
    parser.process(app);

    if (parser.isSet("list")) {
        for (const QString &name : screenshot::sceneNames())
            std::printf("%s\n", qPrintable(name));
        return 0;
    }
    const screenshot::Scene *scene = screenshot::findScene(parser.value("scene"));
    if (!scene) {
        std::fprintf(stderr, "unknown scene \"%s\" (see --list)\n", qPrintable(parser.value("scene")));
        return 2;
    }

    const InterfaceTranslation translation(parser.value("lang"));
    ensureAppLocalDataDir();
    // The settings name the language shown, as the program's own do (the settings page shows it).
    AppSettings::instance().setLanguage(parser.value("lang"));
    applyTheme(parser.value("theme"));

    QWidget *widget = scene->make();
    if (!widget) {
        std::fprintf(stderr, "scene \"%s\" could not be made\n", qPrintable(scene->name));
        return 1;
    }
    widget->resize(scene->size);
    widget->show();
    const QString out = parser.value("out");
    int status = 0;
    // Let layouts, style sheets and the first paint settle before grabbing.
    QTimer::singleShot(scene->settleMs, [&] {
        if (!widget->grab().save(out, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(out));
            status = 1;
        } else {
            std::printf("%s\n", qPrintable(out));
        }
        app.exit(status); // exit, not quit: a dialog that refuses closing would cancel a quit
    });
    app.exec();
    delete widget;
    return status;
}
