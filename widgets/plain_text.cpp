// Plain labels and escaped tooltips for texts from outside.
#include "plain_text.h"

#include <QLabel>
#include <QTextDocument>

QLabel *newPlainLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    return label;
}

QString plainToolTip(const QString &text)
{
    // A tooltip takes rich text exactly when Qt guesses markup; only then is escaping needed,
    // and an ordinary text keeps its usual look.
    if (!Qt::mightBeRichText(text))
        return text;
    return QStringLiteral("<p style=\"white-space:pre-wrap\">") + text.toHtmlEscaped()
        + QStringLiteral("</p>");
}
