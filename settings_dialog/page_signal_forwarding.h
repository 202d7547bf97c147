// Pages raise the dialog's own signals: a page signal whose signature matches one of the
// dialog's is passed on by the dialog, so the main window connects to the dialog alone.
#pragma once

class QObject;
struct QMetaObject;

/* Connects every signal the page declares beyond the page base to the dialog's signal of the
 * same signature, where the dialog has one. Returns how many were connected. */
int forwardMatchingSignals(QObject *page, const QMetaObject &pageBase, QObject *dialog);
