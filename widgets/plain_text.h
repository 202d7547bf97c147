// Texts from outside the program (the air, a file, a peer, the service) shown as typed: never
// read as markup, so a stranger's tags cannot forge a line, hide text or load a local image.
#pragma once

#include <QString>

class QLabel;
class QWidget;

/* A new label that shows the text exactly as given (Qt::PlainText). */
QLabel *newPlainLabel(const QString &text, QWidget *parent);

/* A tooltip that shows the text as typed: the text itself when Qt shows it plain anyway, else
 * the text escaped into rich text that keeps its spaces and line breaks. Tooltips have no
 * plain-text switch, so this is the one way to put an outside text into one. */
QString plainToolTip(const QString &text);
