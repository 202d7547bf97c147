// Hands out the last kept object for equal ones, so implicitly shared copies replace twins.
#include "json_object_sharer.h"

namespace movra {

QJsonObject JsonObjectSharer::share(const QJsonObject &object)
{
    if (object != m_last)
        m_last = object;
    return m_last;
}

} // namespace movra
