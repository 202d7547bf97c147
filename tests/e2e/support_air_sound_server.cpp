// The two stations' air on a PulseAudio server of the test's own.
#include "support_air_sound_server.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace movra::test {

namespace {

// The air sinks first, the default output last: the default is set by name, not by order.
QStringList airModules()
{
    // The sinks run at 48000 Hz stereo, while the test's pacat streams are 12000 Hz mono, which
    // the server converts.
    const QString sink = QStringLiteral("module-null-sink sink_name=%1 rate=48000 channels=2");
    const QString remap = QStringLiteral("module-remap-source source_name=%1 master=%2.monitor");
    // The inputs cross over: inA is airB's monitor and inB is airA's, so each station hears what
    // the other plays. The speaker comes third among the sinks, after both air sinks.
    return {sink.arg(AirSoundServer::kAirA), sink.arg(AirSoundServer::kAirB),
            sink.arg(AirSoundServer::kSpeaker),
            remap.arg(AirSoundServer::kInputA, AirSoundServer::kAirB),
            remap.arg(AirSoundServer::kInputB, AirSoundServer::kAirA)};
}

// The lines of pactl's short listing, split at tabs.
QList<QStringList> shortRows(const QString& listing)
{
    QList<QStringList> rows;
    // SkipEmptyParts drops the empty piece after the listing's final newline.
    for (const QString& line : listing.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        rows << line.split(QLatin1Char('\t'));
    return rows;
}

} // namespace

AirSoundServer::AirSoundServer()
    : server_(QStringLiteral("movra-air"))
{
}

bool AirSoundServer::installed()
{
    return TestSoundServer::installed();
}

QString AirSoundServer::address() const
{
    return server_.address();
}

QString AirSoundServer::log() const
{
    return server_.log();
}

bool AirSoundServer::start(int timeoutMs)
{
    // The start counts as a success only once the running server reports kSpeaker as its default
    // sink.
    return server_.start(airModules(), timeoutMs, kSpeaker) && defaultSink() == kSpeaker;
}

void AirSoundServer::kill()
{
    server_.kill();
}

bool AirSoundServer::pactl(const QStringList& arguments, QString* output, int timeoutMs) const
{
    return server_.pactl(arguments, output, timeoutMs);
}

QStringList AirSoundServer::sinkNames() const
{
    QString listing;
    QStringList names;
    // When pactl fails, the result is an empty list, the same as a server with no sinks.
    if (!pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sinks")},
               &listing))
        return names;
    for (const QStringList& row : shortRows(listing)) {
        // In the short listing, column 0 is the index and column 1 is the name.
        if (row.size() > 1)
            names << row.at(1);
    }
    return names;
}

QString AirSoundServer::defaultSink() const
{
    QString name;
    // When pactl fails, the result is an empty string, which cannot equal a real sink name.
    return pactl({QStringLiteral("get-default-sink")}, &name) ? name : QString();
}

QString AirSoundServer::defaultSource() const
{
    QString name;
    return pactl({QStringLiteral("get-default-source")}, &name) ? name : QString();
}

bool AirSoundServer::sourcesRecordedBy(qint64 pid, QStringList* sources) const
{
    QString sourceListing;
    QString outputs;
    // The long listing, as JSON, is the one that tells each stream's process.
    if (!pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sources")},
               &sourceListing)
        || !pactl({QStringLiteral("--format=json"), QStringLiteral("list"),
                   QStringLiteral("source-outputs")},
                  &outputs))
        return false;
    const QJsonDocument streams = QJsonDocument::fromJson(outputs.toUtf8());
    // Output that does not parse as a JSON array counts as no answer.
    if (!streams.isArray())
        return false;
    QHash<qint64, QString> names;
    for (const QStringList& row : shortRows(sourceListing)) {
        // This maps each source index to its name for looking up each stream's "source" field.
        if (row.size() > 1)
            names.insert(row.at(0).toLongLong(), row.at(1));
    }
    // The caller's list is cleared only after both queries and the parse have succeeded, so a
    // failure leaves it untouched.
    sources->clear();
    // The process id property is compared as a string, so the pid is formatted the same way.
    const QString process = QString::number(pid);
    for (const QJsonValue& value : streams.array()) {
        const QJsonObject stream = value.toObject();
        const QJsonObject properties = stream.value(QStringLiteral("properties")).toObject();
        if (properties.value(QStringLiteral("application.process.id")).toString() != process)
            continue;
        // A stream with no known source, or with no "source" field at all, is still listed, as "#"
        // plus the index (for example "#-1"), so there is one entry per stream.
        const qint64 index = stream.value(QStringLiteral("source")).toInteger(-1);
        *sources << names.value(index, QStringLiteral("#%1").arg(index));
    }
    return true;
}

bool AirSoundServer::somebodyRecordsFrom(const QString& source) const
{
    QString sources;
    QString outputs;
    if (!pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sources")},
               &sources)
        || !pactl({QStringLiteral("list"), QStringLiteral("short"),
                   QStringLiteral("source-outputs")},
                  &outputs))
        return false;
    QString index;
    // The source's index is kept as text to compare directly with the outputs' second column. If
    // several rows share the name, the last one wins.
    for (const QStringList& row : shortRows(sources)) {
        if (row.size() > 1 && row.at(1) == source)
            index = row.at(0);
    }
    // An unknown source name means nobody records from it.
    if (index.isEmpty())
        return false;
    // A source output's second column is the index of the source it records.
    for (const QStringList& row : shortRows(outputs)) {
        if (row.size() > 1 && row.at(1) == index)
            return true;
    }
    return false;
}

QString AirSoundServer::describe() const
{
    QStringList parts;
    for (const char* what : {"sinks", "sources", "sink-inputs", "source-outputs", "clients"}) {
        QString listing;
        // Each listing is tried on its own, so a server that stops answering still yields a
        // section for every kind.
        const bool answered = pactl(
            {QStringLiteral("list"), QStringLiteral("short"), QLatin1String(what)}, &listing);
        // Each section is headed by its pactl command. An unanswered one is marked " (no answer)"
        // and shows whatever output there was.
        parts << QStringLiteral("pactl list short %1:%2\n%3")
                     .arg(QLatin1String(what),
                          answered ? QString() : QStringLiteral(" (no answer)"), listing);
    }
    // The default sink is empty here when the server did not answer.
    parts << QStringLiteral("default sink: ") + defaultSink();
    return parts.join(QLatin1Char('\n'));
}

} // namespace movra::test
