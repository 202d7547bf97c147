/* A record's JSON members as one table: each row names its key once and says how the member
 * is written and how it is read back, so the two directions cannot drift apart. */
#ifndef MOVRA_STORAGE_JSON_FIELD_TABLE_H
#define MOVRA_STORAGE_JSON_FIELD_TABLE_H

#include "base64_field.h"
#include "iso_time.h"
#include "json_value_read.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <cmath>
#include <cstddef>

/* One member of a record's JSON object. */
template <typename Record>
struct JsonField {
    /* The member's key, the only place it is named. */
    const char *key;
    /* Puts the member into the object under the key, or leaves it out. */
    void (*write)(const Record &record, QJsonObject &object, const QString &key);
    /* Takes the member back from the object's value under the key (undefined when missing);
     * null for members that are written only. */
    void (*read)(const QJsonValue &value, Record &record);
};

/* Writes every member of the table. */
template <typename Record, std::size_t N>
void writeJsonFields(const JsonField<Record> (&fields)[N], const Record &record, QJsonObject &object)
{
    for (const JsonField<Record> &field : fields)
        field.write(record, object, QLatin1String(field.key));
}

/* Reads every member of the table that is read at all. */
template <typename Record, std::size_t N>
void readJsonFields(const JsonField<Record> (&fields)[N], const QJsonObject &object, Record &record)
{
    for (const JsonField<Record> &field : fields) {
        if (field.read)
            field.read(object.value(QLatin1String(field.key)), record);
    }
}

namespace json_field_detail {

/* The record and value types of a pointer to a data member. */
template <typename Pointer>
struct MemberOf;
template <typename Record, typename Value>
struct MemberOf<Value Record::*> {
    using RecordType = Record;
    using ValueType = Value;
};
template <auto Member>
using RecordOf = typename MemberOf<decltype(Member)>::RecordType;

/* The record's own default of the member, the fallback of lenient reading. */
template <auto Member>
const auto &defaultOf()
{
    static const RecordOf<Member> defaults{};
    return defaults.*Member;
}

template <auto Member>
void writeValue(const RecordOf<Member> &record, QJsonObject &object, const QString &key)
{
    object.insert(key, record.*Member);
}

template <auto Member>
void writeTextIfSet(const RecordOf<Member> &record, QJsonObject &object, const QString &key)
{
    if (!(record.*Member).isEmpty())
        object.insert(key, record.*Member);
}

template <auto Member>
void readText(const QJsonValue &value, RecordOf<Member> &record)
{
    record.*Member = jsonToString(value, QString());
}

template <auto Member, int Fallback>
void readInt(const QJsonValue &value, RecordOf<Member> &record)
{
    record.*Member = jsonToInt(value, Fallback);
}

template <auto Member>
void readNumber(const QJsonValue &value, RecordOf<Member> &record)
{
    record.*Member = jsonToNumber(value, defaultOf<Member>());
}

/* True for a finite value within [low, high]. */
inline bool numberInRange(double value, double low, double high)
{
    return std::isfinite(value) && value >= low && value <= high;
}

template <auto Member, int Low, int High>
void writeNumberInRange(const RecordOf<Member> &record, QJsonObject &object, const QString &key)
{
    if (numberInRange(record.*Member, Low, High))
        object.insert(key, record.*Member);
}

template <auto Member, int Low, int High, int Unknown>
void readNumberInRange(const QJsonValue &value, RecordOf<Member> &record)
{
    const double number = jsonToNumber(value, Unknown);
    record.*Member = numberInRange(number, Low, High) ? number : Unknown;
}

template <auto Member>
void readFlag(const QJsonValue &value, RecordOf<Member> &record)
{
    record.*Member = jsonToBool(value, false);
}

template <auto Member>
void writeTime(const RecordOf<Member> &record, QJsonObject &object, const QString &key)
{
    object.insert(key, isoTimeText(record.*Member));
}

template <auto Member>
void readTime(const QJsonValue &value, RecordOf<Member> &record)
{
    record.*Member = isoTimeFromText(jsonToString(value, QString()));
}

template <auto Member>
void writeBase64(const RecordOf<Member> &record, QJsonObject &object, const QString &key)
{
    object.insert(key, movra::bytesToBase64Text(record.*Member));
}

template <auto Member>
void writeBase64IfSet(const RecordOf<Member> &record, QJsonObject &object, const QString &key)
{
    if (!(record.*Member).isEmpty())
        writeBase64<Member>(record, object, key);
}

template <auto Member>
void readBase64(const QJsonValue &value, RecordOf<Member> &record)
{
    record.*Member = movra::bytesFromBase64Value(value);
}

} // namespace json_field_detail

/* A text member, always written; missing or mistyped reads as empty. */
template <auto Member>
constexpr JsonField<json_field_detail::RecordOf<Member>> textField(const char *key)
{
    return {key, json_field_detail::writeValue<Member>, json_field_detail::readText<Member>};
}

/* A text member written only when not empty. */
template <auto Member>
constexpr JsonField<json_field_detail::RecordOf<Member>> optionalTextField(const char *key)
{
    return {key, json_field_detail::writeTextIfSet<Member>, json_field_detail::readText<Member>};
}

/* A signed 32-bit member; anything but a whole number in range reads as the fallback. */
template <auto Member, int Fallback = 0>
constexpr JsonField<json_field_detail::RecordOf<Member>> intField(const char *key)
{
    return {key, json_field_detail::writeValue<Member>, json_field_detail::readInt<Member, Fallback>};
}

/* A floating-point member; anything but a finite number reads as the record's default. */
template <auto Member>
constexpr JsonField<json_field_detail::RecordOf<Member>> numberField(const char *key)
{
    return {key, json_field_detail::writeValue<Member>, json_field_detail::readNumber<Member>};
}

/* A floating-point member that holds a measurement only within Low..High and Unknown (outside
 * the range) when there is none: written only when in range, so no marker value ever reaches a
 * file or a peer; missing, mistyped or out of range reads as Unknown. */
template <auto Member, int Low, int High, int Unknown>
constexpr JsonField<json_field_detail::RecordOf<Member>> optionalNumberField(const char *key)
{
    static_assert(Unknown < Low || Unknown > High, "the unknown marker must lie outside the range");
    return {key, json_field_detail::writeNumberInRange<Member, Low, High>,
            json_field_detail::readNumberInRange<Member, Low, High, Unknown>};
}

/* A flag; only JSON true and false count, anything else reads as false. */
template <auto Member>
constexpr JsonField<json_field_detail::RecordOf<Member>> flagField(const char *key)
{
    return {key, json_field_detail::writeValue<Member>, json_field_detail::readFlag<Member>};
}

/* A date-time as ISO 8601 text with its offset; empty for an unset time. */
template <auto Member>
constexpr JsonField<json_field_detail::RecordOf<Member>> timeField(const char *key)
{
    return {key, json_field_detail::writeTime<Member>, json_field_detail::readTime<Member>};
}

/* Bytes as standard Base64 text, always written. */
template <auto Member>
constexpr JsonField<json_field_detail::RecordOf<Member>> base64Field(const char *key)
{
    return {key, json_field_detail::writeBase64<Member>, json_field_detail::readBase64<Member>};
}

/* Bytes as standard Base64 text, written only when there are any. */
template <auto Member>
constexpr JsonField<json_field_detail::RecordOf<Member>> optionalBase64Field(const char *key)
{
    return {key, json_field_detail::writeBase64IfSet<Member>, json_field_detail::readBase64<Member>};
}

#endif
