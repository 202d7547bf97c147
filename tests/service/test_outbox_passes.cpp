// Outbox passes over time: hook answers, the end of a transmission in its three outcomes, the
// pause after a transmission, files that cannot be read or set aside, and the poll timer.
#include "support_automation.h"
#include "file_size_limit.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include <fcntl.h>
#include <unistd.h>

using movra::OutboxSendResult;
using movra::TransmissionOutcome;
using namespace movra::test;

// Checks outbox passes in AutomationRig with fixed clocks: wallMs, which the file-age and
// file-change rules read, and steadyMs, which the pause after a transmission reads. A case writes
// request files, enables the outbox, runs passes with poll(), and may end a transmission with
// onTxFinished. It then checks the files left in the folder, the requests in rig.submitted and the
// log lines in rig.lines. The test sets the rig's busy flag and submitResult directly, so every
// case controls the answer the submit hook gives. The metatype declaration lets OutboxSendResult
// be a data column.
Q_DECLARE_METATYPE(movra::OutboxSendResult)

namespace {

// The minimal valid request, 26 bytes long; it is also the base object the expected .bad contents
// are built from.
const QByteArray Request = R"({"to":"R1ABC","text":"Hi"})";

// Same request with a chosen recipient, so a case can tell from submitted.to which of several
// files reached the submit hook.
QByteArray requestTo(const char *to)
{
    return QByteArray(R"({"to":")") + to + R"(","text":"Hi"})";
}

} // namespace

// Each slot builds its own AutomationRig, so no folder, clock or log state carries over between
// cases.
class OutboxPasses : public QObject
{
    Q_OBJECT

private slots:
    void rejectedRequestIsSetAsideWithTheReason();
    void tryLaterLeavesTheFileForTheNextPass();
    void sentTransmissionDeletesTheFile();
    void abortedTransmissionIsSetAsideAndNotSentAgain();
    void failedTransmissionIsKeptWithItsReason();
    void noPassWhileBusyOrInFlight();
    void oldestFileGoesFirst();
    void cooldownAfterATransmission();
    void fileStillBeingWrittenIsLeftForLater();
    void writerPausingHalfWayDoesNotLoseTheRequest();
    void fileThatNeverParsesIsSetAsideOnceUnchanged();
    void unreadableFileIsPassedOverAndReportedOnce();
    void requestIsNotSentFromAFolderWhereItCannotBeRemoved();
    void fileNameThatIsNotUtf8IsReportedOnce();
    void lineBreakInAFileNameStaysInItsLine();
    void fileThatCannotBeSetAsideDoesNotBlockTheQueue();
    void abortedFileThatCannotBeSetAsideIsNotTakenAgain();
    void olderBadFileIsReplaced();
    void requestIsKeptWhenItsBadFileCannotBeWritten_data();
    void requestIsKeptWhenItsBadFileCannotBeWritten();
    void missingSubmitHookLeavesTheFile();
    void outboxOffDoesNothing();
    void pollTimerTakesFilesAndSwitchingOffKeepsTheFileInFlight();
};

// A Rejected answer sets the file aside in the same pass. The .bad file is the request object plus
// one "message" string, and the error line names the .bad file rather than the request.
void OutboxPasses::rejectedRequestIsSetAsideWithTheReason()
{
    AutomationRig rig;
    rig.io->setEnabled(true);
    rig.submitResult = OutboxSendResult::Rejected;
    rig.writeRequest("req.json", Request);
    rig.io->poll();

    QCOMPARE(rig.submitted.size(), 1);
    QJsonObject bad = jsonObject(Request);
    bad.insert("message", "transmit rejected");
    QCOMPARE(rig.outboxNames(), QStringList{"req.json.bad"});
    QCOMPARE(rig.outboxFile("req.json.bad"), indentedJson(bad));
    QCOMPARE(rig.lines, QStringList{"Automation: outbox file error: req.json.bad"});
    // Nothing stays in flight after a rejection, so the next pass is not held up.
    QVERIFY(!rig.io->hasFileInFlight());
}

void OutboxPasses::tryLaterLeavesTheFileForTheNextPass()
{
    AutomationRig rig;
    rig.io->setEnabled(true);
    rig.submitResult = OutboxSendResult::TryLater;
    rig.writeRequest("req.json", Request);
    rig.writeRequest("younger.json", Request, AutomationRig::OldFileMs + 1000);
    // Each of the two passes offers req.json again, because a TryLater answer leaves the file
    // where it is, and no line is logged for it.
    rig.io->poll();
    rig.io->poll();

    // Only the oldest is offered: a refusal for now holds for the younger ones as well.
    QCOMPARE(rig.submitted.size(), 2);
    QCOMPARE(rig.outboxNames(), (QStringList{"req.json", "younger.json"}));
    QVERIFY(rig.lines.isEmpty());
    QVERIFY(!rig.io->hasFileInFlight());
}

void OutboxPasses::sentTransmissionDeletesTheFile()
{
    AutomationRig rig;
    rig.io->setEnabled(true);
    rig.writeRequest("req.json", Request);
    // A taken file stays in the folder for as long as it is in flight, and only a Sent end deletes
    // it.
    rig.io->poll();
    QVERIFY(rig.io->hasFileInFlight());
    QCOMPARE(rig.outboxNames(), QStringList{"req.json"});

    rig.io->onTxFinished(TransmissionOutcome::Sent);
    QVERIFY(rig.outboxNames().isEmpty());
    QVERIFY(!rig.io->hasFileInFlight());
    QCOMPARE(rig.lines, (QStringList{"Automation: outbox file taken: req.json",
                                     "Automation: outbox file processed: req.json"}));
}

void OutboxPasses::abortedTransmissionIsSetAsideAndNotSentAgain()
{
    AutomationRig rig;
    rig.io->setEnabled(true);
    rig.writeRequest("req.json", Request);
    rig.io->poll();
    // An abort turns the in-flight file into a .bad file whose message is "transmit aborted".
    rig.io->onTxFinished(TransmissionOutcome::Aborted);

    QJsonObject bad = jsonObject(Request);
    bad.insert("message", "transmit aborted");
    QCOMPARE(rig.outboxNames(), QStringList{"req.json.bad"});
    QCOMPARE(rig.outboxFile("req.json.bad"), indentedJson(bad));
    QCOMPARE(rig.lines, (QStringList{"Automation: outbox file taken: req.json",
                                     "Automation: outbox file not sent (aborted): req.json",
                                     "Automation: outbox file error: req.json.bad"}));

    // Moving the steady clock by 60000 ms leaves the pause after the transmission behind, so this
    // poll is a full pass; it still submits nothing, because only the .bad file is left.
    rig.steadyMs += 60000;
    rig.io->poll();
    QCOMPARE(rig.submitted.size(), 1);
}

void OutboxPasses::failedTransmissionIsKeptWithItsReason()
{
    AutomationRig rig;
    rig.io->setEnabled(true);
    rig.writeRequest("req.json", Request);
    rig.io->poll();
    // The reason passed to onTxFinished is appended after "transmit failed: " in the .bad message.
    rig.io->onTxFinished(TransmissionOutcome::Failed, "Audio output unavailable");

    QJsonObject bad = jsonObject(Request);
    bad.insert("message", "transmit failed: Audio output unavailable");
    QCOMPARE(rig.outboxNames(), QStringList{"req.json.bad"});
    QCOMPARE(rig.outboxFile("req.json.bad"), indentedJson(bad));
    // mid(1) skips the "taken" line, which the Sent and Aborted cases already check.
    QCOMPARE(rig.lines.mid(1), (QStringList{"Automation: outbox file not sent (failed): req.json",
                                            "Automation: outbox file error: req.json.bad"}));
    rig.steadyMs += 60000;
    rig.io->poll();
    QCOMPARE(rig.submitted.size(), 1);
}

void OutboxPasses::noPassWhileBusyOrInFlight()
{
    AutomationRig rig;
    rig.io->setEnabled(true);
    rig.writeRequest("a.json", requestTo("A1AA"));
    rig.writeRequest("b.json", requestTo("B1BB"), AutomationRig::OldFileMs + 1000);

    // While the rig reports busy, a pass takes nothing, even though a.json is old enough.
    rig.busy = true;
    rig.io->poll();
    QVERIFY(rig.submitted.isEmpty());

    rig.busy = false;
    rig.io->poll();
    rig.io->poll(); // in flight: the younger file waits
    QCOMPARE(rig.submitted.size(), 1);
    // a.json went first because its time is 1000 ms earlier than that of b.json.
    QCOMPARE(rig.submitted.first().to, "A1AA");
}

void OutboxPasses::oldestFileGoesFirst()
{
    AutomationRig rig;
    rig.io->setEnabled(true);
    // The name a.json sorts before z.json, yet z.json, written 5 ms earlier, is offered: the order
    // comes from the file time, not from the name.
    rig.writeRequest("a.json", requestTo("NEWER"), AutomationRig::OldFileMs + 5);
    rig.writeRequest("z.json", requestTo("OLDER"), AutomationRig::OldFileMs);
    rig.io->poll();
    QCOMPARE(rig.submitted.size(), 1);
    QCOMPARE(rig.submitted.first().to, "OLDER");
}

void OutboxPasses::cooldownAfterATransmission()
{
    AutomationRig rig;
    // With a 300 ms interval the quiet time is 300 - 100 = 200 ms.
    rig.io->setPollIntervalMs(300);
    rig.io->setEnabled(true);
    rig.writeRequest("a.json", requestTo("FIRST"));
    rig.writeRequest("b.json", requestTo("SECOND"), AutomationRig::OldFileMs + 1000);
    rig.io->poll();
    rig.io->onTxFinished(TransmissionOutcome::Sent);

    // Quiet for the interval less 100 ms after the end, counted on the steady clock.
    rig.io->poll();
    // The first poll, at 0 ms, and the one at 199 ms both fall inside the pause; the extra 1 ms
    // reaches 200, and that pass takes SECOND.
    rig.steadyMs += 199;
    rig.io->poll();
    QCOMPARE(rig.submitted.size(), 1);
    rig.steadyMs += 1;
    rig.io->poll();
    QCOMPARE(rig.submitted.size(), 2);
    QCOMPARE(rig.submitted.last().to, "SECOND");
}

void OutboxPasses::fileStillBeingWrittenIsLeftForLater()
{
    AutomationRig rig;
    rig.io->setEnabled(true);
    // req.json is 999 ms old on the rig's wall clock, and ahead.json carries a time 900 ms in the
    // future.
    rig.writeRequest("req.json", Request, rig.wallMs - 999);
    rig.writeRequest("ahead.json", Request, rig.wallMs + 900); // a writer whose clock runs ahead
    rig.io->poll();
    QVERIFY(rig.submitted.isEmpty());
    QVERIFY(rig.lines.isEmpty());

    // At 1000 ms req.json is taken, while ahead.json, still 899 ms ahead, stays, so only one line
    // is logged.
    rig.wallMs += 1;
    rig.io->poll();
    QCOMPARE(rig.submitted.size(), 1);
    QCOMPARE(rig.lines, QStringList{"Automation: outbox file taken: req.json"});
}

void OutboxPasses::writerPausingHalfWayDoesNotLoseTheRequest()
{
    AutomationRig rig;
    rig.io->setEnabled(true);
    // Half the request, written well over a second ago.
    rig.writeRequest("req.json", R"({"to":"R1ABC",)");
    // A file that does not parse on its first sighting is left under its name, and nothing is
    // logged.
    rig.io->poll();
    QCOMPARE(rig.outboxNames(), QStringList{"req.json"});
    QVERIFY(rig.lines.isEmpty());

    // The writer finishes; by the next pass its last write is seconds old, but the size moved.
    rig.wallMs += 5000;
    // The rewrite dates the file 4000 ms before the new wall clock, well past the age limit, yet
    // this pass leaves it because it changed since the last pass.
    rig.writeRequest("req.json", Request, rig.wallMs - 4000);
    rig.io->poll();
    QVERIFY(rig.submitted.isEmpty());
    QCOMPARE(rig.outboxNames(), QStringList{"req.json"});

    // After one more pass with no change, the complete request is taken.
    rig.wallMs += 5000;
    rig.io->poll();
    QCOMPARE(rig.submitted.size(), 1);
    QCOMPARE(rig.submitted.first().to, "R1ABC");
    QCOMPARE(rig.lines, QStringList{"Automation: outbox file taken: req.json"});
}

void OutboxPasses::fileThatNeverParsesIsSetAsideOnceUnchanged()
{
    AutomationRig rig;
    rig.io->setEnabled(true);
    rig.writeRequest("req.json", "not json");
    rig.io->poll();
    QCOMPARE(rig.outboxNames(), QStringList{"req.json"});
    QVERIFY(rig.lines.isEmpty());

    // The file still reads "not json" and is unchanged, so this second pass renames it to .bad
    // with its bytes as they were and no message added.
    rig.wallMs += 5000;
    rig.io->poll();
    QCOMPARE(rig.outboxNames(), QStringList{"req.json.bad"});
    QCOMPARE(rig.outboxFile("req.json.bad"), QByteArray("not json"));
    QCOMPARE(rig.lines, QStringList{"Automation: outbox file error: req.json.bad"});
}

void OutboxPasses::unreadableFileIsPassedOverAndReportedOnce()
{
    AutomationRig rig;
    // openForOthers on the root and the outbox, plus the write bit for others below, prepare the
    // folder for the polls run through asUnprivilegedUser.
    openForOthers(rig.root.path());
    openForOthers(rig.outboxDir());
    // Others may delete requests there, as the outbox needs.
    QVERIFY(QFile::setPermissions(rig.outboxDir(), QFile::permissions(rig.outboxDir())
                                                       | QFileDevice::WriteOther));
    rig.io->setEnabled(true);
    const QString locked = rig.writeRequest("locked.json", requestTo("LOCKED"));
    // Clearing every permission bit makes locked.json unreadable to those polls, while it stays
    // the oldest file.
    QVERIFY(QFile::setPermissions(locked, QFileDevice::Permissions()));
    rig.writeRequest("younger.json", requestTo("YOUNGER"), AutomationRig::OldFileMs + 1000);

    // The locked file is passed over rather than set aside, and the younger file is offered in the
    // same pass.
    asUnprivilegedUser([&] { rig.io->poll(); });
    QCOMPARE(rig.submitted.size(), 1);
    QCOMPARE(rig.submitted.first().to, "YOUNGER");
    rig.io->onTxFinished(TransmissionOutcome::Sent);
    rig.steadyMs += 60000;
    asUnprivilegedUser([&] { rig.io->poll(); });
    asUnprivilegedUser([&] { rig.io->poll(); });
    // After the pause, two more passes still leave locked.json alone, and its error line appears
    // only once in all.
    QCOMPARE(rig.lines.count("Automation: outbox file error: locked.json"), 1);
    QCOMPARE(rig.submitted.size(), 1);

    // Once readable again it is taken, without waiting for a change of its content.
    QVERIFY(QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                              | QFileDevice::ReadOther));
    asUnprivilegedUser([&] { rig.io->poll(); });
    QCOMPARE(rig.submitted.size(), 2);
    QCOMPARE(rig.submitted.last().to, "LOCKED");
}

void OutboxPasses::requestIsNotSentFromAFolderWhereItCannotBeRemoved()
{
    AutomationRig rig;
    openForOthers(rig.root.path());
    rig.io->setEnabled(true);
    rig.writeRequest("req.json", Request);
    // The folder gets read and search rights but no write right, so the file can be read but not
    // deleted.
    const QFileDevice::Permissions readOnly = QFileDevice::ReadOwner | QFileDevice::ExeOwner
        | QFileDevice::ReadOther | QFileDevice::ExeOther;
    QVERIFY(QFile::setPermissions(rig.outboxDir(), readOnly));

    // Sent now, the file would stay and be sent again after the next start.
    asUnprivilegedUser([&] { rig.io->poll(); });
    // Over two passes the file is never submitted, and only one line is logged for it.
    rig.steadyMs += 60000;
    asUnprivilegedUser([&] { rig.io->poll(); });
    QVERIFY(rig.submitted.isEmpty());
    QCOMPARE(rig.lines,
             QStringList{"Automation: outbox file not sent (cannot be removed): req.json"});

    // Once write access is back, the next pass takes the file, and the Sent end then deletes it.
    QVERIFY(QFile::setPermissions(rig.outboxDir(), readOnly | QFileDevice::WriteOwner
                                                       | QFileDevice::WriteOther));
    asUnprivilegedUser([&] { rig.io->poll(); });
    QCOMPARE(rig.submitted.size(), 1);
    asUnprivilegedUser([&] { rig.io->onTxFinished(TransmissionOutcome::Sent); });
    QVERIFY(!rig.outboxHas("req.json"));
}

void OutboxPasses::fileNameThatIsNotUtf8IsReportedOnce()
{
    AutomationRig rig;
    rig.io->setEnabled(true);
    // A Latin-1 name, as another program may write it; Qt cannot name such a file.
    const QByteArray raw = QFile::encodeName(rig.outboxDir()) + "/caf\xe9.json";
    // The file is created through POSIX open with the raw bytes; O_EXCL makes the call fail if
    // anything already has that name.
    const int fd = ::open(raw.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    QVERIFY(fd >= 0);
    QCOMPARE(::write(fd, Request.constData(), size_t(Request.size())), ssize_t(Request.size()));
    ::close(fd);
    rig.writeRequest("req.json", Request);

    rig.io->poll();
    // The byte 0xE9 shows in the report as the escape \xE9; the file itself is neither taken nor
    // set aside.
    const QString report = "Automation: outbox file name is not valid UTF-8: caf\\xE9.json";
    QCOMPARE(rig.lines, (QStringList{report, "Automation: outbox file taken: req.json"}));
    rig.io->onTxFinished(TransmissionOutcome::Sent);
    rig.steadyMs += 60000;
    rig.io->poll();
    rig.io->poll();
    // After the pause, two more passes add no second report and no second submission.
    QCOMPARE(rig.lines.count(report), 1);
    QCOMPARE(rig.submitted.size(), 1);

    // Renamed, it is gone from the report and back as a request.
    const QByteArray renamed = QFile::encodeName(rig.outboxPath("cafe.json"));
    QCOMPARE(::rename(raw.constData(), renamed.constData()), 0);
    // After the rename, two passes bring the file in as a request, which raises submitted to 2.
    rig.io->poll();
    rig.io->poll();
    QCOMPARE(rig.submitted.size(), 2);
}

void OutboxPasses::lineBreakInAFileNameStaysInItsLine()
{
    AutomationRig rig;
    rig.io->setEnabled(true);
    rig.submitResult = OutboxSendResult::Rejected;
    // The name holds a newline followed by text shaped like a log line; with a Rejected answer the
    // file goes straight to .bad.
    rig.writeRequest("a\nAutomation: outbox file processed: b.json", Request);
    rig.io->poll();
    // The newline appears as a backslash and an n, so the report is a single entry in rig.lines
    // and no false "processed" entry appears.
    QCOMPARE(rig.lines, QStringList{"Automation: outbox file error: "
                                    "a\\nAutomation: outbox file processed: b.json.bad"});
}

void OutboxPasses::fileThatCannotBeSetAsideDoesNotBlockTheQueue()
{
    AutomationRig rig;
    rig.io->setEnabled(true);
    rig.writeRequest("broken.json", "not json");
    // A folder in the way of the ".bad" name cannot be replaced.
    QVERIFY(QDir(rig.outboxDir()).mkpath("broken.json.bad/keep"));
    rig.writeRequest("good.json", requestTo("GOOD"), AutomationRig::OldFileMs + 1000);

    // broken.json is older but does not parse, so this first pass only notes it and takes
    // good.json.
    rig.io->poll();
    QCOMPARE(rig.submitted.size(), 1);
    QCOMPARE(rig.submitted.first().to, "GOOD");
    rig.io->onTxFinished(TransmissionOutcome::Sent);
    rig.steadyMs += 60000;
    // The pass that would set broken.json aside finds the folder in the way. It logs the failure
    // once and leaves the original bytes in place.
    rig.io->poll();
    rig.io->poll();
    QCOMPARE(rig.lines, (QStringList{"Automation: outbox file taken: good.json",
                                     "Automation: outbox file processed: good.json",
                                     "Automation: outbox file could not be set aside: broken.json"}));
    QCOMPARE(rig.outboxFile("broken.json"), QByteArray("not json"));

    // A new version of the file is looked at again, once it has stayed as it is for a pass.
    rig.writeRequest("broken.json", Request, AutomationRig::OldFileMs + 2000);
    // The first pass sees the rewritten file as changed, and the second takes it as a request,
    // which raises submitted to 2.
    rig.io->poll();
    rig.io->poll();
    QCOMPARE(rig.submitted.size(), 2);
}

void OutboxPasses::abortedFileThatCannotBeSetAsideIsNotTakenAgain()
{
    AutomationRig rig;
    rig.io->setEnabled(true);
    rig.writeRequest("req.json", Request);
    rig.io->poll();
    // The folder is made only after the file was taken, so only the set-aside step fails.
    QVERIFY(QDir(rig.outboxDir()).mkpath("req.json.bad/keep"));
    rig.io->onTxFinished(TransmissionOutcome::Aborted);
    QCOMPARE(rig.lines.mid(1), (QStringList{"Automation: outbox file not sent (aborted): req.json",
                                            "Automation: outbox file could not be set aside: req.json"}));
    QVERIFY(rig.outboxHas("req.json"));

    // Two passes later the file is still skipped: there is no new submission and no log line
    // beyond the three already there.
    rig.steadyMs += 60000;
    rig.io->poll();
    rig.io->poll();
    QCOMPARE(rig.submitted.size(), 1);
    QCOMPARE(rig.lines.size(), 3);

    // The operator's own change to the file puts it back into the queue.
    rig.writeRequest("req.json", Request, AutomationRig::OldFileMs + 3000);
    rig.io->poll();
    rig.io->poll();
    QCOMPARE(rig.submitted.size(), 2);
}

void OutboxPasses::olderBadFileIsReplaced()
{
    AutomationRig rig;
    rig.io->setEnabled(true);
    // A .bad file from earlier is already in place, and it is longer than the new content.
    QFile old(rig.outboxPath("req.json.bad"));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("an older, much longer .bad file that must not shine through");
    old.close();
    rig.writeRequest("req.json", "[]");
    // Two passes let the array "[]", which is not a request object, be set aside.
    rig.io->poll();
    rig.io->poll();
    // Exactly "[]" remains, so the old file was replaced as a whole, and the request itself is
    // gone.
    QCOMPARE(rig.outboxFile("req.json.bad"), QByteArray("[]"));
    QCOMPARE(rig.outboxNames(), QStringList{"req.json.bad"});
}

void OutboxPasses::requestIsKeptWhenItsBadFileCannotBeWritten_data()
{
    // Three ways lead to a .bad file: a request that fails the key rules, a Rejected answer, and
    // an abort after an Accepted answer. In the first row the empty "to" stops the request before
    // the hook, so its answer is never used.
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<OutboxSendResult>("answer");
    QTest::addColumn<bool>("abortAfterTaking");
    QTest::newRow("rule failure") << QByteArray(R"({"to":"","text":"Hi"})")
                                  << OutboxSendResult::Accepted << false;
    QTest::newRow("rejected by the controller") << Request << OutboxSendResult::Rejected << false;
    QTest::newRow("aborted transmission") << Request << OutboxSendResult::Accepted << true;
}

void OutboxPasses::requestIsKeptWhenItsBadFileCannotBeWritten()
{
    QFETCH(QByteArray, request);
    QFETCH(OutboxSendResult, answer);
    QFETCH(bool, abortAfterTaking);
    AutomationRig rig;
    rig.io->setEnabled(true);
    rig.submitResult = answer;
    rig.writeRequest("req.json", request);

    // The disk is full while the ".bad" file is written.
    underFileSizeLimit(16, [&] {
        // Every .bad content here holds the whole request plus a message, so it is longer than the
        // 16 passed to underFileSizeLimit.
        rig.io->poll();
        if (abortAfterTaking)
            rig.io->onTxFinished(TransmissionOutcome::Aborted);
    });

    // The request keeps its exact bytes, the failure is the last log line, and nothing stays in
    // flight, even after the abort.
    QCOMPARE(rig.outboxNames(), QStringList{"req.json"});
    QCOMPARE(rig.outboxFile("req.json"), request);
    QCOMPARE(rig.lines.last(), "Automation: outbox file could not be set aside: req.json");
    QVERIFY(!rig.io->hasFileInFlight());
    // Not taken again while it stays as it is.
    rig.steadyMs += 60000;
    rig.io->poll();
    // The rows built on Request reached the hook once before the failure, and the rule-failure row
    // never did, so 0 is expected there; the later pass adds nothing.
    QCOMPARE(rig.submitted.size(), request == Request ? 1 : 0);
}

void OutboxPasses::missingSubmitHookLeavesTheFile()
{
    AutomationRig rig;
    // With an empty hook, the pass logs an error that names the request itself, not a .bad file,
    // and the file stays.
    rig.io->setSubmitHook({});
    rig.io->setEnabled(true);
    rig.writeRequest("req.json", Request);
    rig.io->poll();
    QCOMPARE(rig.lines, QStringList{"Automation: outbox file error: req.json"});
    QCOMPARE(rig.outboxNames(), QStringList{"req.json"});
}

void OutboxPasses::outboxOffDoesNothing()
{
    AutomationRig rig;
    rig.writeRequest("req.json", Request);
    // While the outbox is off, a pass logs and submits nothing.
    rig.io->poll();
    rig.io->setEnabled(true);
    // Enabling does not take the file by itself, and switching off right away, with no turn of the
    // event loop, leaves no timer pass to run.
    rig.io->setEnabled(false);
    rig.io->poll();
    QVERIFY(rig.submitted.isEmpty());
    QVERIFY(rig.lines.isEmpty());
}

void OutboxPasses::pollTimerTakesFilesAndSwitchingOffKeepsTheFileInFlight()
{
    AutomationRig rig;
    // A 20 ms interval with a 10 s limit gives the timer many chances to fire while QTRY runs the
    // event loop.
    rig.io->setPollIntervalMs(20);
    rig.writeRequest("req.json", Request);
    rig.io->setEnabled(true);
    QTRY_COMPARE_WITH_TIMEOUT(rig.submitted.size(), 1, 10000);

    // The file the timer took is still in flight when the outbox is switched off, and its Sent end
    // is still handled and deletes req.json.
    rig.io->setEnabled(false);
    rig.writeRequest("next.json", Request, AutomationRig::OldFileMs + 1000);
    rig.io->onTxFinished(TransmissionOutcome::Sent);
    QVERIFY(!rig.outboxHas("req.json"));
    QVERIFY(!rig.io->hasFileInFlight());

    // Off stays off: the timer is not restarted by the end of the transmission.
    rig.steadyMs += 60000;
    // qWait runs the event loop for about five 20 ms intervals with the pause already over, so a
    // running timer would have taken next.json.
    QTest::qWait(100);
    QCOMPARE(rig.submitted.size(), 1);
}

QTEST_MAIN(OutboxPasses)
#include "test_outbox_passes.moc"
