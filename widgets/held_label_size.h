// A label held at its size, so that a new text of the same size lays out nothing around it.
#pragma once

class QLabel;

/* Fixes the label's size to its size hint, at least minWidth wide; call it after each new text.
   A label of fixed size does not ask its parents for a new layout when its text changes, and a
   status bar repaints every widget on it at each new layout (selectors and buttons included,
   whose painted parts then fill Qt's pixmap cache anew). The size changes, with one new layout,
   only when the hint outgrows it or the font changes it. */
void holdLabelSize(QLabel *label, int minWidth = 0);
