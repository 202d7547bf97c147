// The markup a stranger may send, as rows of a Qt Test table, and what a person reads of a
// label or a tooltip: for the tests that outside texts are shown as typed.
#pragma once

#include <QString>
#include <QStringList>

class QLabel;

namespace widget_test {

/* Samples of markup a stranger may send: a heading, a coloured font, a local image, bold text
 * beside an entity, tags over two lines with a double space. */
QStringList markupSamples();

/* Adds the columns "place" and "typed" and one row per place and sample of markup. */
void addMarkupRows(const QStringList &places);

/* What a person reads of a text of automatic format (a tooltip, a message box): the text
 * itself when Qt shows it plain, else the text its markup renders to. */
QString readAsShown(const QString &autoText);

/* What a person reads on the label, by its text format. */
QString readOnLabel(const QLabel *label);

/* What a person reads at a place, what the sender typed there, and whether the label showing
 * it is plain (tooltips are read through their rendering, so they count as plain). */
struct Seen
{
    QString read;
    QString expected;
    bool plain = false;
};

/* What a person reads on the label (or "<no label>" when there is none), against expected. */
Seen seenOnLabel(QLabel *label, const QString &expected);

} // namespace widget_test
