// A widget property the theme's style sheet selects on (a state dot's colour, a pressed mark).
#pragma once

class QVariant;
class QWidget;

/* Sets the widget's property and re-polishes it so the theme's rules for the new value apply,
   only when the value changes: a re-polish gives the widget a fresh palette, and every fresh
   palette fills Qt's pixmap cache anew when the widget is next painted. Returns whether the
   value changed. */
bool setStyleProperty(QWidget *widget, const char *name, const QVariant &value);
