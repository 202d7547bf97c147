// socat pseudo-terminal pairs for serial CAT tests.
#include "pty_pair.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QThread>

bool PtyPair::available()
{
    return !movra::test::findProgram(QStringLiteral("socat")).isEmpty();
}

bool PtyPair::start()
{
    if (!dir_.isValid())
        return false;
    // Names unique per pair: the serial library keeps lock files named after the last part.
    const QString stem = QStringLiteral("cat%1x%2").arg(QCoreApplication::applicationPid())
                             .arg(quintptr(this) & 0xFFFFFF, 0, 16);
    clientEnd_ = dir_.filePath(stem + QStringLiteral("client"));
    rigEnd_ = dir_.filePath(stem + QStringLiteral("rig"));
    const QStringList arguments = {
        QStringLiteral("pty,raw,echo=0,link=%1").arg(clientEnd_),
        QStringLiteral("pty,raw,echo=0,link=%1").arg(rigEnd_)};
    if (!socat_.start(movra::test::findProgram(QStringLiteral("socat")), arguments))
        return false;
    QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        if (QFileInfo::exists(clientEnd_) && QFileInfo::exists(rigEnd_))
            return true;
        QThread::msleep(10);
    }
    return false;
}
