// Folding the dialog's edits into settings that others may have changed since the dialog loaded.
#include "settings_merge.h"

#include <QJsonArray>

namespace {

QJsonObject mergeObjects(const QJsonObject &live, const QJsonObject &loaded, const QJsonObject &edited)
{
    QJsonObject result = live;
    for (auto it = edited.begin(); it != edited.end(); ++it)
        result.insert(it.key(), mergeEditedValue(live.value(it.key()), loaded.value(it.key()), it.value()));
    // A key the edit dropped is dropped only when nobody changed it meanwhile.
    for (auto it = loaded.begin(); it != loaded.end(); ++it) {
        if (!edited.contains(it.key()) && live.value(it.key()) == it.value())
            result.remove(it.key());
    }
    return result;
}

QJsonArray mergeArrays(const QJsonArray &live, const QJsonArray &loaded, const QJsonArray &edited)
{
    QJsonArray result;
    for (qsizetype i = 0; i < edited.size(); ++i)
        result.append(mergeEditedValue(live.at(i), loaded.at(i), edited.at(i)));
    return result;
}

} // namespace

QJsonValue mergeEditedValue(const QJsonValue &live, const QJsonValue &loaded, const QJsonValue &edited)
{
    if (edited == loaded)
        return live;
    if (live.isObject() && loaded.isObject() && edited.isObject())
        return mergeObjects(live.toObject(), loaded.toObject(), edited.toObject());
    if (live.isArray() && loaded.isArray() && edited.isArray()) {
        const QJsonArray l = live.toArray(), o = loaded.toArray(), e = edited.toArray();
        // Entries line up only when no list changed its length; otherwise the edit wins whole.
        if (l.size() == o.size() && o.size() == e.size())
            return mergeArrays(l, o, e);
    }
    return edited;
}

QJsonObject mergeEditedSettings(const QJsonObject &live, const QJsonObject &loaded,
                                const QJsonObject &edited)
{
    return mergeObjects(live, loaded, edited);
}
