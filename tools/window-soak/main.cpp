// Soak run of two whole station windows on the simulated air link: they exchange messages
// through their compose bars at a steady rate of audio time, faster than real time, then only
// listen. Prints the resident memory after the start and at the end, the GUI-thread stalls while
// frames arrive, the messages sent and received, and the CPU time per hour of audio.
#include "app_settings.h"
#include "startup/heap_release.h"
#include "startup/interface_translation.h"
#include "startup/startup_rules.h"
#include "themes.h"
#include "window_soak_options.h"
#include "window_soak_report.h"
#include "window_soak_run.h"

#include <QApplication>
#include <QDir>
#include <QLocale>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <string>

namespace {

// Every per-user folder the program could read or write points below root: the windows' data,
// the program's own settings and the older locations it migrates from.
void keepFilesUnder(const QString& root)
{
    const QString config = root + QStringLiteral("/config");
    const QString program = root + QStringLiteral("/program");
    QDir().mkpath(config);
    QDir().mkpath(program);
    qputenv("XDG_CONFIG_HOME", config.toUtf8());
    qputenv("XDG_DATA_HOME", program.toUtf8());
    // Only loopback: the windows run without the web service.
    qunsetenv("MOVRA_SERVICE_URL");
}

// The theme and the interface language, as the program applies them at its start.
std::unique_ptr<InterfaceTranslation> dressAsTheProgram()
{
    applyCurrentTheme();
    return std::make_unique<InterfaceTranslation>(
        interfaceLanguage(AppSettings::instance().language(), QLocale::system().language()));
}

} // namespace

int main(int argc, char** argv)
{
    window_soak::Options options;
    std::string error;
    if (!window_soak::parseOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "%s\n%s", error.c_str(), window_soak::usageText());
        return 2;
    }
    if (options.help) {
        std::printf("%s", window_soak::usageText());
        return 0;
    }
    QTemporaryDir dataDir;
    if (!dataDir.isValid()) {
        std::fprintf(stderr, "cannot create a temporary folder\n");
        return 2;
    }
    keepFilesUnder(dataDir.path());
    choosePlatformPlugin();
    // The heap behaves as in the program, so the memory figures are the program's.
    returnLargeBlocksToSystem();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("movra-app"));
    QApplication::setOrganizationName(QStringLiteral("MOVRA"));
    const std::unique_ptr<InterfaceTranslation> translation = dressAsTheProgram();
    window_soak::Figures figures;
    {
        window_soak::WindowSoakRun run(options, dataDir.path());
        figures = run.run();
    }
    window_soak::printFigures(options, figures);
    if (options.expectDelivery
        && (figures.sent == 0 || figures.lost > 0 || figures.duplicated > 0 || figures.unsent > 0))
        return 1;
    return 0;
}
