// A file automation under test: temporary folders, steerable clocks, recording hooks and the
// status lines it emitted.
#pragma once

#include "app_settings.h"
#include "auto_io.h"

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace movra::test {

class AutomationRig
{
public:
    // Wall clock of the rig's start; request files are written well before it.
    static constexpr qint64 StartWallMs = 1710513005000; // 2024-03-15 14:30:05 UTC
    static constexpr qint64 OldFileMs = StartWallMs - 60000;

    AutomationRig();

    AppSettings settings;
    QTemporaryDir root;
    std::unique_ptr<AutoIo> io;
    qint64 wallMs = StartWallMs;
    qint64 steadyMs = 100000;

    QList<OutboxMessage> submitted;                         // every request the hook received
    OutboxSendResult submitResult = OutboxSendResult::Accepted;
    bool busy = false;
    QStringList lines;                                      // statusMessage texts

    QString inboxDir() const;
    QString outboxDir() const;
    QString outboxPath(const QString &name) const;

    // Writes a request file with the given modification time.
    QString writeRequest(const QString &name, const QByteArray &bytes, qint64 modifiedMs = OldFileMs);
    // The whole content of a file in the outbox; empty when it does not exist.
    QByteArray outboxFile(const QString &name) const;
    bool outboxHas(const QString &name) const;
    // Names in the outbox folder, sorted.
    QStringList outboxNames() const;
};

// Runs the call with the rights of an ordinary user when the tests run as root, so missing
// permissions hold for the code under test too; otherwise runs it as it is.
void asUnprivilegedUser(const std::function<void()> &call);

// Lets every user enter the folder and list it.
void openForOthers(const QString &dir);

// Indented JSON of an object, as ".bad" files hold it.
QByteArray indentedJson(const QJsonObject &object);

// Parses JSON text written in a test (must be an object).
QJsonObject jsonObject(const QByteArray &text);

} // namespace movra::test
