// Cleaning what the operator types into a line edit while keeping the cursor where it was.
#pragma once

#include <QString>
#include <functional>

class QLineEdit;

/* A line edit's text with its cursor position. */
struct TypedText
{
    QString text;
    int cursor = 0;
};

/* The cleaned text, with the cursor behind the cleaned form of what stood before it, so a
 * dropped or reshaped character never moves the cursor past the operator's next character. */
TypedText cleanTyped(const QString &typed, int cursor,
                     const std::function<QString(const QString &)> &clean);

/* Replaces the edit's text by its cleaned form (when that differs) and puts the cursor back as
 * cleanTyped says; returns the cleaned text. */
QString cleanLineEdit(QLineEdit *edit, const QString &typed,
                      const std::function<QString(const QString &)> &clean);
