// The messages export's file contents: text lines that stay one record per message however
// the text looks, or one JSON document.
#include "messages_export.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace messages_export {

QString quoteField(const QString &field)
{
    // A carriage return alone also forces quotes; for example a;b"c becomes "a;b""c", while a
    // field with none of these characters is returned as is.
    const bool needsQuotes = field.contains(QLatin1Char(';')) || field.contains(QLatin1Char('"'))
                             || field.contains(QLatin1Char('\n')) || field.contains(QLatin1Char('\r'));
    if (!needsQuotes)
        return field;
    QString inner = field;
    inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

QByteArray textForm(const QList<Row> &rows)
{
    QString out;
    for (const Row &row : rows) {
        // Fields are separated by ';' and each record ends with a line feed; no header line is
        // written, and an empty list gives an empty array.
        out += quoteField(row.from) + QLatin1Char(';') + quoteField(row.to) + QLatin1Char(';')
               + quoteField(row.type) + QLatin1Char(';') + quoteField(row.rendered) + QLatin1Char('\n');
    }
    return out.toUtf8();
}

QByteArray jsonForm(const QList<Row> &rows)
{
    QJsonArray messages;
    for (const Row &row : rows) {
        messages.append(QJsonObject{{QStringLiteral("from"), row.from},
                                    {QStringLiteral("to"), row.to},
                                    {QStringLiteral("text"), row.text},
                                    {QStringLiteral("type"), row.type}});
    }
    // Each row becomes one object under the single "messages" key; toJson yields UTF-8, and an
    // empty list still gives a document with an empty array.
    return QJsonDocument(QJsonObject{{QStringLiteral("messages"), messages}}).toJson(QJsonDocument::Indented);
}

bool wantsJson(const QString &path)
{
    // Any other name, including one without an extension, gets the text form.
    return path.endsWith(QStringLiteral(".json"), Qt::CaseInsensitive);
}

} // namespace messages_export
