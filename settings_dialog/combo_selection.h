// The two rules for selecting a combo box item by the stored word its items carry as data.
#pragma once

#include <QString>

class QComboBox;

/* Index of the first item whose data equals text exactly; -1 when none. */
int comboIndexOfData(const QComboBox *box, const QString &text);
/* Selects the first item whose data equals text exactly; leaves the selection alone when none. */
void selectComboItemByData(QComboBox *box, const QString &text);
/* Empty text selects the first item; else the item with that data, appended (text = data) when
 * there is none. */
void selectOrAddComboItem(QComboBox *box, const QString &text);
/* Selects the item with that data, or the first item when none matches. */
void selectComboItemByDataOrFirst(QComboBox *box, const QString &text);
