// Markup samples and the reading of rendered texts.
#include "markup_rows.h"

#include <QLabel>
#include <QTest>
#include <QTextDocument>

namespace widget_test {

QStringList markupSamples()
{
    return {QStringLiteral("<h1>X</h1>"), QStringLiteral("<font color=red>Y</font>"),
            QStringLiteral("<img src=\"/tmp/z.png\">"), QStringLiteral("<b>b</b>&amp;"),
            QStringLiteral("<i>a</i>  b\nc <u>d</u>")};
}

void addMarkupRows(const QStringList &places)
{
    QTest::addColumn<QString>("place");
    QTest::addColumn<QString>("typed");
    const QStringList samples = markupSamples();
    for (const QString &place : places) {
        for (const QString &typed : samples) {
            const QString name = QString(typed).replace(QLatin1Char('\n'), QLatin1String("\\n"));
            // Rows are named "place: sample", so with a place P the first row is "P: <h1>X</h1>".
            // Each place gets every sample, in the order markupSamples lists them.
            QTest::addRow("%s: %s", qPrintable(place), qPrintable(name)) << place << typed;
        }
    }
}

QString readAsShown(const QString &autoText)
{
    // Qt::mightBeRichText is the test Qt's AutoText uses to choose plain or rich display. Text it
    // rejects is what a person sees, double spaces and newlines included.
    if (!Qt::mightBeRichText(autoText))
        return autoText;
    QTextDocument document;
    document.setHtml(autoText);
    return document.toPlainText();
}

QString readOnLabel(const QLabel *label)
{
    switch (label->textFormat()) {
    case Qt::PlainText: return label->text();
    case Qt::AutoText: return readAsShown(label->text());
    // Any format other than PlainText and AutoText is read by rendering the text as HTML.
    default: {
        QTextDocument document;
        document.setHtml(label->text());
        return document.toPlainText();
    }
    }
}

Seen seenOnLabel(QLabel *label, const QString &expected)
{
    // With no label, read holds a marker rather than a label's text, and plain is false.
    if (!label)
        return {QStringLiteral("<no label>"), expected, false};
    // plain is true only for Qt::PlainText. An AutoText label that happens to show its text plain
    // still counts as not plain here.
    return {readOnLabel(label), expected, label->textFormat() == Qt::PlainText};
}

} // namespace widget_test
