// The two forms of the messages export, built whole in memory before the one write.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace messages_export {

/* One exported message: the raw text goes to JSON, the rendered one to the text lines. */
struct Row
{
    QString from;
    QString to;
    QString type;
    QString text;
    QString rendered;
};

/* A field of a text line: quoted (inner quotes doubled) when it holds ";", a quote or a line
 * break, so the record stays one record; otherwise unchanged. */
QString quoteField(const QString &field);

/* "from;to;type;rendered\n" per row, UTF-8. */
QByteArray textForm(const QList<Row> &rows);

/* {"messages": [{"from", "text", "to", "type"}, ...]} indented, UTF-8. */
QByteArray jsonForm(const QList<Row> &rows);

/* True when the chosen file name asks for JSON (ends in ".json", any case). */
bool wantsJson(const QString &path);

} // namespace messages_export
