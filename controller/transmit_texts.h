// The texts this station transmits for its requests (messages, queries, polls, reports,
// commands, acknowledgements), the choice of the most compact text format, and the report items
// built from the station profile. Pure functions: the controller adds the session bookkeeping.
#pragma once

#include "profile_field.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace movra {

// Text formats of the air protocol.
enum TxTextFormat : uint8_t {
    TxTextUtf8 = 0,
    TxTextCyrillic6 = 1,
    TxTextLatin6 = 2,
    TxTextMixed7 = 3,
};

// Frame classes and reply flags the requests are sent with.
enum : uint8_t {
    TxClassText = 0,
    TxClassCommand = 2,
    TxDlgNone = 0,
    TxDlgQuery = 1,
    TxDlgAck = 2,
    TxDlgNak = 3,
};

// ---- Text preparation ----

// A text ready for transmission and the format it goes out in.
struct PreparedTxText {
    QString text;
    uint8_t format = TxTextUtf8;
};

// Control characters (below 32, and 127) become blanks; then outer white space is removed and
// each inner run of white space becomes one blank.
QString sanitizeTxText(const QString& text);

// True when the text packed in the format and unpacked again gives back exactly its UTF-8 bytes.
bool textRoundTrips(const QString& text, uint8_t format);

// UTF-8: at most 512 bytes. Packed formats: the upper-cased text round-trips.
bool textFitsFormat(const QString& text, uint8_t format);

// The sanitised text in the first format that carries it upper-cased (Latin 6-bit, Cyrillic
// 6-bit, mixed 7-bit); otherwise the sanitised text, case kept, as UTF-8.
PreparedTxText prepareTxText(const QString& text);

// True when a text message is longer than its format allows: over 512 UTF-8 bytes for UTF-8,
// over 585 characters for mixed 7-bit, over 682 characters for the 6-bit formats.
bool txTextTooLong(const QString& text, uint8_t format);

// ---- Request texts ----

// Format of a command frame's text: Latin 6-bit when it carries the text unchanged, else the
// first other packed format that does, else UTF-8. The packed formats hold capitals only, so a
// text with small letters (the identity text of a version answer) would arrive as '?' marks.
uint8_t commandTextFormat(const QString& text);

// The field list with "SNR" put first when missing and "SER" at position 1 when missing
// (exact names; the order of present names is kept).
QStringList withSignalFields(const QStringList& fields);

// A query: "? " + fields (with SNR and SER) joined by blanks + " P=T" (connect) or " P=F".
QString queryRequestText(const QStringList& fields, bool connect);

// Longest answer window of a poll in seconds, and the most answers it asks for.
constexpr int kPollMaxWindowS = 3600;
constexpr int kPollMaxAnswers = 100;

// A poll of every station: "? <fields> W=<window> N=<count>", window bounded to 1..3600 s and
// count to 1..100.
QString pollRequestText(const QStringList& fields, int windowS, int count);

// The recipient of a poll.
QString pollRecipient();

// Report items joined by ";".
QString joinReportFields(const QStringList& items);

// A report: "?" when it answers a query, else "R"; then a blank and the joined items when
// there are any.
QString reportText(bool answering, const QStringList& items);

// The answer to a version request: "VER=" + the identity text.
QString versionAnswerText(const QString& identity);

// An extension command: "X " + the trimmed text.
QString extCommandText(const QString& text);

// A plain command: the text trimmed.
QString plainCommandText(const QString& text);

// The seconds of a wait command: the rest of its first blank-separated word that starts with
// "T=", read as a decimal (0 when it is not a number); false when no word starts with "T=".
bool waitCommandSeconds(const QString& command, int* seconds);

// The words of a query: trimmed, one leading '?' dropped, split at blanks.
QStringList queryWords(const QString& queryText);

// A pairing request: one of the query's words is exactly "P=T".
bool asksForPairing(const QString& queryText);

// The field names a query asks for: its words without '=' upper-cased, parameters skipped;
// "SNR" alone when no name remains.
QStringList splitCommandFields(const QString& queryText);

// ---- Report items from the profile ----

// The measured figures a report gives for "SNR" and "SER"; an SNR of -999 or less means none.
struct ReportFigures {
    double snrDb = -1000.0;
    double ser = 0.0;
};

// Lowest SNR figure that counts as measured.
constexpr double kNoSnrDb = -999.0;

// The correspondent's own figures when it has a measured SNR, else the station's last ones.
ReportFigures chooseReportFigures(const ReportFigures& last, const ReportFigures* peer);

// The value sent for a field: measured SNR (1 decimal) or SER (4 decimals) when there is a
// measured SNR, else the field's stored value.
QString reportFieldValue(const ProfileField& field, const QString& storedValue,
                         const ReportFigures& figures);

// Items of an unsolicited report: fields marked for the "R" report that are SNR, SER or always
// shared, with a non-empty value, in profile order.
QStringList profileReportFields(const QList<ProfileField>& fields, const ReportFigures& figures);

// Items of an answer: fields not never shared that are always shared or asked for (any case),
// limited to automatic answers when autoOnly, with a non-empty value, in profile order.
QStringList selectedReportFields(const QList<ProfileField>& fields, const QStringList& requested,
                                 bool autoOnly, const ReportFigures& figures);

// The profile keys an answer to the query text would carry; none for an empty query text.
QStringList requestedReportFields(const QList<ProfileField>& fields, const QString& queryText);

} // namespace movra
