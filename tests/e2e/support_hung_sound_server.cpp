// Starting, stopping and letting go on the hung sound server.
#include "support_hung_sound_server.h"

#include <QFile>

#include <csignal>

namespace movra::test {

HungSoundServer::HungSoundServer()
    : server_(QStringLiteral("movra-hung-sound"))
{
}

HungSoundServer::~HungSoundServer()
{
    // A stopped server takes its SIGTERM (when server_ goes) only once it goes on.
    goOn();
}

QString HungSoundServer::address() const
{
    return server_.address();
}

bool HungSoundServer::holdsAClient() const
{
    // The system's table of Unix sockets lists, beside the server's listening socket, the
    // server's end of every connection not yet accepted, under the same path. A line:
    // "Num: RefCount Protocol Flags Type St Inode Path"; a listening socket has the flag
    // 0x10000.
    QFile table(QStringLiteral("/proc/net/unix"));
    if (!table.open(QIODevice::ReadOnly))
        return false;
    const QByteArray path = QFile::encodeName(server_.socketPath());
    for (const QByteArray& line : table.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() != 8 || fields.at(7) != path)
            continue;
        bool ok = false;
        const uint flags = fields.at(3).toUInt(&ok, 16);
        if (ok && (flags & 0x10000u) == 0)
            return true;
    }
    return false;
}

bool HungSoundServer::startHung(int timeoutMs)
{
    if (!server_.start({QStringLiteral("module-null-sink sink_name=movra_hung_out rate=48000 channels=2")},
                       timeoutMs)) {
        error_ = server_.error();
        return false;
    }
    if (::kill(pid_t(server_.pid()), SIGSTOP) != 0) {
        error_ = QStringLiteral("the sound server could not be stopped");
        return false;
    }
    return true;
}

bool HungSoundServer::goOn()
{
    const qint64 pid = server_.pid();
    return pid > 0 && ::kill(pid_t(pid), SIGCONT) == 0;
}

} // namespace movra::test
