// Live normalisation of typed text.
#include "live_normalizer.h"

#include <QLineEdit>
#include <algorithm>

void normalizeWhileTyping(QLineEdit *edit, std::function<QString(const QString &)> normalize)
{
    // textEdited is emitted only for the operator's own edits, not for setText, so rewriting the
    // text below does not run this handler again.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit, normalize](const QString &text) {
        const int position = edit->cursorPosition();
        const QString cleaned = normalize(text);
        if (cleaned != text)
            edit->setText(cleaned);
        // The cursor keeps its offset and is cut back to the new length when normalising shortened
        // the text.
        edit->setCursorPosition(std::min(position, int(cleaned.size())));
    });
}
