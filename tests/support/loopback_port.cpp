// Picking a loopback port for a peer program that listens on a number it is given.
//
// A port bound to 0 and released comes from the range the system also gives every new
// connection, and tests run side by side pick from it at the same moment: the number can be
// taken before the peer binds it, and a test then talks to another test's peer. Ports below
// that range, each reserved by a lock held for the test process's life, are never handed out
// twice.
#include "peer_process.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QRandomGenerator>
#include <QTcpServer>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace movra::test {

namespace {

constexpr int kFirstPort = 20000;
constexpr int kPortCount = 12000;  // below 32768, where the system's own choices begin

QString reservationFolder()
{
    const QString path =
        QDir::temp().filePath(QStringLiteral("movra-test-ports-%1").arg(::getuid()));
    QDir().mkpath(path);
    return path;
}

// Holds an exclusive lock on the port's file until the process ends (the descriptor is kept
// open on purpose); false when another test process holds it.
bool reserve(const QString& folder, quint16 port)
{
    const QByteArray path = QFile::encodeName(folder + QStringLiteral("/%1.lock").arg(port));
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    return true;
}

bool canListenOn(quint16 port)
{
    QTcpServer server;
    return server.listen(QHostAddress::LocalHost, port);
}

} // namespace

quint16 freeLoopbackPort()
{
    const QString folder = reservationFolder();
    const int start = QRandomGenerator::global()->bounded(kPortCount);
    for (int step = 0; step < kPortCount; ++step) {
        const auto port = quint16(kFirstPort + (start + step) % kPortCount);
        // A port held by something outside the tests stays reserved and unused: it is skipped.
        if (reserve(folder, port) && canListenOn(port))
            return port;
    }
    return 0;
}

} // namespace movra::test
