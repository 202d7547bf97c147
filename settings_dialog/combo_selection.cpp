// The two rules for selecting a combo box item by the stored word its items carry as data.
#include "combo_selection.h"

#include <QComboBox>

// A linear scan that compares each item's data as a string, case-sensitively. Items with no data
// never match, so a text-only item cannot be found this way.
int comboIndexOfData(const QComboBox *box, const QString &text)
{
    for (int i = 0; i < box->count(); ++i) {
        const QVariant data = box->itemData(i);
        if (data.isValid() && data.toString() == text)
            return i;
    }
    return -1;
}

void selectComboItemByData(QComboBox *box, const QString &text)
{
    const int index = comboIndexOfData(box, text);
    if (index >= 0)
        box->setCurrentIndex(index);
}

// Empty text goes to index 0 without searching. An added item carries the text as both label and
// data, so the next lookup finds it.
void selectOrAddComboItem(QComboBox *box, const QString &text)
{
    if (text.isEmpty()) {
        box->setCurrentIndex(0);
        return;
    }
    int index = comboIndexOfData(box, text);
    if (index < 0) {
        box->addItem(text, text);
        index = box->count() - 1;
    }
    box->setCurrentIndex(index);
}

void selectComboItemByDataOrFirst(QComboBox *box, const QString &text)
{
    const int index = comboIndexOfData(box, text);
    // When nothing matches, the first item is selected rather than keeping the old selection.
    box->setCurrentIndex(index >= 0 ? index : 0);
}
