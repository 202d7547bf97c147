// Options text of text templates; kept with the template and read back only by its dialog.
#include "command_options.h"

#include <QRegularExpression>
#include <QStringList>

namespace movra {

namespace {

// Only these three stop values are kept; any other value, the empty one included, turns the stop
// option off.
bool isStopChoice(const QString &value)
{
    return value == QLatin1String("2") || value == QLatin1String("3")
           || value == QLatin1String("5");
}

// Turns the auto value into seconds in 0..kMaxAutoSeconds: "abc" and "-5" give 0, and "90000"
// gives 86400. A number too large for qlonglong fails to parse and also gives 0.
int boundedSeconds(const QString &value)
{
    bool ok = false;
    const qlonglong seconds = value.toLongLong(&ok);
    if (!ok || seconds < 0)
        return 0;
    return int(qMin<qlonglong>(seconds, kMaxAutoSeconds));
}

} // namespace

TemplateOptions parseTemplateOptions(const QString &text)
{
    static const QRegularExpression separators(QStringLiteral("[\\s,;]+"));
    TemplateOptions options;
    const QStringList parts = text.split(separators, Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        // Parts without '=' are skipped. The value is everything after the first '=', so
        // "auto=3=4" has the value "3=4", which fails to parse and gives 0.
        const qsizetype equals = part.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        // Only the key is lowercased. "TIME=1" sets time, but "gps=true" clears gps, since only
        // the exact value "1" counts.
        const QString key = part.left(equals).toLower();
        const QString value = part.mid(equals + 1);
        if (key == QLatin1String("time"))
            options.time = value == QLatin1String("1");
        else if (key == QLatin1String("gps"))
            options.gps = value == QLatin1String("1");
        else if (key == QLatin1String("auto"))
            options.autoSeconds = boundedSeconds(value);
        else if (key == QLatin1String("stop"))
            options.stop = isStopChoice(value) ? value : QString();
    }
    return options;
}

QString templateOptionsText(const TemplateOptions &options)
{
    QStringList parts;
    parts << QStringLiteral("time=%1").arg(options.time ? 1 : 0)
          << QStringLiteral("gps=%1").arg(options.gps ? 1 : 0);
    // Off values are left out, so "auto=0" is never written, and parsing the result gives
    // autoSeconds 0 again.
    if (options.autoSeconds > 0)
        parts << QStringLiteral("auto=%1").arg(options.autoSeconds);
    if (!options.stop.isEmpty())
        parts << QStringLiteral("stop=%1").arg(options.stop);
    return parts.join(QLatin1Char(' '));
}

} // namespace movra
