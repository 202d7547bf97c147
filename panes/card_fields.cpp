// Which profile fields get a cell on the cards.
#include "card_fields.h"

QList<int> cardFieldIndexes(const QList<ProfileField> &fields, bool ProfileField::*flag)
{
    QList<int> indexes;
    for (int i = 0; i < fields.size(); ++i) {
        // Measured values belong to the link row, not to the station's data.
        if (fields.at(i).*flag && !isMeasuredProfileField(fields.at(i).key))
            indexes.append(i);
    }
    return indexes;
}
