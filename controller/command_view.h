// Protocol command lines rendered as readable words for the air log, the details and the
// exports ("R SNR=-7.5;SER=0.02" becomes "REPORT: -75, ERRORS: 2%"). Stateless; every word
// it adds is looked up in the translation context "CommandView".
#pragma once

#include "log_entry.h"

#include <QList>
#include <QPair>
#include <QString>

namespace movra::CommandView {

// The setting "command_view": 0 renders, 1 shows the text as it was sent.
enum View { Human = 0, Technical = 1 };

// The entry's text in the chosen view (its text, kind word and reply flag).
QString renderEntry(const LogEntry& entry, int view);

// A text of the given kind word and reply flag (1 query, 2 ack, 3 negative ack, -1 none).
QString render(const QString& text, const QString& kind, int dlg, int view);

// --- Building blocks (pure apart from the translation lookup) ---

// A command line: a command letter alone, or followed by a space.
bool isCommandText(const QString& text);
// Everything after the command letter, trimmed; empty for the bare letter.
QString commandArgs(const QString& text);
// The shown name of a field key; empty when the key has none.
QString fieldLabel(const QString& key);
// A field value as shown: SNR as its three-character code, SER as a percentage.
QString fieldValue(const QString& key, const QString& value);
// M, W, D, N as their words; any other value as it came.
QString preferenceWord(const QString& value);
// "KEY=value" parts split at separator, keys upper-cased, in order.
QList<QPair<QString, QString>> parseFields(const QString& text, QChar separator);
// "LABEL: name: value, ..." of ';'-separated fields; empty when args holds none.
QString renderFields(const QString& label, const QString& args, bool reportMode);
QString renderQuery(const QString& args);
QString renderModeChange(const QString& args);
QString renderWait(const QString& args);
QString renderEnd(const QString& args);
// An acknowledgement or rejection; full is the untrimmed text.
QString renderAck(const QString& text, int dlg, const QString& full);

} // namespace movra::CommandView
