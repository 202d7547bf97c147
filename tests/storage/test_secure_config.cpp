// Data-file container: reading every kind of file, the byte layout, writes that must
// not lose the old file, keeping unreadable files aside, and moving legacy copies.
#include "container_format.h"
#include "data_file_io.h"
#include "machine_identity.h"
#include "secure_config.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using namespace secure_config;

namespace {

// Expected prefixes of the warnings logged for a container that is too short, oversized or cannot
// be buffered, and for one that does not open with this identity; expectedWarning appends the
// quoted path.
const char kDamaged[] = "secure_config: файл повреждён:";
const char kUndecryptable[] = "secure_config: не удалось расшифровать (чужой ПК/повреждение):";

// Collects the warnings logged while it is alive.
class WarningCapture {
public:
    // Clearing the shared list first makes each capture start empty; the previous handler is kept
    // so the destructor can put it back.
    WarningCapture()
    {
        captured().clear();
        previous_ = qInstallMessageHandler(&WarningCapture::handle);
    }
    ~WarningCapture() { qInstallMessageHandler(previous_); }
    QStringList warnings() const { return captured(); }

private:
    // The list is static because a Qt message handler is a plain function pointer and cannot reach
    // an instance.
    static QStringList &captured()
    {
        static QStringList list;
        return list;
    }
    // Only warnings are kept; other message types are dropped, not passed on to the previous
    // handler.
    static void handle(QtMsgType type, const QMessageLogContext &, const QString &message)
    {
        if (type == QtWarningMsg)
            captured().append(message);
    }
    QtMessageHandler previous_ = nullptr;
};

// An empty text stands for no warning and yields an empty string; otherwise the path follows in
// double quotes, e.g. "x:" and "/t/a.json" give x: "/t/a.json".
QString expectedWarning(const QString &text, const QString &path)
{
    return text.isEmpty() ? QString() : QStringLiteral("%1 \"%2\"").arg(text, path);
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A short write counts as failure, so a test can QVERIFY that the exact bytes landed.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty bytes, which the tests compare against expected
    // content.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray fixedSalt()
{
    // A fixed 16-byte salt and, below, a fixed 12-byte nonce make sealContainer deterministic, so
    // tests can compare exact bytes.
    return QByteArray::fromHex("000102030405060708090a0b0c0d0e0f");
}

QByteArray fixedNonce()
{
    return QByteArray::fromHex("a0a1a2a3a4a5a6a7a8a9aaab");
}

QJsonObject sampleObject()
{
    // The non-ASCII "note" value checks that UTF-8 text survives sealing and reading back.
    return QJsonObject{{QStringLiteral("call"), QStringLiteral("R1ABC")},
                       {QStringLiteral("power_w"), 25},
                       {QStringLiteral("note"), QStringLiteral("тест")}};
}

QByteArray indented(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

// A container this computer and user can open.
QByteArray localContainer(const QByteArray &plaintext)
{
    // identityKeyMaterial depends on USERNAME, which initTestCase fixes, so this container opens
    // under the same identity as readJson.
    return sealContainer(plaintext, identityKeyMaterial(), fixedSalt(), fixedNonce());
}

QByteArray flipped(QByteArray bytes, int offset)
{
    // XOR with 0x20 changes exactly one bit, so the byte always differs; the argument is a copy,
    // so the caller's bytes stay intact.
    bytes[offset] = char(bytes[offset] ^ 0x20);
    return bytes;
}

// Allocators for the read buffer: one that records what was asked, one that has no memory.
QList<qsizetype> &requestedBuffers()
{
    // Static so that recordingAllocator, a plain function fitting ReadBufferAllocator, can record
    // into it; tests clear it before use.
    static QList<qsizetype> sizes;
    return sizes;
}

QByteArray recordingAllocator(qsizetype size)
{
    requestedBuffers().append(size);
    // Delegates to the real allocator so the read still succeeds while the request is recorded.
    return allocateReadBuffer(size);
}

QByteArray exhaustedAllocator(qsizetype)
{
    // Stands for running out of memory by throwing, as operator new does.
    throw std::bad_alloc();
}

QByteArray nullAllocator(qsizetype)
{
    // The other failure form: an allocator that hands back no buffer at all.
    return QByteArray();
}

QStringList asideFiles(const QString &folder, const QString &name)
{
    // QDir::System is needed so that a named pipe moved aside, which is not a regular file, is
    // still listed.
    return QDir(folder).entryList({name + QStringLiteral(".unreadable-*")},
                                  QDir::Files | QDir::System);
}

} // namespace

class TestSecureConfig : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void readsEveryKindOfFile_data();
    void readsEveryKindOfFile();
    void goldenContainerPinsTheLayout();
    void writtenFileIsIndentedJsonInAContainer();
    void everyWriteTakesNewSaltAndNonce();
    void userNameFallsBackToUserThenHome();
    void writeCreatesPrivateFolderAndFile();
    void failedWriteLeavesOldFileAsItWas();
    void unreadableFileIsKeptAsideOnce_data();
    void unreadableFileIsKeptAsideOnce();
    void readableFileIsReplacedWithoutAside();
    void asideNamesNeverCollide();
    void oversizedFileIsDamagedAndKept();
    void readDataFileTellsMissingFromUnreadable_data();
    void readDataFileTellsMissingFromUnreadable();
    void containerIsReadIntoOneBufferOfItsSize();
    void allocationFailureIsAFailedRead();
    void staleTemporaryFilesGoAtTheNextSave();
    void isEncryptedLooksAtTheMagicOnly();
    void emptyPathTouchesNothing();
    void specialFileIsNotRead();
    void migrationLeavesAnExistingTargetAlone();
    void migrationMovesFirstUsableCandidate();
    void migrationKeepsForeignAndFailedCandidates();

private:
    // One temporary folder serves every test; each test uses its own file or subfolder name so
    // they never see each other's files.
    QTemporaryDir dir_;
    QString path(const QString &name) const { return dir_.filePath(name); }
};

void TestSecureConfig::initTestCase()
{
    QVERIFY(dir_.isValid());
    // Fixes the user part of the key material, so identityKeyMaterial is the machine id plus
    // ":alice" for every later test.
    qputenv("USERNAME", "alice");
}

void TestSecureConfig::readsEveryKindOfFile_data()
{
    QTest::addColumn<bool>("present");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QJsonObject>("expected");
    QTest::addColumn<QString>("warning");

    const QJsonObject sample = sampleObject();
    const QByteArray valid = localContainer(indented(sample));
    const QByteArray magic("MOVRAENC1");
    // Same computer, different user: key material that differs only in the user part must not open
    // the file.
    const QByteArray foreignUser = sealContainer(
        indented(sample), machineId().toUtf8() + ":bob", fixedSalt(), fixedNonce());
    const QByteArray otherComputer = sealContainer(
        indented(sample), "another-machine:alice", fixedSalt(), fixedNonce());

    // Missing and empty files, non-object JSON, plain text and the bare magic all read as an empty
    // object with no warning; only malformed or unopenable containers warn.
    QTest::newRow("missing") << false << QByteArray() << QJsonObject() << QString();
    QTest::newRow("empty") << true << QByteArray() << QJsonObject() << QString();
    QTest::newRow("plain object") << true << indented(sample) << sample << QString();
    QTest::newRow("plain array") << true << QByteArray("[1, 2]") << QJsonObject() << QString();
    QTest::newRow("not json") << true << QByteArray("hello") << QJsonObject() << QString();
    QTest::newRow("exactly the magic") << true << magic << QJsonObject() << QString();
    // A container needs at least 53 bytes, the magic plus 44; 9 + 1 and 9 + 43 bytes are both
    // short and reported as damaged.
    QTest::newRow("magic + 1 byte") << true << magic + 'x' << QJsonObject() << QString(kDamaged);
    QTest::newRow("magic + 43 bytes")
        << true << magic + QByteArray(43, 'x') << QJsonObject() << QString(kDamaged);
    // A full-length container sealed over empty plaintext is still reported with the undecryptable
    // warning and reads as an empty object.
    QTest::newRow("empty ciphertext, valid tag")
        << true << localContainer(QByteArray()) << QJsonObject() << QString(kUndecryptable);
    QTest::newRow("valid container") << true << valid << sample << QString();
    QTest::newRow("container of an array")
        << true << localContainer("[1]") << QJsonObject() << QString();
    // Offsets 9, 25 and 37 are the first bytes of salt, nonce and ciphertext, and size - 1 is the
    // last byte; a changed bit at any of them must keep the file from opening.
    for (int offset : {9, 25, 37, int(valid.size()) - 1})
        QTest::addRow("flip at %d", offset)
            << true << flipped(valid, offset) << QJsonObject() << QString(kUndecryptable);
    QTest::newRow("another user") << true << foreignUser << QJsonObject()
                                  << QString(kUndecryptable);
    QTest::newRow("another computer") << true << otherComputer << QJsonObject()
                                      << QString(kUndecryptable);
}

void TestSecureConfig::readsEveryKindOfFile()
{
    QFETCH(bool, present);
    QFETCH(QByteArray, content);
    QFETCH(QJsonObject, expected);
    QFETCH(QString, warning);

    // The data tag names the file so rows never share one; removing it first makes the missing row
    // really find no file.
    const QString file = path(QStringLiteral("read-%1.json").arg(QTest::currentDataTag()));
    QFile::remove(file);
    if (present)
        QVERIFY(writeFile(file, content));

    WarningCapture capture;
    QCOMPARE(readJson(file), expected);
    const QStringList expectedWarnings =
        warning.isEmpty() ? QStringList() : QStringList{expectedWarning(warning, file)};
    QCOMPARE(capture.warnings(), expectedWarnings);
    // Reading never changes the file.
    QCOMPARE(QFileInfo::exists(file), present);
    if (present)
        QCOMPARE(fileBytes(file), content);
}

void TestSecureConfig::goldenContainerPinsTheLayout()
{
    // Computed independently from the published algorithms with the fixed label.
    const QByteArray plaintext("{\n    \"call\": \"R1ABC\"\n}\n");
    const QByteArray golden = QByteArray::fromHex(
        "4d4f565241454e4331"                   // "MOVRAENC1"
        "000102030405060708090a0b0c0d0e0f"     // salt
        "a0a1a2a3a4a5a6a7a8a9aaab"             // nonce
        "6bbf970c51061b9a7bed5921f41be287e88b16e463f08de08a9956" // ciphertext
        "134821ec79e6d7c8b32b3374e9");          // tag tail
    // A fixed key material string plus the fixed salt and nonce must reproduce the golden bytes
    // exactly.
    const QByteArray sealed =
        sealContainer(plaintext, "test-machine:alice", fixedSalt(), fixedNonce());
    QCOMPARE(sealed.toHex(), golden.toHex());
    // 53 bytes of overhead: 9 of magic, 16 of salt, 12 of nonce and 16 after the ciphertext; here
    // 53 + 24 = 77.
    QCOMPARE(sealed.size(), 53 + plaintext.size());

    QByteArray opened;
    QCOMPARE(openContainer(golden, "test-machine:alice", &opened), ContainerOpen::Opened);
    QCOMPARE(opened, plaintext);
    QCOMPARE(openContainer(golden, "test-machine:bob", &opened), ContainerOpen::Undecryptable);
    // 52 bytes is one below the minimum, so the result is Damaged, not Undecryptable.
    QCOMPARE(openContainer(golden.left(52), "test-machine:alice", &opened), ContainerOpen::Damaged);

    // A 15-byte salt or an 8-byte nonce is refused with an empty result instead of a container.
    QVERIFY(sealContainer(plaintext, "m:u", fixedSalt().left(15), fixedNonce()).isEmpty());
    QVERIFY(sealContainer(plaintext, "m:u", fixedSalt(), fixedNonce().left(8)).isEmpty());
}

void TestSecureConfig::writtenFileIsIndentedJsonInAContainer()
{
    const QString file = path(QStringLiteral("layout.json"));
    QVERIFY(writeJson(file, sampleObject()));
    const QByteArray bytes = fileBytes(file);
    const QByteArray text = indented(sampleObject());
    QVERIFY(bytes.startsWith("MOVRAENC1"));
    QCOMPARE(bytes.size(), 53 + text.size());

    // The key material is the machine id, a colon and the user name fixed in initTestCase.
    QCOMPARE(identityKeyMaterial(), machineId().toUtf8() + ":alice");
    QByteArray opened;
    QCOMPARE(openContainer(bytes, identityKeyMaterial(), &opened), ContainerOpen::Opened);
    QCOMPARE(opened, text);
    // Bytes 9 to 24 are the salt; the one-argument deriveFileKey must give the same key as passing
    // the identity material explicitly.
    QCOMPARE(deriveFileKey(bytes.mid(9, 16)), deriveFileKey(identityKeyMaterial(), bytes.mid(9, 16)));
}

void TestSecureConfig::everyWriteTakesNewSaltAndNonce()
{
    const QString first = path(QStringLiteral("twice-1.json"));
    const QString second = path(QStringLiteral("twice-2.json"));
    QVERIFY(writeJson(first, sampleObject()));
    QVERIFY(writeJson(second, sampleObject()));
    const QByteArray a = fileBytes(first);
    const QByteArray b = fileBytes(second);
    // The salt at offset 9 and the nonce at offset 25 differ between two writes of the same
    // content, and both files still read back.
    QVERIFY(a.mid(9, 16) != b.mid(9, 16));
    QVERIFY(a.mid(25, 12) != b.mid(25, 12));
    QCOMPARE(readJson(first), sampleObject());
    QCOMPARE(readJson(second), sampleObject());
}

void TestSecureConfig::userNameFallsBackToUserThenHome()
{
    const QByteArray savedUser = qgetenv("USER");
    // USERNAME wins while it is set; emptying it falls back to USER, and with both empty to the
    // home folder's name.
    qputenv("USERNAME", "");
    qputenv("USER", "carol");
    QCOMPARE(userName(), QStringLiteral("carol"));
    qputenv("USER", "");
    QCOMPARE(userName(), QDir::home().dirName());
    // Restores both variables, because later tests depend on the alice identity.
    qputenv("USER", savedUser);
    qputenv("USERNAME", "alice");
    QCOMPARE(userName(), QStringLiteral("alice"));
    QVERIFY(!machineId().isEmpty());
}

void TestSecureConfig::writeCreatesPrivateFolderAndFile()
{
    const QString folder = path(QStringLiteral("new/deeper"));
    const QString file = folder + QStringLiteral("/data.json");
    QVERIFY(writeJson(file, sampleObject()));
    QCOMPARE(readJson(file), sampleObject());

    const QFile::Permissions privateFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    const QFile::Permissions group = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup
        | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    // Both the intermediate folder and the final one created by writeJson must be owner-only, with
    // no group or other bits.
    for (const QString &created : {path(QStringLiteral("new")), folder}) {
        const QFile::Permissions mode = QFileInfo(created).permissions();
        QVERIFY2((mode & privateFolder) == privateFolder && !(mode & group), qPrintable(created));
    }

    // An existing file with a wider mode comes out private after the rewrite.
    QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
    QVERIFY(writeJson(file, QJsonObject{{QStringLiteral("n"), 2}}));
    const QFile::Permissions mode = QFileInfo(file).permissions();
    // After the rewrite the owner can still read and write, and the other-read bit set above is
    // gone.
    QVERIFY((mode & (QFile::ReadOwner | QFile::WriteOwner)) == (QFile::ReadOwner | QFile::WriteOwner));
    QVERIFY(!(mode & group));
}

void TestSecureConfig::failedWriteLeavesOldFileAsItWas()
{
    const QString folder = path(QStringLiteral("locked"));
    QVERIFY(QDir().mkpath(folder));
    const QString file = folder + QStringLiteral("/data.json");
    QVERIFY(writeJson(file, sampleObject()));
    const QByteArray before = fileBytes(file);

    // Read and execute only, so nothing can be created, renamed or removed in the folder.
    QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    const bool permissionsHold = !QFileInfo(folder).isWritable(); // root ignores them
    if (permissionsHold) {
        // The write must fail with the old bytes intact and no temporary file left over; Hidden
        // makes dot files count too.
        QVERIFY(!writeJson(file, QJsonObject{{QStringLiteral("n"), 2}}));
        QCOMPARE(fileBytes(file), before);
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"data.json"});

        // An unreadable file that cannot be moved aside is not written over either.
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        const QByteArray damaged = QByteArray("MOVRAENC1") + QByteArray(20, 'x');
        // The damaged bytes go in while the folder is writable, and the folder is then locked
        // again.
        QVERIFY(writeFile(file, damaged));
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        // An unreadable file has to be moved aside before it is replaced; with the folder locked
        // that move fails, so the write fails and the damaged bytes stay.
        QVERIFY(!writeJson(file, sampleObject()));
        QCOMPARE(fileBytes(file), damaged);
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"data.json"});
    }
    // Writable again in every case, so the later steps and the temporary folder's cleanup can
    // work.
    QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    // A path under a regular file cannot be written by anyone; the file in the way stays.
    const QString blocker = path(QStringLiteral("blocker"));
    QVERIFY(writeFile(blocker, "not a folder"));
    // Both one and two levels below a regular file fail, and the file in the way keeps its bytes.
    QVERIFY(!writeJson(blocker + QStringLiteral("/data.json"), sampleObject()));
    QVERIFY(!writeJson(blocker + QStringLiteral("/sub/data.json"), sampleObject()));
    QCOMPARE(fileBytes(blocker), QByteArray("not a folder"));
    // A folder at the file's path is not replaced.
    QVERIFY(!writeJson(folder, sampleObject()));
    QVERIFY(QFileInfo(folder).isDir());
    // The skip comes last so that every other check still runs when permissions are ignored.
    if (!permissionsHold)
        QSKIP("running with permissions ignored; the read-only folder case was not exercised");
}

void TestSecureConfig::unreadableFileIsKeptAsideOnce_data()
{
    QTest::addColumn<QByteArray>("content");
    // Rows cover a container from another computer, a short container, one changed byte and
    // truncated plain JSON, each unreadable.
    const QByteArray foreign = sealContainer(indented(sampleObject()), "another-machine:alice",
                                             fixedSalt(), fixedNonce());
    QTest::newRow("another computer") << foreign;
    QTest::newRow("damaged container") << QByteArray("MOVRAENC1") + QByteArray(20, 'x');
    // Offset 60 lies past the 37-byte header of this container, in its sealed part, so the file no
    // longer opens.
    QTest::newRow("altered tag") << flipped(localContainer(indented(sampleObject())), 60);
    QTest::newRow("broken plain json") << QByteArray("{\"call\": \"R1AB");
}

void TestSecureConfig::unreadableFileIsKeptAsideOnce()
{
    QFETCH(QByteArray, content);
    const QString folder = path(QStringLiteral("aside-%1").arg(QTest::currentDataTag()));
    QVERIFY(QDir().mkpath(folder));
    const QString file = folder + QStringLiteral("/movra-messages.json");
    QVERIFY(writeFile(file, content));

    const QJsonObject replacement{{QStringLiteral("messages"), QJsonArray{}}};
    {
        // Swallows the warnings the writes log while they inspect the old file.
        WarningCapture quiet; // the store has already seen the read warning
        QVERIFY(writeJson(file, replacement));
        // The second write finds a readable file, so it must not add a second aside copy.
        QVERIFY(writeJson(file, replacement));
    }
    QCOMPARE(readJson(file), replacement);

    const QStringList aside = asideFiles(folder, QStringLiteral("movra-messages.json"));
    QCOMPARE(aside.size(), 1);
    // The aside name is the file name, then ".unreadable-", eight digits, a dash and six digits.
    QVERIFY2(QRegularExpression(QStringLiteral("^movra-messages\\.json\\.unreadable-\\d{8}-\\d{6}$"))
                 .match(aside.first())
                 .hasMatch(),
             qPrintable(aside.first()));
    // The aside copy keeps the original bytes unchanged.
    QCOMPARE(fileBytes(folder + QLatin1Char('/') + aside.first()), content);
}

void TestSecureConfig::readableFileIsReplacedWithoutAside()
{
    const QString folder = path(QStringLiteral("readable"));
    QVERIFY(QDir().mkpath(folder));
    const QString file = folder + QStringLiteral("/data.json");
    // An empty file, an empty object, an object and a container of one are all readable, so each
    // is overwritten with no aside copy.
    for (const QByteArray &content : {QByteArray(), QByteArray("{}"), QByteArray("{\"a\": 1}"),
                                      localContainer("{}")}) {
        QVERIFY(writeFile(file, content));
        QVERIFY(writeJson(file, sampleObject()));
        QCOMPARE(readJson(file), sampleObject());
    }
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"data.json"});
}

void TestSecureConfig::asideNamesNeverCollide()
{
    const QString folder = path(QStringLiteral("collide"));
    QVERIFY(QDir().mkpath(folder));
    const QString file = folder + QStringLiteral("/data.json");
    QStringList moved;
    for (const QByteArray &content : {QByteArray("first"), QByteArray("second"), QByteArray("third")}) {
        QVERIFY(writeFile(file, content));
        // Each call renames the file and returns the new path; three calls in quick succession
        // must still yield three distinct names.
        const QString aside = setAsideUnreadable(file);
        QVERIFY(!aside.isEmpty());
        QVERIFY(!QFileInfo::exists(file));
        QCOMPARE(fileBytes(aside), content);
        moved.append(aside);
    }
    moved.removeDuplicates();
    QCOMPARE(moved.size(), 3);
    // An empty path comes back when there is no file or when the path itself is empty.
    QVERIFY(setAsideUnreadable(file).isEmpty()); // nothing there to move
    QVERIFY(setAsideUnreadable(QString()).isEmpty());
}

void TestSecureConfig::oversizedFileIsDamagedAndKept()
{
    const QString folder = path(QStringLiteral("huge"));
    QVERIFY(QDir().mkpath(folder));
    const QString file = folder + QStringLiteral("/data.json");
    {
        QFile huge(file);
        QVERIFY(huge.open(QIODevice::WriteOnly));
        QVERIFY(huge.write("MOVRAENC1") == 9);
        // kMaxDataFileSize + 1 is the smallest size over the cap; the file starts with the magic,
        // so only its size makes it damaged.
        QVERIFY(huge.resize(kMaxDataFileSize + 1)); // sparse: costs no disk space
    }
    {
        WarningCapture capture;
        QCOMPARE(readJson(file), QJsonObject());
        QCOMPARE(capture.warnings(), QStringList{expectedWarning(kDamaged, file)});
    }
    // readFileBytes refuses the oversized file as well.
    QVERIFY(readFileBytes(file).isEmpty());
    QVERIFY(writeJson(file, sampleObject()));
    QCOMPARE(readJson(file), sampleObject());
    const QStringList aside = asideFiles(folder, QStringLiteral("data.json"));
    QCOMPARE(aside.size(), 1);
    // The aside copy keeps its full oversized length.
    QCOMPARE(QFileInfo(folder + QLatin1Char('/') + aside.first()).size(), kMaxDataFileSize + 1);
}

void TestSecureConfig::readDataFileTellsMissingFromUnreadable_data()
{
    QTest::addColumn<QByteArray>("content"); // "absent": no file at all
    QTest::addColumn<int>("state");
    QTest::addColumn<QJsonObject>("object");
    const int nothing = int(DataFileState::Nothing);
    const int object = int(DataFileState::Object);
    const int unreadable = int(DataFileState::Unreadable);
    // Absent and empty files both mean Nothing, while "{}" is Object even though the object is
    // empty; a JSON array or a damaged container is Unreadable.
    QTest::newRow("absent") << QByteArray("absent") << nothing << QJsonObject();
    QTest::newRow("empty") << QByteArray() << nothing << QJsonObject();
    QTest::newRow("empty object") << QByteArray("{}") << object << QJsonObject();
    QTest::newRow("container") << localContainer(indented(sampleObject())) << object
                               << sampleObject();
    QTest::newRow("array") << QByteArray("[1]") << unreadable << QJsonObject();
    QTest::newRow("damaged") << QByteArray("MOVRAENC1") + QByteArray(20, 'x') << unreadable
                             << QJsonObject();
}

void TestSecureConfig::readDataFileTellsMissingFromUnreadable()
{
    QFETCH(QByteArray, content);
    QFETCH(int, state);
    QFETCH(QJsonObject, object);
    const QString file = path(QStringLiteral("state-%1.json").arg(QTest::currentDataTag()));
    // The content "absent" is a sentinel meaning no file is written at all.
    if (content != "absent")
        QVERIFY(writeFile(file, content));
    WarningCapture quiet;
    const DataFileContent read = readDataFile(file);
    QCOMPARE(int(read.state), state);
    QCOMPARE(read.object, object);
}

void TestSecureConfig::containerIsReadIntoOneBufferOfItsSize()
{
    const QString file = path(QStringLiteral("one-buffer.json"));
    QJsonObject large = sampleObject();
    // The object is made large, so a request for any size other than the file's, or more than one
    // request, would show in requestedBuffers.
    large.insert(QStringLiteral("text"), QString(300000, u'a'));
    QVERIFY(writeJson(file, large));

    requestedBuffers().clear();
    const DataFileContent read = readDataFile(file, recordingAllocator);
    QCOMPARE(int(read.state), int(DataFileState::Object));
    QCOMPARE(read.object, large);
    // Exactly one allocation, of exactly the file's size on disk.
    QCOMPARE(requestedBuffers(), QList<qsizetype>{qsizetype(QFileInfo(file).size())});
}

// A damaged container just under the size cap must not end the program when memory is
// short; the allocator stands in for the memory, so nothing large is allocated here.
void TestSecureConfig::allocationFailureIsAFailedRead()
{
    const QString folder = path(QStringLiteral("no-memory"));
    QVERIFY(QDir().mkpath(folder));
    const QString file = folder + QStringLiteral("/data.json");
    const QByteArray damaged = flipped(localContainer(indented(sampleObject())), 60);
    QVERIFY(writeFile(file, damaged));

    // A throwing allocator and a null-returning one must both end in an unreadable file with the
    // damaged warning, not a crash.
    for (ReadBufferAllocator allocator : {exhaustedAllocator, nullAllocator}) {
        WarningCapture capture;
        const DataFileContent read = readDataFile(file, allocator);
        QCOMPARE(int(read.state), int(DataFileState::Unreadable));
        QVERIFY(read.object.isEmpty());
        QCOMPARE(capture.warnings(), QStringList{expectedWarning(kDamaged, file)});
        // Prefilled so that the check below shows readBoundedFile empties the output on
        // OutOfMemory.
        QByteArray bytes("left over");
        QCOMPARE(readBoundedFile(file, &bytes, allocator), FileRead::OutOfMemory);
        QVERIFY(bytes.isEmpty());
    }

    // The file counts as unreadable like any other: kept aside by the next write.
    {
        WarningCapture quiet;
        // Swallows the warnings the write logs while it reads the old file.
        QVERIFY(writeJson(file, sampleObject()));
    }
    const QStringList aside = asideFiles(folder, QStringLiteral("data.json"));
    QCOMPARE(aside.size(), 1);
    QCOMPARE(fileBytes(folder + QLatin1Char('/') + aside.first()), damaged);
    QCOMPARE(readJson(file), sampleObject());
}

void TestSecureConfig::staleTemporaryFilesGoAtTheNextSave()
{
    const QString folder = path(QStringLiteral("stale"));
    QVERIFY(QDir().mkpath(folder));
    const QString file = folder + QStringLiteral("/data.json");
    // What a save killed between creating and renaming its temporary file leaves behind.
    const QStringList stale{QStringLiteral("data.json.saving-a1B2c3"),
                            QStringLiteral("data.json.saving-zzzzzz")};
    // Names that look close but must survive the save: another suffix, a suffix longer than six
    // characters, and another file's temporary name.
    const QStringList others{QStringLiteral("data.json.backup"),
                             QStringLiteral("data.json.saving-toolongname"),
                             QStringLiteral("other.json.saving-a1B2c3")};
    for (const QString &name : stale + others)
        QVERIFY(writeFile(folder + QLatin1Char('/') + name, "partial"));
    // Before the save, the pattern matches only the two stale names.
    QCOMPARE(QDir(folder).entryList({temporaryFilePattern(file)}, QDir::Files).size(), 2);

    QVERIFY(writeJson(file, sampleObject()));
    QStringList expected = others;
    expected.append(QStringLiteral("data.json"));
    expected.sort();
    // After the save, only the stale temporaries are gone; entryList sorted by name matches the
    // sorted expectation.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
    QCOMPARE(readJson(file), sampleObject());
}

void TestSecureConfig::isEncryptedLooksAtTheMagicOnly()
{
    const QString file = path(QStringLiteral("magic.json"));
    QVERIFY(writeJson(file, sampleObject()));
    // Only the leading magic decides: the bare magic counts, its first eight bytes do not, and the
    // magic inside JSON text does not.
    QVERIFY(isEncrypted(file));
    QVERIFY(writeFile(file, "MOVRAENC1"));
    QVERIFY(isEncrypted(file));
    QVERIFY(writeFile(file, "MOVRAENC"));
    QVERIFY(!isEncrypted(file));
    QVERIFY(writeFile(file, "{\"MOVRAENC1\": 1}"));
    QVERIFY(!isEncrypted(file));
    // A missing file is not encrypted.
    QVERIFY(!isEncrypted(path(QStringLiteral("absent.json"))));
}

void TestSecureConfig::emptyPathTouchesNothing()
{
    // Each entry point refuses an empty path without touching the file system.
    QCOMPARE(readJson(QString()), QJsonObject());
    QVERIFY(!writeJson(QString(), sampleObject()));
    QVERIFY(!isEncrypted(QString()));
    QVERIFY(!migrateLegacy(QString(), {path(QStringLiteral("whatever.json"))}));
    QVERIFY(!createPrivateFolder(QString()));
    QVERIFY(!replaceFileAtomically(QString(), "x"));
}

void TestSecureConfig::specialFileIsNotRead()
{
#ifdef Q_OS_UNIX
    // Opening a pipe with no writer would block forever.
    const QString pipe = path(QStringLiteral("pipe.json"));
    // Creates a named pipe with no writer and owner-only mode.
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // Each read must return at once with nothing instead of opening the pipe.
    QCOMPARE(readJson(pipe), QJsonObject());
    QVERIFY(readFileBytes(pipe).isEmpty());
    QVERIFY(!isEncrypted(pipe));
    // Writing over the pipe moves it aside into the test folder's root and puts a regular file in
    // its place, which then reads back.
    QVERIFY(writeJson(pipe, sampleObject()));
    QCOMPARE(readJson(pipe), sampleObject());
    QCOMPARE(asideFiles(dir_.path(), QStringLiteral("pipe.json")).size(), 1);
#else
    QSKIP("needs named pipes");
#endif
}

void TestSecureConfig::migrationLeavesAnExistingTargetAlone()
{
    const QString folder = path(QStringLiteral("migrate-existing"));
    QVERIFY(QDir().mkpath(folder));
    const QString target = folder + QStringLiteral("/target.json");
    const QString candidate = folder + QStringLiteral("/old.json");
    QVERIFY(writeFile(target, "{}"));
    QVERIFY(writeFile(candidate, indented(sampleObject())));
    // An existing target, even one holding only "{}", stops migration: false comes back and
    // neither file changes.
    QVERIFY(!migrateLegacy(target, {candidate}));
    QCOMPARE(fileBytes(target), QByteArray("{}"));
    QCOMPARE(fileBytes(candidate), indented(sampleObject()));
}

void TestSecureConfig::migrationMovesFirstUsableCandidate()
{
    const QString folder = path(QStringLiteral("migrate"));
    QVERIFY(QDir().mkpath(folder));
    const QString target = folder + QStringLiteral("/new/target.json");
    const QString missing = folder + QStringLiteral("/missing.json");
    const QString emptyObject = folder + QStringLiteral("/empty.json");
    const QString usable = folder + QStringLiteral("/usable.json");
    const QString later = folder + QStringLiteral("/later.json");
    const QJsonObject one{{QStringLiteral("theme"), QStringLiteral("dark")}};
    QVERIFY(writeFile(emptyObject, "{}"));
    QVERIFY(writeFile(usable, indented(one)));
    QVERIFY(writeFile(later, indented(sampleObject())));

    // The candidate equal to the target, a missing file and a file holding only "{}" are passed
    // over; usable is the first one taken.
    QVERIFY(migrateLegacy(target, {target, missing, emptyObject, usable, later}));
    // The migrated copy is written encrypted, inside a folder created on the way, and its source
    // is deleted while the other candidates stay.
    QVERIFY(isEncrypted(target));
    QCOMPARE(readJson(target), one);
    QVERIFY(!QFileInfo::exists(usable));
    QCOMPARE(fileBytes(emptyObject), QByteArray("{}"));
    QCOMPARE(fileBytes(later), indented(sampleObject()));
}

void TestSecureConfig::migrationKeepsForeignAndFailedCandidates()
{
    const QString folder = path(QStringLiteral("migrate-foreign"));
    QVERIFY(QDir().mkpath(folder));
    const QString foreign = folder + QStringLiteral("/foreign.json");
    const QByteArray foreignBytes = sealContainer(indented(sampleObject()), "another-machine:alice",
                                                  fixedSalt(), fixedNonce());
    QVERIFY(writeFile(foreign, foreignBytes));
    const QString usable = folder + QStringLiteral("/usable.json");
    QVERIFY(writeFile(usable, indented(sampleObject())));

    // The write fails: nothing is deleted and no further candidate is tried.
    const QString blocker = folder + QStringLiteral("/blocker");
    QVERIFY(writeFile(blocker, "file"));
    {
        WarningCapture capture;
        // The foreign candidate is skipped with the undecryptable warning; writing the usable one
        // below a regular file fails, so false comes back.
        QVERIFY(!migrateLegacy(blocker + QStringLiteral("/target.json"), {foreign, usable}));
        QCOMPARE(capture.warnings(), QStringList{expectedWarning(kUndecryptable, foreign)});
    }
    // Neither candidate is deleted after the failed write.
    QCOMPARE(fileBytes(foreign), foreignBytes);
    QCOMPARE(fileBytes(usable), indented(sampleObject()));

    const QString target = folder + QStringLiteral("/target.json");
    {
        WarningCapture capture;
        // With a writable target, the foreign file is again skipped and kept, and the usable one
        // is moved.
        QVERIFY(migrateLegacy(target, {foreign, usable}));
    }
    QCOMPARE(readJson(target), sampleObject());
    QCOMPARE(fileBytes(foreign), foreignBytes);
    QVERIFY(!QFileInfo::exists(usable));
}

QTEST_GUILESS_MAIN(TestSecureConfig)
#include "test_secure_config.moc"
