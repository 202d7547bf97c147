// Cleans a line edit's text as the operator types (callsigns, locators, nicknames): each edit
// is replaced by its normalised form with the cursor kept behind the same characters (see
// cleanLineEdit). Programmatic changes are left as they are.
#pragma once

#include <QString>
#include <functional>

class QLineEdit;

/* Normalises every edit the operator makes in the field. */
void normalizeWhileTyping(QLineEdit *edit, std::function<QString(const QString &)> normalize);
