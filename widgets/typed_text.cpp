// Cleaning typed text with the cursor kept, and the "danger" mark of invalid fields.
#include "typed_text.h"

#include <QLineEdit>

TypedText cleanTyped(const QString &typed, int cursor,
                     const std::function<QString(const QString &)> &clean)
{
    TypedText result;
    result.text = clean(typed);
    // The cursor goes behind the cleaned prefix: "ab-c" with the cursor at 3 and a clean that
    // drops "-" gives "ab", so the cursor lands at 2 in "abc".
    const int before = int(clean(typed.left(qBound(0, cursor, int(typed.size())))).size());
    result.cursor = qBound(0, before, int(result.text.size()));
    return result;
}

QString cleanLineEdit(QLineEdit *edit, const QString &typed,
                      const std::function<QString(const QString &)> &clean)
{
    const TypedText cleaned = cleanTyped(typed, edit->cursorPosition(), clean);
    // Only a changed text is written back, because setText moves the cursor to the end.
    if (cleaned.text != typed) {
        edit->setText(cleaned.text);
        edit->setCursorPosition(cleaned.cursor);
    }
    return cleaned.text;
}

