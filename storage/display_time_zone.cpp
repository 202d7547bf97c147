/* Display time zone. Every time is built with an explicit QTimeZone (never local time), so
 * ISO texts made from these times always carry their offset. */
#include "display_time_zone.h"

#include "app_settings.h"

#include <QFile>
#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <QStringList>

#include <cstdlib>

namespace {

/* The greatest offset from UTC that a fixed zone may have. */
const qint64 MAX_OFFSET_SECS = 14 * 3600;

/* The longest zone id taken; the tz database's longest is about 30 characters. */
const int MAX_ZONE_ID_LENGTH = 64;

/* Ids whose answer is kept; beyond that they are looked up each time. */
const int MAX_REMEMBERED_IDS = 64;

/* The system zone; should the platform not name one, the present local offset as a fixed zone. */
QTimeZone systemZone()
{
    const QTimeZone zone = QTimeZone::systemTimeZone();
    if (zone.isValid())
        return zone;
    return QTimeZone(QDateTime::currentDateTime().offsetFromUtc());
}

/* The fixed zone of the text after "UTC": a sign (a missing or other first character counts as
 * "+" and is dropped all the same), then hours ":" minutes, a part that is no number reading as
 * 0. Invalid for any other shape and for an offset beyond +-14 hours. */
QTimeZone fixedOffsetZone(QStringView rest)
{
    if (rest.isEmpty())
        return QTimeZone();
    const qint64 sign = rest.front() == QLatin1Char('-') ? -1 : 1;
    const QList<QStringView> parts = rest.mid(1).split(QLatin1Char(':'));
    if (parts.size() != 2)
        return QTimeZone();
    const qint64 seconds =
        sign * (qint64(parts.at(0).toInt()) * 3600 + qint64(parts.at(1).toInt()) * 60);
    if (seconds < -MAX_OFFSET_SECS || seconds > MAX_OFFSET_SECS)
        return QTimeZone();
    return QTimeZone(int(seconds));
}

/* A zone id as the tz database spells them: ASCII letters, digits and "/_+-.", with no empty
 * or dot-only part (so it never names a path outside the database). */
bool hasZoneIdShape(const QString &id)
{
    static const QRegularExpression shape(
        QStringLiteral("^[A-Za-z0-9_+-][A-Za-z0-9_+.-]*(/[A-Za-z0-9_+-][A-Za-z0-9_+.-]*)*$"));
    return id.size() <= MAX_ZONE_ID_LENGTH && shape.match(id).hasMatch();
}

/* Whether the system's zone database has a file for the id; the ids beyond the toolkit's list
 * of zones, such as "Etc/GMT+3", are found only this way. */
bool hasZoneInfoFile(const QString &id)
{
    QStringList folders;
    const QString tzdir = qEnvironmentVariable("TZDIR");
    if (!tzdir.isEmpty())
        folders << tzdir;
    folders << QStringLiteral("/usr/share/zoneinfo") << QStringLiteral("/usr/lib/zoneinfo")
            << QStringLiteral("/usr/share/lib/zoneinfo");
    for (const QString &folder : folders) {
        QFile file(folder + QLatin1Char('/') + id);
        if (file.open(QIODevice::ReadOnly) && file.read(4) == QByteArrayLiteral("TZif"))
            return true;
    }
    return false;
}

/* Whether the id names a zone the system knows; the answer for each id is kept, so the zone
 * database is read once per id. */
bool isSystemZoneId(const QString &id)
{
    if (!hasZoneIdShape(id))
        return false;
    static QMutex mutex;
    static QHash<QString, bool> known;
    const QMutexLocker lock(&mutex);
    const auto found = known.constFind(id);
    if (found != known.constEnd())
        return found.value();
    const bool isKnown = QTimeZone::isTimeZoneIdAvailable(id.toLatin1()) || hasZoneInfoFile(id);
    if (known.size() < MAX_REMEMBERED_IDS)
        known.insert(id, isKnown);
    return isKnown;
}

QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

QTimeZone timeZoneForSetting(const QString &setting)
{
    if (setting.isEmpty() || setting == QLatin1String("auto"))
        return systemZone();
    if (setting == QLatin1String("UTC"))
        return QTimeZone(0);
    if (setting.startsWith(QLatin1String("UTC"))) {
        const QTimeZone zone = fixedOffsetZone(QStringView(setting).mid(3));
        return zone.isValid() ? zone : systemZone();
    }
    // Anything else ("auto", "utc+03:00", garbage) must never reach the zone lookup, which would
    // read it as a POSIX rule with the sign inverted: only zone ids the system holds do.
    if (isSystemZoneId(setting))
        return QTimeZone(setting.toLatin1());
    return systemZone();
}

QTimeZone displayTimeZone()
{
    return timeZoneForSetting(AppSettings::instance().timezone());
}

QDateTime nowInDisplayZone()
{
    return QDateTime::currentDateTimeUtc().toTimeZone(displayTimeZone());
}

QDateTime fromEpochSecsInDisplayZone(qint64 secs)
{
    return QDateTime::fromSecsSinceEpoch(secs, displayTimeZone());
}

QString utcOffsetLabel()
{
    const int minutes = nowInDisplayZone().offsetFromUtc() / 60;
    const int magnitude = std::abs(minutes);
    QString label = QLatin1String(minutes < 0 ? "-" : "+") + twoDigits(magnitude / 60);
    if (magnitude % 60 != 0)
        label += QLatin1Char(':') + twoDigits(magnitude % 60);
    return label;
}

QString formatWithZone(qint64 secs)
{
    if (secs <= 0)
        return QString();
    // A stored time beyond what a date can hold would otherwise show as a bare offset.
    const QDateTime time = fromEpochSecsInDisplayZone(secs);
    if (!time.isValid())
        return QString();
    return time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral(" (UTC")
        + utcOffsetLabel() + QLatin1Char(')');
}
