// The "danger" mark of an input whose text cannot be used, drawn by the theme's style sheet.
#pragma once

class QWidget;

/* Sets the widget's "danger" property and re-polishes it, only when the mark changes. */
void setDangerMark(QWidget *widget, bool danger);
