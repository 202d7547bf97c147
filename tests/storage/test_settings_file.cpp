// The settings file on disk: first start, unreadable and plain files, legacy locations,
// migrations written back, revert, the saving list operations and a failed save.
#include "app_settings.h"
#include "background_saver.h"
#include "data_paths.h"
#include "secure_config.h"
#include "settings_keys.h"
#include "support_changed_settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A fixed, well-formed lowercase UUID used as an app_id that load accepts and keeps, so tests can
// check that it survives migration, a legacy move and a save unchanged.
const char kUuid[] = "0f8fad5b-d9cb-469f-a165-70867728950e";

// Creates any missing parent folders first, because init() removes both trees before each test. A
// failed open or a short write aborts the whole run with qFatal, so no test goes on against a file
// that isn't there.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// Gives the unencrypted JSON text used to stand for older or hand-written settings files.
// secure_config::isEncrypted stays false for such a file until a save rewrites it.
QByteArray plainJson(const QJsonObject &o)
{
    return QJsonDocument(o).toJson();
}

// Passes only lowercase hyphenated hex in 8-4-4-4-12 groups, with no braces or spaces and not all
// zeros. Tests use it to check that load produced a newly generated id.
bool isFreshAppId(const QString &id)
{
    // Static, so the pattern is compiled once and reused by every call.
    static const QRegularExpression re(
        QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"));
    return re.match(id).hasMatch() && id != QLatin1String("00000000-0000-0000-0000-000000000000");
}

} // namespace

// Each slot runs with the XDG data and config locations redirected into one temporary root, so
// AppSettings reads and writes only there. Because init() empties both trees, every test begins as
// a first start unless it writes files itself.
class TestSettingsFile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void firstStartWritesEveryKey();
    void unusableFileStartsOver_data();
    void unusableFileStartsOver();
    void plainFileIsReadAndEncryptedOnSave();
    void invalidAppIdIsRenewedAndSaved();
    void legacyFileMovesIntoDataFolder();
    void legacyEmptyFileStaysInPlace();
    void saveThenLoadKeepsEveryMember();
    void revertAfterDeletionResets();
    void revertOfAnUnreadableFileChangesNothing();
    void correspondentOperations();
    void commandOperationSaves();
    void failedSaveKeepsMembers();

private:
    // Holds both the data and the config tree. QTemporaryDir removes it when the test object is
    // destroyed.
    QTemporaryDir m_root;
    // Expected application data folder under the redirected XDG_DATA_HOME, where the settings,
    // sessions and messages files are placed.
    QString m_dataDir;
    // Older location under XDG_CONFIG_HOME that load searches for files to move into m_dataDir.
    QString m_legacyDir;
};

// The environment and the application names must be set before any path helper runs, because the
// paths are built from them. The comparisons below pin the layout that every later test relies on.
void TestSettingsFile::initTestCase()
{
    QVERIFY(m_root.isValid());
    // On XDG platforms these variables move the standard data and config locations into the
    // temporary root, keeping the user's real files untouched.
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_root.filePath(QStringLiteral("data"))));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_root.filePath(QStringLiteral("config"))));
    qputenv("USERNAME", "settings-test");
    // The organization and application names become the last two folders of both paths built
    // below.
    QCoreApplication::setOrganizationName(QStringLiteral("MOVRA"));
    QCoreApplication::setApplicationName(QStringLiteral("movra-app"));
    m_dataDir = m_root.filePath(QStringLiteral("data/MOVRA/movra-app"));
    m_legacyDir = m_root.filePath(QStringLiteral("config/MOVRA/movra-app"));
    // If this resolved anywhere else, every later check on files in m_dataDir would look in the
    // wrong place.
    QCOMPARE(appLocalDataDir(), m_dataDir);
    QCOMPARE(settingsFilePath(), m_dataDir + QStringLiteral("/movra-app-settings.json"));
    QCOMPARE(sessionsFilePath(), m_dataDir + QStringLiteral("/movra-sessions.json"));
    QCOMPARE(messagesFilePath(), m_dataDir + QStringLiteral("/movra-messages.json"));
    // Here the roaming location is the data folder itself; the move skips that candidate.
    QCOMPARE(legacyDataFileCandidates(QStringLiteral("x.json")),
             (QStringList{m_dataDir + QStringLiteral("/x.json"), m_legacyDir + QStringLiteral("/x.json")}));
}

// Removing both trees gives the next test no settings file and no legacy file, so one test's saves
// can't leak into the next.
void TestSettingsFile::init()
{
    QDir(m_root.filePath(QStringLiteral("data"))).removeRecursively();
    QDir(m_root.filePath(QStringLiteral("config"))).removeRecursively();
}

// With no file on disk, load() must create the data folder for the owner only, reset members to
// defaults and write an encrypted file holding every key of the table.
void TestSettingsFile::firstStartWritesEveryKey()
{
    AppSettings s;
    // Set before load to show that load replaces in-memory values rather than merging: after it,
    // the callsign is empty.
    s.setCallsign(QStringLiteral("STALE"));
    s.load();

    QVERIFY(QFileInfo(m_dataDir).isDir());
    // The folder must grant its owner read, write and search, and give group and others none of
    // the permissions in othersAny.
    const QFileDevice::Permissions ownerAll =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    const QFileDevice::Permissions othersAny = QFileDevice::ReadGroup | QFileDevice::WriteGroup
                                               | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                               | QFileDevice::WriteOther | QFileDevice::ExeOther;
    const QFileDevice::Permissions dirMode = QFileInfo(m_dataDir).permissions();
    QCOMPARE(dirMode & ownerAll, ownerAll);
    QCOMPARE(dirMode & othersAny, QFileDevice::Permissions());
    QVERIFY(secure_config::isEncrypted(settingsFilePath()));

    const QJsonObject root = secure_config::readJson(settingsFilePath());
    QStringList expected = {
        "app_blocked", "app_id", "audio_input", "audio_input_gain_db", "audio_output",
        "audio_over_tci", "auto_answer", "auto_answer_all", "auto_qso_full", "auto_qso_message",
        "auto_qso_text", "auto_save_inbox", "auto_send_max_wait_sec", "auto_send_outbox",
        "bands_enabled", "broadcast_reply_timeout_sec", "callsign", "cat_baud", "cat_icom_addr",
        "cat_icom_profile", "cat_link_method", "cat_manage_power", "cat_port", "cat_power_max_w",
        "cat_power_w", "cat_protocol", "cat_ptt_baud", "cat_ptt_line", "cat_ptt_method",
        "cat_ptt_port", "cat_rigctld_host", "cat_rigctld_port", "cat_tx_audio",
        "cat_yaesu_family", "command_view", "commands", "corr_policy", "correspondents",
        "default_addr", "fields", "journal_limit", "language", "listen_only",
        "message_id_counter", "op_freq_hz", "op_mode", "op_submode", "phy_band",
        "phy_band_version", "phy_fec", "phy_speed", "phy_speed_version", "poll_n", "poll_w_s",
        "ptt_mode", "purpose", "rx_squelch_trim_db", "session_timeout_sec", "sound_path",
        "squelch_calibrated", "squelch_floor_db", "srv_nickname", "srv_publish_addr",
        "srv_publish_allow", "srv_publish_deny", "srv_publish_incoming", "srv_publish_min_snr",
        "srv_publish_outgoing", "srv_publish_types", "srv_reauth_pending", "srv_session_since",
        "srv_station_id", "srv_station_since", "srv_token", "tci_host", "tci_manage_power",
        "tci_options", "tci_port", "tci_power_max_w", "tci_power_w", "tci_secure",
        "test_power_w", "test_use_power", "theme", "timezone", "tune_step_hz", "tx_level_pct",
        "vox_amp", "vox_dur_ms", "vox_freq", "vox_gap_ms", "vox_tail_gap_ms", "vox_tail_ms",
        "window_borderless"};
    // Guards the list itself. 94 is also the key count of SettingsKeys::write checked in the
    // key-table tests.
    QCOMPARE(expected.size(), 94);
    // QJsonObject::keys() returns its keys sorted, which is why the expected list is alphabetical.
    // A key added to or dropped from the table fails here.
    QCOMPARE(root.keys(), expected);

    const QString appId = root.value(QStringLiteral("app_id")).toString();
    QVERIFY2(isFreshAppId(appId), qPrintable(appId));
    QCOMPARE(s.appId(), appId);
    QCOMPARE(s.callsign(), QString());
    QCOMPARE(root.value(QStringLiteral("commands")).toArray(), QJsonArray());
    QCOMPARE(root.value(QStringLiteral("correspondents")).toArray(), QJsonArray());
    QCOMPARE(root.value(QStringLiteral("bands_enabled")).toArray(), (QJsonArray{3, 4, 6, 8, 12, 15}));
    // The counter is written as a decimal string ("0" on first start) so that large 64-bit values
    // survive JSON.
    QCOMPARE(root.value(QStringLiteral("message_id_counter")).toString(), QStringLiteral("0"));
    QCOMPARE(root.value(QStringLiteral("theme")).toString(), QStringLiteral("nature-foliage-deep-light"));
    QCOMPARE(root.value(QStringLiteral("tci_host")).toString(), QStringLiteral("127.0.0.1"));
    QCOMPARE(root.value(QStringLiteral("tci_port")).toInt(), 50001);

    // The default profile list has 19 entries in a fixed order. The VER entry at index 11 carries
    // the value that load always puts there, whatever the file held.
    const QJsonArray fields = root.value(QStringLiteral("fields")).toArray();
    QCOMPARE(fields.size(), 19);
    QCOMPARE(fields.at(11).toObject().value(QStringLiteral("key")).toString(), QStringLiteral("VER"));
    QCOMPARE(fields.at(11).toObject().value(QStringLiteral("value")).toString(), QStringLiteral("0.6.67"));
    // The flag stays false although the new file has "commands": []. It follows whether the file
    // that was read had the key, and on first start there was no file.
    QVERIFY(!s.commandsStored());
}

// "{}" is valid JSON and is simply replaced. Text that isn't JSON, a JSON array, and bytes that
// start with a container header but can't be opened are each copied aside before the first-run
// save overwrites the file.
void TestSettingsFile::unusableFileStartsOver_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("keptAside");
    QTest::newRow("empty object") << QByteArray("{}") << false;
    QTest::newRow("not json") << QByteArray("callsign=R1ABC") << true;
    QTest::newRow("array") << QByteArray("[1, 2]") << true;
    QTest::newRow("foreign container") << QByteArray("MOVRAENC1").append(QByteArray(80, '\x5a')) << true;
}

// For every row, load falls back to defaults and a fresh app_id, in memory and in the rewritten
// file, whatever the members held before.
void TestSettingsFile::unusableFileStartsOver()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, keptAside);
    writeFile(settingsFilePath(), content);
    AppSettings s;
    s.setCallsign(QStringLiteral("R1ABC"));
    s.setTheme(QStringLiteral("dark"));
    const QList<StoredFileNote> notes = s.load();
    QCOMPARE(s.callsign(), QString());
    QCOMPARE(s.theme(), QStringLiteral("nature-foliage-deep-light"));
    QVERIFY(isFreshAppId(s.appId()));
    const QJsonObject root = secure_config::readJson(settingsFilePath());
    QCOMPARE(root.value(QStringLiteral("app_id")).toString(), s.appId());

    // What could not be read is not lost: the first-run save puts it aside first.
    const QStringList aside = QDir(m_dataDir).entryList({QStringLiteral("movra-app-settings.json.*")},
                                                        QDir::Files);
    // An aside copy keeps the settings file name plus a suffix, which the wildcard matches. One
    // load makes at most one copy.
    QCOMPARE(aside.size(), keptAside ? 1 : 0);
    // ... and the load tells which file went where, for the operator.
    QCOMPARE(notes.size(), keptAside ? 1 : 0);
    if (keptAside) {
        QFile f(QDir(m_dataDir).filePath(aside.first()));
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The copy is byte for byte what was written, so nothing the operator had is lost.
        QCOMPARE(f.readAll(), content);
        QCOMPARE(notes.at(0).kind, StoredFileNote::Kind::SetAside);
        QCOMPARE(notes.at(0).path, settingsFilePath());
        QCOMPARE(notes.at(0).asidePath, QDir(m_dataDir).filePath(aside.first()));
    }
}

// A plain file is read as it is, with legacy keys migrated in memory. With a valid app_id, load
// writes nothing, so the file stays plain until an explicit save() encrypts it and drops legacy
// and unknown keys.
void TestSettingsFile::plainFileIsReadAndEncryptedOnSave()
{
    QJsonObject plain;
    plain.insert(QStringLiteral("app_id"), QLatin1String(kUuid));
    plain.insert(QStringLiteral("callsign"), QStringLiteral("R1ABC"));
    // Legacy milliseconds are converted to whole seconds: 1500 ms gives 1 s.
    plain.insert(QStringLiteral("poll_w_ms"), 1500);
    // With both legacy switches true, the PTT method and the link method both become "rigctld".
    plain.insert(QStringLiteral("cat_rig_ptt"), true);
    plain.insert(QStringLiteral("cat_rigctld_enabled"), true);
    // With no phy_speed_version present, the stored speed is treated as old and read one higher,
    // so 0 becomes 1.
    plain.insert(QStringLiteral("phy_speed"), 0);
    plain.insert(QStringLiteral("unknown_key"), 5);
    writeFile(settingsFilePath(), plainJson(plain));

    AppSettings s;
    s.load();
    QCOMPARE(s.callsign(), QStringLiteral("R1ABC"));
    QCOMPARE(s.appId(), QLatin1String(kUuid));
    QCOMPARE(s.pollWS(), 1);
    QCOMPARE(s.catPttMethod(), QStringLiteral("rigctld"));
    QCOMPARE(s.catLinkMethod(), QStringLiteral("rigctld"));
    QCOMPARE(s.phySpeed(), 1);
    // Still plain, which proves load didn't save. Only a first start or a renewed app_id writes
    // during load.
    QVERIFY2(!secure_config::isEncrypted(settingsFilePath()), "a valid app_id needs no save");

    QVERIFY(s.save());
    QVERIFY(secure_config::isEncrypted(settingsFilePath()));
    const QJsonObject root = secure_config::readJson(settingsFilePath());
    // None of the legacy keys or the unknown key is written back; only names in the key table
    // survive a save.
    for (const char *gone : {"poll_w_ms", "cat_rig_ptt", "cat_rigctld_enabled", "unknown_key"})
        QVERIFY2(!root.contains(QLatin1String(gone)), gone);
    QCOMPARE(root.value(QStringLiteral("poll_w_s")).toInt(), 1);
    QCOMPARE(root.value(QStringLiteral("callsign")).toString(), QStringLiteral("R1ABC"));

    // Read back, the speed is no longer raised: the marker is now in the file.
    AppSettings again;
    again.load();
    QCOMPARE(again.phySpeed(), 1);
    QCOMPARE(again.catPttMethod(), QStringLiteral("rigctld"));
}

// An app_id that fails the check is replaced during load, and load saves at once, encrypting the
// file. Other values are carried over unchanged.
void TestSettingsFile::invalidAppIdIsRenewedAndSaved()
{
    writeFile(settingsFilePath(), plainJson(QJsonObject{{"app_id", "bad"}, {"callsign", "R1ABC"}}));
    AppSettings s;
    s.load();
    QVERIFY(isFreshAppId(s.appId()));
    QVERIFY(secure_config::isEncrypted(settingsFilePath()));
    const QJsonObject root = secure_config::readJson(settingsFilePath());
    QCOMPARE(root.value(QStringLiteral("app_id")).toString(), s.appId());
    QCOMPARE(root.value(QStringLiteral("callsign")).toString(), QStringLiteral("R1ABC"));
}

// With nothing in the data folder, load finds the settings file in the legacy config folder and
// moves it together with the sessions file. The originals are gone afterwards, and the moved
// sessions content is intact.
void TestSettingsFile::legacyFileMovesIntoDataFolder()
{
    const QString legacySettings = m_legacyDir + QStringLiteral("/movra-app-settings.json");
    const QString legacySessions = m_legacyDir + QStringLiteral("/movra-sessions.json");
    writeFile(legacySettings, plainJson(QJsonObject{{"app_id", kUuid}, {"callsign", "UA3XYZ"}}));
    writeFile(legacySessions, plainJson(QJsonObject{{"schema", 2}}));

    AppSettings s;
    s.load();
    QCOMPARE(s.callsign(), QStringLiteral("UA3XYZ"));
    QCOMPARE(s.appId(), QLatin1String(kUuid));
    QVERIFY(!QFile::exists(legacySettings));
    QVERIFY(!QFile::exists(legacySessions));
    QVERIFY(secure_config::isEncrypted(settingsFilePath()));
    QCOMPARE(secure_config::readJson(sessionsFilePath()).value(QStringLiteral("schema")).toInt(), 2);
}

// A legacy file holding only "{}" is not moved and stays where it is. Load then goes through a
// first start, making a fresh id and a new file in the data folder.
void TestSettingsFile::legacyEmptyFileStaysInPlace()
{
    const QString legacySettings = m_legacyDir + QStringLiteral("/movra-app-settings.json");
    writeFile(legacySettings, QByteArray("{}"));
    AppSettings s;
    s.load();
    QVERIFY(QFile::exists(legacySettings));
    QVERIFY(isFreshAppId(s.appId()));
    QVERIFY(QFile::exists(settingsFilePath()));
}

// changeEveryMember sets every member away from its default. Comparing the whole written form
// after a disk round trip catches any key that save or load drops. The id and counter are checked
// on their own as well.
void TestSettingsFile::saveThenLoadKeepsEveryMember()
{
    AppSettings changed;
    changeEveryMember(changed);
    QVERIFY(changed.save());

    AppSettings reloaded;
    reloaded.load();
    QCOMPARE(SettingsKeys::write(reloaded), SettingsKeys::write(changed));
    QCOMPARE(reloaded.appId(), changed.appId());
    QCOMPARE(reloaded.messageIdCounter(), changed.messageIdCounter());
    QCOMPARE(reloaded.commands().size(), 1);
    QVERIFY(reloaded.commandsStored());
}

// Loading an existing file keeps its app_id and applies the read clamps. Once the file is deleted,
// reload() acts as a first start: defaults come back and a new id is made.
void TestSettingsFile::revertAfterDeletionResets()
{
    AppSettings s;
    s.load();
    const QString firstId = s.appId();
    s.setCallsign(QStringLiteral("R1ABC"));
    // 150 is above the 100 limit; after the save and load it reads as 100, the bound applied when
    // reading.
    s.setTxLevelPct(150);
    QVERIFY(s.save());

    s.load();
    QCOMPARE(s.callsign(), QStringLiteral("R1ABC"));
    QCOMPARE(s.txLevelPct(), 100);
    QCOMPARE(s.appId(), firstId);

    QVERIFY(QFile::remove(settingsFilePath()));
    // Returns true here, because a missing file is recreated from defaults rather than counted as
    // unreadable.
    QVERIFY(s.reload());
    QCOMPARE(s.callsign(), QString());
    QCOMPARE(s.txLevelPct(), 95);
    QVERIFY(isFreshAppId(s.appId()));
    QVERIFY(s.appId() != firstId);
}

// Read again while running (the settings dialog's Cancel), a file that cannot be read leaves
// the settings in use and the file itself as they are.
void TestSettingsFile::revertOfAnUnreadableFileChangesNothing()
{
    AppSettings s;
    s.load();
    s.setCallsign(QStringLiteral("R1ABC"));
    s.setSrvToken(QStringLiteral("token"));
    QVERIFY(s.save());
    const QJsonObject before = SettingsKeys::write(s);
    const QByteArray damaged = QByteArray("MOVRAENC1").append(QByteArray(80, '\x5a'));
    writeFile(settingsFilePath(), damaged);

    // The failed decryption is expected to log a warning starting "secure_config: ".
    // QTest::ignoreMessage suppresses it, and the test fails if no such message appears.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^secure_config: ")));
    // Unlike load on an unusable file, reload returns false and leaves the members, the damaged
    // bytes and the folder as they were, with no aside copy.
    QVERIFY(!s.reload());
    QCOMPARE(SettingsKeys::write(s), before);
    QFile f(settingsFilePath());
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), damaged);
    QCOMPARE(QDir(m_dataDir).entryList({QStringLiteral("movra-app-settings.json.*")}, QDir::Files),
             QStringList());
}

// Each operation that changes the list saves at once, so the file follows memory. The test covers
// trimming, case-insensitive look-up, rejected names, duplicates and the background variant.
void TestSettingsFile::correspondentOperations()
{
    AppSettings s;
    s.load();
    // Reads the file fresh on every call, so each check sees what is on disk rather than in
    // memory.
    auto storedList = [] {
        return secure_config::readJson(settingsFilePath()).value(QStringLiteral("correspondents")).toArray();
    };

    // Surrounding spaces are trimmed before the name is stored and saved.
    s.addCorrespondent(QStringLiteral("  R1ABC "));
    QCOMPARE(s.correspondents(), QStringList{"R1ABC"});
    QCOMPARE(storedList(), QJsonArray{"R1ABC"});
    // The look-up ignores case.
    QVERIFY(s.hasCorrespondent(QStringLiteral("r1abc")));

    // Operations that change nothing must not save: the removed file stays away.
    QVERIFY(QFile::remove(settingsFilePath()));
    // Each of these leaves the list unchanged: a name that differs only in case, blanks, an empty
    // string, and names containing *, # or $.
    for (const char *ignored : {"r1abc", "   ", "", "R*1", "R#1", "R$1"})
        s.addCorrespondent(QLatin1String(ignored));
    // A leading space makes the removal miss, as does a name that isn't in the list.
    s.removeCorrespondent(QStringLiteral(" R1ABC"));
    s.removeCorrespondent(QStringLiteral("UA3XYZ"));
    QVERIFY(!QFile::exists(settingsFilePath()));
    QCOMPARE(s.correspondents(), QStringList{"R1ABC"});

    // Removal matches the name ignoring case, and emptying the list is saved as [].
    s.removeCorrespondent(QStringLiteral("r1Abc"));
    QVERIFY(s.correspondents().isEmpty());
    QCOMPARE(storedList(), QJsonArray());

    // setCorrespondents stores the list as given, keeping duplicates and "*", which
    // addCorrespondent would refuse.
    s.setCorrespondents({QStringLiteral("A1"), QStringLiteral("A1"), QStringLiteral("*")});
    QCOMPARE(storedList(), (QJsonArray{"A1", "A1", "*"}));

    // The look-up follows every change: a duplicate keeps the callsign known until both go.
    s.setCorrespondents({QStringLiteral("a1"), QStringLiteral("A1")});
    // Each call removes only one matching entry, so after the first removal "A1" is still known
    // through the remaining "a1".
    s.removeCorrespondent(QStringLiteral("A1"));
    QVERIFY(s.hasCorrespondent(QStringLiteral("A1")));
    s.removeCorrespondent(QStringLiteral("a1"));
    QVERIFY(!s.hasCorrespondent(QStringLiteral("A1")));
    // Memory and the look-up change at once, while the file write is handed to BackgroundSaver.
    s.setCorrespondentsInBackground({QStringLiteral("B2")});
    QVERIFY(s.hasCorrespondent(QStringLiteral("b2")));
    // Appended ones are known beside the earlier ones; a shorter list forgets what it lost.
    s.setCorrespondentsInBackground({QStringLiteral("B2"), QStringLiteral("c3"), QStringLiteral("D4")});
    QVERIFY(s.hasCorrespondent(QStringLiteral("B2")) && s.hasCorrespondent(QStringLiteral("C3")));
    s.setCorrespondentsInBackground({QStringLiteral("B2"), QStringLiteral("c3")});
    QVERIFY(!s.hasCorrespondent(QStringLiteral("d4")));
    s.setCorrespondentsInBackground({QStringLiteral("B2")});
    // Waits for the queued writes before a new object reads the file. Otherwise the file could
    // still hold an earlier list.
    BackgroundSaver::shared().waitUntilIdle();
    AppSettings reread;
    reread.load();
    QVERIFY(reread.hasCorrespondent(QStringLiteral("B2")));
    QVERIFY(!reread.hasCorrespondent(QStringLiteral("A1")));
}

// setCommands saves at once and marks commands as stored even for an empty list. A second object
// that loads the file sees the flag, and later the one command.
void TestSettingsFile::commandOperationSaves()
{
    AppSettings s;
    s.load();
    QVERIFY(!s.commandsStored());
    s.setCommands({});
    QVERIFY(s.commandsStored());

    AppSettings reloaded;
    reloaded.load();
    QVERIFY(reloaded.commandsStored());

    UserCommand c;
    c.name = QStringLiteral("cq");
    c.text = QStringLiteral("CQ de %1");
    s.setCommands({c});
    // Calling load again on the same object picks up the list saved since its first load.
    reloaded.load();
    QCOMPARE(reloaded.commands().size(), 1);
    QCOMPARE(reloaded.commands().at(0).text, QStringLiteral("CQ de %1"));
}

// A folder at the file's path makes save() fail. The members keep the value set before the failed
// save, and once the folder is gone the same save succeeds.
void TestSettingsFile::failedSaveKeepsMembers()
{
    AppSettings s;
    s.load();
    const QString path = settingsFilePath();
    QVERIFY(QFile::remove(path));
    QVERIFY(QDir().mkdir(path)); // a folder where the file should go cannot be written over
    s.setCallsign(QStringLiteral("R1ABC"));
    QVERIFY(!s.save());
    QCOMPARE(s.callsign(), QStringLiteral("R1ABC"));
    QVERIFY(QDir().rmdir(path));
    QVERIFY(s.save());
    QCOMPARE(secure_config::readJson(path).value(QStringLiteral("callsign")).toString(),
             QStringLiteral("R1ABC"));
}

// Provides main with a QCoreApplication and no GUI, which is enough for the path helpers and the
// background saver.
QTEST_GUILESS_MAIN(TestSettingsFile)
#include "test_settings_file.moc"
