/* Lets log entries that carry the same station snapshot share one copy of it: a snapshot is a
 * small JSON tree of its own per entry otherwise, a kilobyte or more for each of thousands. */
#ifndef MOVRA_STORAGE_JSON_OBJECT_SHARER_H
#define MOVRA_STORAGE_JSON_OBJECT_SHARER_H

#include <QJsonObject>

namespace movra {

class JsonObjectSharer
{
public:
    /* The object kept from the last call when it equals object (so both share its data), else
     * object itself, which is kept for the next call. */
    QJsonObject share(const QJsonObject &object);

private:
    QJsonObject m_last;
};

} // namespace movra

#endif
