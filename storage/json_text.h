/* Compact JSON text written straight into a byte buffer, value by value, in the very form
 * QJsonDocument::toJson(QJsonDocument::Compact) gives, so a large file is made without
 * building its whole document first. */
#ifndef MOVRA_STORAGE_JSON_TEXT_H
#define MOVRA_STORAGE_JSON_TEXT_H

#include <QByteArray>
#include <QJsonObject>
#include <QStringView>

namespace json_text {

/* A quoted string: UTF-8, with the escapes Qt's writer uses (a lone surrogate as \uXXXX). */
void appendString(QByteArray &out, QStringView text);
/* A whole number. */
void appendInteger(QByteArray &out, qint64 value);
/* A floating-point number in its shortest exact form; null when it is not finite. */
void appendNumber(QByteArray &out, double value);
/* true or false. */
void appendBool(QByteArray &out, bool value);
/* A whole object, through QJsonDocument (for small nested objects). */
void appendObject(QByteArray &out, const QJsonObject &object);

/* The members of one object, written in the order they are given: the caller gives them in
 * QJsonObject's order (keys sorted) to match its text. */
class ObjectWriter
{
public:
    /* Opens the object. */
    explicit ObjectWriter(QByteArray &out);
    /* Writes the key of the next member; its value follows through the functions above. */
    QByteArray &key(const char *name);
    /* Closes the object. */
    void close();

private:
    QByteArray &m_out;
    bool m_first = true;
};

} // namespace json_text

#endif
