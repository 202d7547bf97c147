// The file automation test rig.
#include "support_automation.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTimeZone>

#include <unistd.h>

namespace movra::test {

AutomationRig::AutomationRig()
{
    // Settings are filled before AutoIo is built from them; tests change settings on the rig
    // afterwards and expect the change to be seen.
    settings.setPttMode(QStringLiteral("cat"));
    settings.setCatPowerMaxW(100);
    settings.setTciPowerMaxW(50);
    settings.setTimezone(QStringLiteral("UTC"));
    // Only the outbox is made up front; the inbox is left absent so tests can see when the code
    // under test creates it.
    QDir(root.path()).mkdir(QStringLiteral("outbox"));

    io = std::make_unique<AutoIo>(settings, nullptr);
    io->setFolders(inboxDir(), outboxDir());
    // Both clocks read the rig's fields on each call, so a test moves time by assigning wallMs or
    // steadyMs.
    io->setClock({[this] { return wallMs; }, [this] { return steadyMs; }});
    // Records each submitted message and answers with submitResult, which a test may change before
    // polling.
    io->setSubmitHook([this](const OutboxMessage &message) {
        submitted.append(message);
        return submitResult;
    });
    io->setBusyHook([this] { return busy; });
    // Status texts are appended to lines in the order they are emitted.
    QObject::connect(io.get(), &AutoIo::statusMessage,
                     [this](const QString &text) { lines.append(text); });
}

QString AutomationRig::inboxDir() const
{
    return root.filePath(QStringLiteral("inbox"));
}

QString AutomationRig::outboxDir() const
{
    return root.filePath(QStringLiteral("outbox"));
}

QString AutomationRig::outboxPath(const QString &name) const
{
    return QDir(outboxDir()).filePath(name);
}

QString AutomationRig::writeRequest(const QString &name, const QByteArray &bytes, qint64 modifiedMs)
{
    const QString path = outboxPath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    file.flush(); // so closing writes nothing that would move the time again
    // The time is set after the content is written, so a request can look older than the rig's
    // wall clock (OldFileMs by default).
    file.setFileTime(QDateTime::fromMSecsSinceEpoch(modifiedMs, QTimeZone::utc()),
                     QFileDevice::FileModificationTime);
    file.close();
    return path;
}

QByteArray AutomationRig::outboxFile(const QString &name) const
{
    QFile file(outboxPath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool AutomationRig::outboxHas(const QString &name) const
{
    return QFile::exists(outboxPath(name));
}

QStringList AutomationRig::outboxNames() const
{
    // Hidden and system entries are listed too, so stray dot or temporary files show up.
    return QDir(outboxDir()).entryList(QDir::Files | QDir::System | QDir::Hidden, QDir::Name);
}

void asUnprivilegedUser(const std::function<void()> &call)
{
    // Not root: permissions already apply, so the call runs as it is.
    if (::geteuid() != 0) {
        call();
        return;
    }
    const uid_t nobody = 65534;
    // The group is dropped before the user, because after seteuid to nobody the process may no
    // longer change its group; the return runs the other way, user first.
    if (::setegid(nobody) != 0 || ::seteuid(nobody) != 0)
        qFatal("cannot drop to an unprivileged user");
    call();
    if (::seteuid(0) != 0 || ::setegid(0) != 0)
        qFatal("cannot return to root");
}

void openForOthers(const QString &dir)
{
    // Adds read and enter rights for others to the existing ones, so the unprivileged user can
    // reach folders inside.
    QFile::setPermissions(dir, QFile::permissions(dir) | QFileDevice::ReadOther
                                   | QFileDevice::ExeOther);
}

QByteArray indentedJson(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

QJsonObject jsonObject(const QByteArray &text)
{
    const QJsonDocument document = QJsonDocument::fromJson(text);
    // Aborts the run on text that is not a JSON object, rather than comparing against an empty
    // object.
    if (!document.isObject())
        qFatal("test JSON is not an object: %s", text.constData());
    return document.object();
}

} // namespace movra::test
