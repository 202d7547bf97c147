/* Display time zone. Every time is built with an explicit QTimeZone (never local time), so
 * ISO texts made from these times always carry their offset. */
#include "display_time_zone.h"

#include "app_settings.h"

#include <QHash>
#include <QMutex>
#include <QRegularExpression>

#include <cstdlib>

namespace {

/* The greatest offset from UTC that a fixed zone may have. */
const int MAX_OFFSET_SECS = 14 * 3600;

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

/* The fixed zone of the text after "UTC": "+" or "-", two digits of hours, ":", two digits of
 * minutes below 60. Invalid for any other spelling (a second sign, one digit, other digits) and
 * for an offset beyond +-14 hours. */
QTimeZone fixedOffsetZone(const QString &rest)
{
    // Anchored at the true end: "$" would also match before a final newline.
    static const QRegularExpression shape(QRegularExpression::anchoredPattern(
        QStringLiteral("([+-])([0-9]{2}):([0-5][0-9])")));
    const QRegularExpressionMatch match = shape.match(rest);
    if (!match.hasMatch())
        return QTimeZone();
    const int sign = match.capturedView(1) == QLatin1String("-") ? -1 : 1;
    const int seconds =
        sign * (match.capturedView(2).toInt() * 3600 + match.capturedView(3).toInt() * 60);
    if (seconds < -MAX_OFFSET_SECS || seconds > MAX_OFFSET_SECS)
        return QTimeZone();
    return QTimeZone(seconds);
}

/* A zone id as the tz database spells them: ASCII letters, digits and "/_+-.", with no empty
 * or dot-only part (so it never names a path outside the database). */
bool hasZoneIdShape(const QString &id)
{
    static const QRegularExpression shape(QRegularExpression::anchoredPattern(
        QStringLiteral("[A-Za-z0-9_+-][A-Za-z0-9_+.-]*(/[A-Za-z0-9_+-][A-Za-z0-9_+.-]*)*")));
    return id.size() <= MAX_ZONE_ID_LENGTH && shape.match(id).hasMatch();
}

/* Whether the toolkit itself opens a zone of that id. Beyond its list of zones it opens the links
 * and "Etc/GMT+3" zones of the system's folder; an id without "/" outside the list could be read
 * as a POSIX rule instead ("EST+5", "Asia"), so only the list vouches for it. */
bool toolkitHasZone(const QString &id)
{
    const QByteArray latin = id.toLatin1();
    if (QTimeZone::isTimeZoneIdAvailable(latin))
        return true;
    return id.contains(QLatin1Char('/')) && QTimeZone(latin).isValid();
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
    const bool isKnown = toolkitHasZone(id);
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
        const QTimeZone zone = fixedOffsetZone(setting.mid(3));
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
