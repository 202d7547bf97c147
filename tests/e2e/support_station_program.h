// The built station program run as its own process for end-to-end tests: a private copy (a
// hard link where possible) in a folder of its own, so the inbox and outbox folders it keeps
// beside itself belong to this test alone, started on a given display and data folder.
// The TLS library the program uses looks its trusted roots up only in the system's certificate
// folders (SSL_CERT_FILE and SSL_CERT_DIR are not read), so the program can be run in a mount
// namespace of its own in which the first of those folders holds the test's CA alone.
#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace movra::test {

class StationProgram {
public:
    StationProgram();
    ~StationProgram();
    StationProgram(const StationProgram&) = delete;
    StationProgram& operator=(const StationProgram&) = delete;

    // Path of the built program beside the test programs.
    static QString builtProgramPath();

    // Places the private copy; false (with error()) when the program is not built or the
    // folder cannot hold it.
    bool prepare();
    QString error() const { return error_; }
    // The folders the program's file automation uses.
    QString inboxDir() const;
    QString outboxDir() const;
    // The folder of the program's debug outputs (its event log among them).
    QString dumpsDir() const;

    // Whether this machine lets a test give a program a certificate folder of its own.
    static bool canGiveOwnCertificateFolder();
    // Runs the program with only this CA (a PEM file) in its system certificate folder;
    // false (with error()) when the folder could not be made.
    bool trustOnly(const QString& caPemPath);

    // Keeps what the program writes to its standard error for errorOutput() instead of
    // passing it on; call before start.
    void keepErrorOutput() { keepErrors_ = true; }
    // What the program has written to its standard error so far (after keepErrorOutput).
    QString errorOutput();

    // Starts the program with the test's environment, these variables changed and those
    // removed; its output goes to the test's own. False when it did not start.
    bool start(const QProcessEnvironment& changes, const QStringList& removed = {});
    // Waits until the program has ended, handling the test's events meanwhile; false after
    // timeoutMs.
    bool waitForEnd(int timeoutMs);
    // How it ended (valid after waitForEnd).
    QProcess::ExitStatus exitStatus() const { return process_.exitStatus(); }
    int exitCode() const { return process_.exitCode(); }
    // The pid of the running program, or 0.
    qint64 pid() const { return running() ? process_.processId() : 0; }
    // True while the process runs.
    bool running() const { return process_.state() != QProcess::NotRunning; }
    // Sends the running program a signal (SIGTERM, SIGKILL, ...); false when it does not run.
    bool sendSignal(int signalNumber);

private:
    QTemporaryDir folder_;
    QString program_;
    QString certificateFolder_;
    QString error_;
    QProcess process_;
    bool keepErrors_ = false;
    QByteArray errors_;
};

} // namespace movra::test
