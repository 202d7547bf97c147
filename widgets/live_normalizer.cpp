// Live normalisation of typed text.
#include "live_normalizer.h"

#include "typed_text.h"

#include <QLineEdit>

void normalizeWhileTyping(QLineEdit *edit, std::function<QString(const QString &)> normalize)
{
    // textEdited fires only for the operator's edits, never for setText, so the text cleanLineEdit
    // writes back does not re-enter this slot.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit, normalize](const QString &text) {
        cleanLineEdit(edit, text, normalize);
    });
}
