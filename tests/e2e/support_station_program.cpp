// Running a private copy of the station program.
#include "support_station_program.h"

#include "peer_process.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTest>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace movra::test {

StationProgram::StationProgram()
    // Inside the build tree: the hard link needs the same file system as the program.
    : folder_(QCoreApplication::applicationDirPath() + QStringLiteral("/e2e-station-XXXXXX"))
{
}

StationProgram::~StationProgram()
{
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        process_.waitForFinished(10000);
    }
}

QString StationProgram::builtProgramPath()
{
    return QDir(QCoreApplication::applicationDirPath())
        .absoluteFilePath(QStringLiteral("../app/movra-app"));
}

bool StationProgram::prepare()
{
    const QString built = builtProgramPath();
    if (!QFile::exists(built)) {
        error_ = QStringLiteral("the program is not built: ") + built;
        return false;
    }
    if (!folder_.isValid()) {
        error_ = QStringLiteral("no private folder for the program: ") + folder_.errorString();
        return false;
    }
    program_ = folder_.filePath(QStringLiteral("movra-app"));
    const QByteArray from = QFile::encodeName(built);
    const QByteArray to = QFile::encodeName(program_);
    if (::link(from.constData(), to.constData()) != 0 && !QFile::copy(built, program_)) {
        error_ = QStringLiteral("cannot place the program in ") + folder_.path();
        return false;
    }
    return true;
}

namespace {

// The system folder that the TLS library searches first for trusted roots.
const char kSystemCertificateFolder[] = "/etc/ssl/certs";

// unshare's arguments for a new mount namespace; an unprivileged user also needs a user
// namespace of its own (mapped to the same user, so the program's files stay its own).
QStringList mountNamespaceArguments()
{
    QStringList arguments;
    if (::geteuid() != 0)
        arguments << QStringLiteral("--user") << QStringLiteral("--map-current-user");
    arguments << QStringLiteral("--mount");
    return arguments;
}

// The subject hash OpenSSL names a trusted root file by in a certificate folder.
QString subjectHash(const QString& pemPath)
{
    QProcess openssl;
    openssl.start(findProgram(QStringLiteral("openssl")),
                  {QStringLiteral("x509"), QStringLiteral("-hash"), QStringLiteral("-noout"),
                   QStringLiteral("-in"), pemPath});
    if (!openssl.waitForFinished(10000) || openssl.exitCode() != 0)
        return QString();
    return QString::fromLatin1(openssl.readAllStandardOutput()).trimmed();
}

} // namespace

bool StationProgram::canGiveOwnCertificateFolder()
{
    const QString unshare = findProgram(QStringLiteral("unshare"));
    if (unshare.isEmpty())
        return false;
    QProcess probe;
    probe.start(unshare, mountNamespaceArguments() << QStringLiteral("true"));
    return probe.waitForFinished(10000) && probe.exitStatus() == QProcess::NormalExit
           && probe.exitCode() == 0;
}

bool StationProgram::trustOnly(const QString& caPemPath)
{
    const QString hash = subjectHash(caPemPath);
    const QString folder = folder_.filePath(QStringLiteral("certificates"));
    if (hash.isEmpty() || !QDir().mkpath(folder)
        || !QFile::copy(caPemPath, folder + QStringLiteral("/") + hash + QStringLiteral(".0"))) {
        error_ = QStringLiteral("cannot make the certificate folder for ") + caPemPath;
        return false;
    }
    certificateFolder_ = folder;
    return true;
}

QString StationProgram::inboxDir() const
{
    return folder_.filePath(QStringLiteral("inbox"));
}

QString StationProgram::outboxDir() const
{
    return folder_.filePath(QStringLiteral("outbox"));
}

QString StationProgram::dumpsDir() const
{
    return folder_.filePath(QStringLiteral("dumps"));
}

bool StationProgram::start(const QProcessEnvironment& changes, const QStringList& removed)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& name : removed)
        env.remove(name);
    for (const QString& name : changes.keys())
        env.insert(name, changes.value(name));
    process_.setProcessEnvironment(env);
    process_.setProcessChannelMode(keepErrors_ ? QProcess::ForwardedOutputChannel
                                               : QProcess::ForwardedChannels);
    // A test that aborts (a timed-out test function) must not leave the program running.
    process_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    if (certificateFolder_.isEmpty()) {
        process_.start(program_, {});
    } else {
        // The mount is the namespace's own; exec keeps the pid, so the exit status is the
        // program's.
        process_.start(findProgram(QStringLiteral("unshare")),
                       mountNamespaceArguments()
                           << QStringLiteral("sh") << QStringLiteral("-c")
                           << QStringLiteral("mount --bind \"$0\" %1 && exec \"$1\"")
                                  .arg(QLatin1String(kSystemCertificateFolder))
                           << certificateFolder_ << program_);
    }
    return process_.waitForStarted(20000);
}

QString StationProgram::errorOutput()
{
    errors_ += process_.readAllStandardError();
    return QString::fromUtf8(errors_);
}

bool StationProgram::sendSignal(int signalNumber)
{
    const qint64 pid = process_.processId();
    return running() && pid > 0 && ::kill(pid_t(pid), signalNumber) == 0;
}

bool StationProgram::waitForEnd(int timeoutMs)
{
    // The test's own peers (the web service) keep answering the program on its way out.
    return QTest::qWaitFor([this] { return process_.state() == QProcess::NotRunning; },
                           timeoutMs);
}

} // namespace movra::test
