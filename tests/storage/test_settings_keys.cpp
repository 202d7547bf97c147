// The key table of the settings file: load rules, fallbacks, clamps, legacy keys, lists and
// the written form, exercised on the JSON object without touching the disk.
#include "app_settings.h"
#include "settings_keys.h"
#include "support_changed_settings.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <cmath>
#include <functional>
#include <limits>

namespace {

// Any parse error, or a document that isn't an object, aborts the run. A typo in a case can't then
// pass as an empty object.
QJsonObject parse(const char *json)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(json), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        qFatal("bad test JSON: %s", json);
    return doc.object();
}

// Runs only the key-table read on a new object, with no file access. The bool that read returns is
// ignored here.
AppSettings loaded(const QJsonObject &root)
{
    AppSettings s;
    SettingsKeys::read(s, root);
    return s;
}

// One JSON input, the accessor to check and the expected value. Holding both sides as QVariant
// lets int, double, bool, string and qint64 results share one table.
struct LoadCase
{
    const char *json;
    std::function<QVariant(const AppSettings &)> get;
    QVariant expected;
};

// The same fixed, valid id as in the file tests, expected to be kept when read.
const char kUuid[] = "0f8fad5b-d9cb-469f-a165-70867728950e";

} // namespace

// Exercises SettingsKeys::read and write directly on QJsonObject values, so each rule can be
// checked without a settings file on disk.
class TestSettingsKeys : public QObject
{
    Q_OBJECT

private slots:
    void loadRulesOfSingleKeys();
    void numbersThatDoNotFitTakeTheFallback();
    void fallbackReplacesEarlierValueButThemeAndBandsStay();
    void legacyKeysMigrate();
    void appIdIsCheckedAndRenewed();
    void messageIdCounterSurvivesFullRange();
    void tciOptionsReadStrictWords();
    void bandsList();
    void correspondentsAndCommands();
    void profileFieldsMergeByKey();
    void writtenFormHasEveryKeyInItsKind();
    void roundTripKeepsEveryChangedMember();
};

// Each case loads one key into a fresh object and checks one accessor. A number out of range
// mostly clamps, as tci_port 70000 becomes 65535 and 0 becomes 1. A value of the wrong JSON type
// takes the default, as "4000" gives 50001.
void TestSettingsKeys::loadRulesOfSingleKeys()
{
    using S = const AppSettings &;
    // Rules differ per key. auto_send_max_wait_sec 30.5 takes the default 60 while 3 rises to 5.
    // op_freq_hz truncates toward zero, 7074000.9 to 7074000 and -3.7 to -3. Booleans must be JSON
    // booleans, and strings such as callsign are kept with their spaces. ptt_mode is trimmed and
    // lowercased, and anything unknown becomes "vox". "DEBUG" and "Manual" miss their lowercase
    // words.
    const LoadCase cases[] = {
        {R"({"tci_port": 70000})", [](S s) { return s.tciPort(); }, 65535},
        {R"({"tci_port": 0})", [](S s) { return s.tciPort(); }, 1},
        {R"({"tci_port": "4000"})", [](S s) { return s.tciPort(); }, 50001},
        {R"({"auto_send_max_wait_sec": 30.5})", [](S s) { return s.autoSendMaxWaitSec(); }, 60},
        {R"({"auto_send_max_wait_sec": 3})", [](S s) { return s.autoSendMaxWaitSec(); }, 5},
        {R"({"auto_send_max_wait_sec": 60.0})", [](S s) { return s.autoSendMaxWaitSec(); }, 60},
        {R"({"vox_amp": 1.2})", [](S s) { return s.voxAmp(); }, 0.95},
        {R"({"vox_amp": -1})", [](S s) { return s.voxAmp(); }, 0.0},
        {R"({"vox_freq": 50})", [](S s) { return s.voxFreq(); }, 100.0},
        {R"({"tx_level_pct": 150})", [](S s) { return s.txLevelPct(); }, 100},
        {R"({"squelch_floor_db": -250.5})", [](S s) { return s.squelchFloorDb(); }, -250.5},
        {R"({"srv_publish_min_snr": 150})", [](S s) { return s.srvPublishMinSnr(); }, 99.0},
        {R"({"cat_icom_addr": 300})", [](S s) { return s.catIcomAddr(); }, 300},
        {R"({"cat_baud": 300})", [](S s) { return s.catBaud(); }, 1200},
        {R"({"journal_limit": 10})", [](S s) { return s.journalLimit(); }, 100},
        {R"({"phy_fec": 0})", [](S s) { return s.phyFec(); }, 5},
        {R"({"phy_fec": 6})", [](S s) { return s.phyFec(); }, 6},
        {R"({"phy_band": 0})", [](S s) { return s.phyBand(); }, 0},
        {R"({"phy_band": 7})", [](S s) { return s.phyBand(); }, 1},
        {R"({"phy_speed": 9, "phy_speed_version": 1})", [](S s) { return s.phySpeed(); }, 5},
        {R"({"phy_speed": 4, "phy_speed_version": 1})", [](S s) { return s.phySpeed(); }, 4},
        {R"({"phy_speed": 4})", [](S s) { return s.phySpeed(); }, 5},
        {R"({"phy_speed": 0})", [](S s) { return s.phySpeed(); }, 1},
        {R"({"phy_speed": 2147483647})", [](S s) { return s.phySpeed(); }, 5},
        {R"({"phy_speed_version": 1})", [](S s) { return s.phySpeed(); }, 1},
        {R"({"listen_only": 1})", [](S s) { return s.listenOnly(); }, 0},
        {R"({"listen_only": true})", [](S s) { return s.listenOnly(); }, 1},
        {R"({"auto_answer": "false"})", [](S s) { return s.autoAnswer(); }, true},
        {R"({"auto_answer": false})", [](S s) { return s.autoAnswer(); }, false},
        {R"({"purpose": "DEBUG"})", [](S s) { return s.purpose(); }, 0},
        {R"({"purpose": "debug"})", [](S s) { return s.purpose(); }, 1},
        {R"({"command_view": "TECHNICAL"})", [](S s) { return s.commandView(); }, 1},
        {R"({"command_view": "other"})", [](S s) { return s.commandView(); }, 0},
        {R"({"corr_policy": "contact"})", [](S s) { return s.corrPolicy(); }, 1},
        {R"({"corr_policy": "manual"})", [](S s) { return s.corrPolicy(); }, 2},
        {R"({"corr_policy": "Manual"})", [](S s) { return s.corrPolicy(); }, 0},
        {R"({"ptt_mode": " CAT "})", [](S s) { return s.pttMode(); }, QStringLiteral("cat")},
        {R"({"ptt_mode": "ptt"})", [](S s) { return s.pttMode(); }, QStringLiteral("vox")},
        {R"({"ptt_mode": 3})", [](S s) { return s.pttMode(); }, QStringLiteral("vox")},
        {R"({"op_freq_hz": 7074000.9})", [](S s) { return s.opFreqHz(); }, qint64(7074000)},
        {R"({"op_freq_hz": -3.7})", [](S s) { return s.opFreqHz(); }, qint64(-3)},
        {R"({"srv_session_since": 1700000000})", [](S s) { return s.srvSessionSince(); },
         qint64(1700000000)},
        {R"({"callsign": " R1ABC "})", [](S s) { return s.callsign(); }, QStringLiteral(" R1ABC ")},
        {R"({"callsign": 5})", [](S s) { return s.callsign(); }, QString()},
        {R"({"tci_host": null})", [](S s) { return s.tciHost(); }, QStringLiteral("127.0.0.1")},
        {R"({"tci_host": "192.168.1.50"})", [](S s) { return s.tciHost(); }, QStringLiteral("192.168.1.50")},
        {R"({"cat_protocol": "Yaesu"})", [](S s) { return s.catProtocol(); }, QStringLiteral("Yaesu")},
        {R"({"srv_publish_addr": "odd"})", [](S s) { return s.srvPublishAddr(); }, QStringLiteral("odd")},
    };
    // A brand-new object per case keeps one case's values from leaking into the next. A failure
    // prints the JSON with what was got and what was wanted.
    for (const LoadCase &c : cases) {
        const QVariant got = c.get(loaded(parse(c.json)));
        QVERIFY2(got == c.expected,
                 qPrintable(QStringLiteral("%1: got %2, want %3")
                                .arg(QLatin1String(c.json), got.toString(), c.expected.toString())));
    }
}

// NaN and both infinities take each key's fallback rather than a clamp. This includes the legacy
// poll_w_ms and elements inside the bands array.
void TestSettingsKeys::numbersThatDoNotFitTakeTheFallback()
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (double bad : {nan, inf, -inf}) {
        QJsonObject root;
        root.insert(QStringLiteral("tci_port"), bad);
        root.insert(QStringLiteral("vox_freq"), bad);
        root.insert(QStringLiteral("squelch_floor_db"), bad);
        root.insert(QStringLiteral("op_freq_hz"), bad);
        root.insert(QStringLiteral("message_id_counter"), bad);
        root.insert(QStringLiteral("poll_w_ms"), bad);
        // The array itself is still accepted; only the bad element is read as a band id.
        root.insert(QStringLiteral("bands_enabled"), QJsonArray{bad, 4});
        const AppSettings s = loaded(root);
        QCOMPARE(s.tciPort(), 50001);
        QCOMPARE(s.voxFreq(), 600.0);
        QCOMPARE(s.squelchFloorDb(), 0.0);
        QCOMPARE(s.opFreqHz(), qint64(14100000));
        QCOMPARE(s.messageIdCounter(), quint64(0));
        // 600 is the poll_w_s default, showing that an unusable poll_w_ms leaves it untouched.
        QCOMPARE(s.pollWS(), 600);
        QVERIFY(s.isBandEnabled(0)); // a non-number element counts as 0
        QVERIFY(s.isBandEnabled(4));
    }

    // Outside the target integer range: the fallback, not the clamp.
    const AppSettings s = loaded(parse(R"({"tci_port": 1e10, "cat_icom_addr": -3000000000,
        "op_freq_hz": 1e19, "srv_station_since": -1e19, "message_id_counter": 2e19,
        "phy_band": 4294967296})"));
    QCOMPARE(s.tciPort(), 50001);
    // Compare tci_port 70000, which clamps to 65535: 1e10 doesn't fit the integer type at all, so
    // it takes the fallback 50001. Likewise cat_icom_addr far below the range gives its default
    // 148.
    QCOMPARE(s.catIcomAddr(), 148);
    QCOMPARE(s.opFreqHz(), qint64(14100000));
    QCOMPARE(s.srvStationSince(), qint64(0));
    QCOMPARE(s.messageIdCounter(), quint64(0));
    QCOMPARE(s.phyBand(), 1);
}

// read resets every member the JSON gives no usable value for, including ones set beforehand such
// as callsign and the TCI endpoint. Theme and the band set keep their earlier values when their
// keys are missing or of the wrong type.
void TestSettingsKeys::fallbackReplacesEarlierValueButThemeAndBandsStay()
{
    AppSettings s;
    s.setCallsign(QStringLiteral("R1ABC"));
    s.setTciEndpoint(QStringLiteral("10.0.0.1"), 1234);
    s.setTheme(QStringLiteral("dark"));
    s.setBandEnabled(3, false);
    s.setBandEnabled(5, true);
    SettingsKeys::read(s, parse(R"({"tci_port": "x", "theme": 7})"));
    QCOMPARE(s.callsign(), QString());
    QCOMPARE(s.tciHost(), QStringLiteral("127.0.0.1"));
    QCOMPARE(s.tciPort(), 50001);
    QCOMPARE(s.theme(), QStringLiteral("dark"));
    QVERIFY(!s.isBandEnabled(3));
    QVERIFY(s.isBandEnabled(5));

    // An empty string is a valid theme and replaces "dark"; only a value that isn't a string is
    // passed over.
    SettingsKeys::read(s, parse(R"({"theme": ""})"));
    QCOMPARE(s.theme(), QString());
}

void TestSettingsKeys::legacyKeysMigrate()
{
    // "No submode" stored as the selector's dash reads as empty; a real submode stays.
    QCOMPARE(loaded(parse(R"({"op_submode": "\u2014"})")).opSubmode(), QString());
    QCOMPARE(loaded(parse(R"({"op_submode": "LSB"})")).opSubmode(), QStringLiteral("LSB"));
    // Legacy milliseconds become seconds: 1500 gives 1, and 7200000 is capped at 3600. When
    // poll_w_s is present it wins, an unusable poll_w_ms leaves the default 600, and poll_w_s 0
    // rises to 1.
    QCOMPARE(loaded(parse(R"({"poll_w_ms": 1500})")).pollWS(), 1);
    QCOMPARE(loaded(parse(R"({"poll_w_ms": 7200000})")).pollWS(), 3600);
    QCOMPARE(loaded(parse(R"({"poll_w_ms": 1500, "poll_w_s": 30})")).pollWS(), 30);
    QCOMPARE(loaded(parse(R"({"poll_w_ms": "x"})")).pollWS(), 600);
    QCOMPARE(loaded(parse(R"({"poll_w_s": 0})")).pollWS(), 1);

    struct Case
    {
        const char *json;
        const char *pttMethod;
        const char *linkMethod;
    };
    // cat_rig_ptt gives PTT "rigctld" when true and "line" when false. cat_rigctld_enabled gives
    // link "rigctld" or "none", and on its own also sets PTT to "line". A current method key
    // beside a legacy one wins, and with neither both methods stay "cat".
    const Case cases[] = {
        {R"({"cat_rig_ptt": true})", "rigctld", "cat"},
        {R"({"cat_rig_ptt": false})", "line", "cat"},
        {R"({"cat_rigctld_enabled": true})", "line", "rigctld"},
        {R"({"cat_rigctld_enabled": false})", "line", "none"},
        {R"({"cat_rig_ptt": true, "cat_rigctld_enabled": true})", "rigctld", "rigctld"},
        {R"({"cat_rig_ptt": true, "cat_ptt_method": "separate"})", "separate", "cat"},
        {R"({"cat_rigctld_enabled": true, "cat_link_method": "none"})", "line", "none"},
        {R"({})", "cat", "cat"},
    };
    for (const Case &c : cases) {
        const AppSettings s = loaded(parse(c.json));
        QVERIFY2(s.catPttMethod() == QLatin1String(c.pttMethod), c.json);
        QVERIFY2(s.catLinkMethod() == QLatin1String(c.linkMethod), c.json);
    }
}

// read returns true only when it had to generate a new app_id, telling the caller to save; false
// means the stored id was kept.
void TestSettingsKeys::appIdIsCheckedAndRenewed()
{
    // Matches only the lowercase, brace-free form, so a passing id is a generated one rather than
    // any of the rejected inputs.
    const QRegularExpression fresh(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"));
    const char *renewed[] = {
        R"({})",
        R"({"app_id": ""})",
        R"({"app_id": "   "})",
        R"({"app_id": "not-a-uuid"})",
        R"({"app_id": "00000000-0000-0000-0000-000000000000"})",
        R"({"app_id": "{0f8fad5b-d9cb-469f-a165-70867728950e"})",
        R"({"app_id": "0f8fad5b-d9cb-469f-a165-70867728950e-extra"})",
        R"({"app_id": 12})",
    };
    for (const char *json : renewed) {
        AppSettings s;
        QVERIFY2(SettingsKeys::read(s, parse(json)), json);
        QVERIFY2(fresh.match(s.appId()).hasMatch(), json);
    }

    struct Kept
    {
        const char *json;
        const char *appId;
    };
    // A kept id is trimmed of surrounding spaces; the braced uppercase form is kept exactly as
    // written.
    const Kept kept[] = {
        {R"({"app_id": " 0f8fad5b-d9cb-469f-a165-70867728950e "})", kUuid},
        {R"({"app_id": "{0F8FAD5B-D9CB-469F-A165-70867728950E}"})", "{0F8FAD5B-D9CB-469F-A165-70867728950E}"},
    };
    for (const Kept &k : kept) {
        AppSettings s;
        QVERIFY2(!SettingsKeys::read(s, parse(k.json)), k.json);
        QCOMPARE(s.appId(), QLatin1String(k.appId));
    }
}

void TestSettingsKeys::messageIdCounterSurvivesFullRange()
{
    // The counter is read from a decimal string so the full 64-bit range survives; a JSON number,
    // being a double, can't hold the maximum exactly.
    AppSettings s = loaded(parse(R"({"message_id_counter": "18446744073709551615"})"));
    QCOMPARE(s.messageIdCounter(), std::numeric_limits<quint64>::max());
    QCOMPARE(SettingsKeys::write(s).value(QStringLiteral("message_id_counter")).toString(),
             QStringLiteral("18446744073709551615"));

    // Non-digits, one past the maximum, a minus sign, a leading space, a negative number and a
    // missing key all give 0.
    const char *zero[] = {
        R"({"message_id_counter": "abc"})",
        R"({"message_id_counter": "18446744073709551616"})",
        R"({"message_id_counter": "-1"})",
        R"({"message_id_counter": " 5"})",
        R"({"message_id_counter": -5})",
        R"({})",
    };
    for (const char *json : zero)
        QVERIFY2(loaded(parse(json)).messageIdCounter() == 0, json);

    // A plain JSON number is still accepted on read, but the counter is always written back as a
    // string.
    s = loaded(parse(R"({"message_id_counter": 42})"));
    QCOMPARE(s.messageIdCounter(), quint64(42));
    const QJsonValue written = SettingsKeys::write(s).value(QStringLiteral("message_id_counter"));
    QVERIFY(written.isString());
    QCOMPARE(written.toString(), QStringLiteral("42"));
}

// Only the exact lowercase words "on" and "skip" count; "ON", other words and numbers read as off.
// Options missing from the object are reset to off, as RX_NR_ENABLE shows after being set on.
void TestSettingsKeys::tciOptionsReadStrictWords()
{
    AppSettings s;
    s.setTciOption(QStringLiteral("RX_NR_ENABLE"), TciOptionOn);
    SettingsKeys::read(s, parse(R"({"tci_options": {"RX_NB_ENABLE": "ON", "RX_ANC_ENABLE": "on",
        "RX_ANF_ENABLE": "skip", "SQL_ENABLE": 1, "OTHER": "on"}})"));
    QCOMPARE(s.tciOption(QStringLiteral("RX_NB_ENABLE")), TciOptionOff);
    QCOMPARE(s.tciOption(QStringLiteral("RX_NR_ENABLE")), TciOptionOff);
    QCOMPARE(s.tciOption(QStringLiteral("RX_ANC_ENABLE")), TciOptionOn);
    QCOMPARE(s.tciOption(QStringLiteral("RX_ANF_ENABLE")), TciOptionSkip);
    QCOMPARE(s.tciOption(QStringLiteral("SQL_ENABLE")), TciOptionOff);
    // A name that isn't one of the known options reads as off.
    QCOMPARE(s.tciOption(QStringLiteral("OTHER")), TciOptionOff);

    s.setTciOption(QStringLiteral("RX_BIN_ENABLE"), TciOptionSkip);
    // A value that isn't an object resets every known option to off, including one set to skip
    // before the read.
    SettingsKeys::read(s, parse(R"({"tci_options": []})"));
    for (const QString &name : tciOptionNames())
        QCOMPARE(s.tciOption(name), TciOptionOff);

    const QJsonObject written = SettingsKeys::write(loaded(parse(
        R"({"tci_options": {"RX_APF_ENABLE": "on", "SQL_ENABLE": "skip"}})"))).value(QStringLiteral("tci_options")).toObject();
    // The written object has one entry per known option name, 7 here, each as a lowercase word.
    QCOMPARE(written.size(), 7);
    QCOMPARE(written.value(QStringLiteral("RX_APF_ENABLE")).toString(), QStringLiteral("on"));
    QCOMPARE(written.value(QStringLiteral("SQL_ENABLE")).toString(), QStringLiteral("skip"));
    QCOMPARE(written.value(QStringLiteral("RX_NB_ENABLE")).toString(), QStringLiteral("off"));
}

void TestSettingsKeys::bandsList()
{
    // Scans from -1 to 299 so that ids outside the valid range would show up if they were ever
    // accepted.
    auto enabled = [](const AppSettings &s) {
        QList<int> ids;
        for (int id = -1; id < 300; ++id) {
            if (s.isBandEnabled(id))
                ids.append(id);
        }
        return ids;
    };
    // A default object, never read, starts with this band set.
    QCOMPARE(enabled(AppSettings()), (QList<int>{3, 4, 6, 8, 12, 15}));
    QCOMPARE(enabled(loaded(parse(R"({"bands_enabled": []})"))), QList<int>());
    // A key of the wrong type clears the set, whereas a missing key leaves it as it was.
    QCOMPARE(enabled(loaded(parse(R"({"bands_enabled": "x"})"))), QList<int>());
    // 30 and -1 are out of range for the default set and are dropped. 5.5 and "7" are not whole
    // numbers, so both count as 0, which is why 0 appears.
    QCOMPARE(enabled(loaded(parse(R"({"bands_enabled": [1, 29, 30, -1, 5.5, "7"]})"))),
             (QList<int>{0, 1, 29}));
    QCOMPARE(enabled(loaded(parse(R"({"bands_enabled": [1, 29, 30, -1]})"))), (QList<int>{1, 29}));

    // A grown list accepts the higher ids it can hold; ids are written in ascending order.
    AppSettings s;
    s.setBandEnabled(40, true);
    // 40 fits the set grown by setBandEnabled, but 41 doesn't. The read then replaces the earlier
    // content with the list's valid ids.
    SettingsKeys::read(s, parse(R"({"bands_enabled": [40, 2, 41]})"));
    QCOMPARE(enabled(s), (QList<int>{2, 40}));
    QCOMPARE(SettingsKeys::write(s).value(QStringLiteral("bands_enabled")).toArray(), (QJsonArray{2, 40}));
}

// Correspondents keep strings exactly, duplicates and spaces included, and drop empty strings and
// non-strings. commandsStored is true whenever the commands key is present, even as null.
void TestSettingsKeys::correspondentsAndCommands()
{
    AppSettings s = loaded(parse(R"({"correspondents": ["R1ABC", "", 5, "R1ABC", " r2x "]})"));
    QCOMPARE(s.correspondents(), (QStringList{"R1ABC", "R1ABC", " r2x "}));
    QVERIFY(!s.commandsStored());

    s = loaded(parse(R"({"commands": []})"));
    QVERIFY(s.commandsStored());
    QVERIFY(s.commands().isEmpty());
    QVERIFY(loaded(parse(R"({"commands": null})")).commandsStored());

    s = loaded(parse(R"({"commands": [
        {"name": "cq", "dst": "*", "type": "command", "command": "?", "text": "QTH", "opts": "auto"},
        {"name": 1, "type": 2},
        "junk"]})"));
    // Elements of the wrong shape still become entries, with an empty name and type "text", so the
    // count stays 3.
    QCOMPARE(s.commands().size(), 3);
    const UserCommand &full = s.commands().at(0);
    QCOMPARE(full.name, QStringLiteral("cq"));
    QCOMPARE(full.dst, QStringLiteral("*"));
    QCOMPARE(full.type, QStringLiteral("command"));
    QCOMPARE(full.command, QStringLiteral("?"));
    QCOMPARE(full.text, QStringLiteral("QTH"));
    QCOMPARE(full.opts, QStringLiteral("auto"));
    for (int i : {1, 2}) {
        QCOMPARE(s.commands().at(i).name, QString());
        QCOMPARE(s.commands().at(i).type, QStringLiteral("text"));
    }

    const QJsonArray written = SettingsKeys::write(s).value(QStringLiteral("commands")).toArray();
    QCOMPARE(written.size(), 3);
    // Every written command carries all six keys, even the one made from the junk element.
    QCOMPARE(written.at(2).toObject().keys(),
             (QStringList{"command", "dst", "name", "opts", "text", "type"}));
}

void TestSettingsKeys::profileFieldsMergeByKey()
{
    // Entries from the file are merged by exact key into the fixed list of 19 fields. Unknown
    // keys, a lowercase "name" and the non-object element are dropped.
    const AppSettings s = loaded(parse(R"({"fields": [
        {"key": "NAME"},
        {"key": "QTH", "value": "Moscow", "toSender": false, "autoQuery": true, "policy": "never"},
        {"key": "QTH", "value": "Kazan"},
        {"key": "SNR", "toSender": true, "toCorr": true, "value": "x"},
        {"key": "VER", "value": "9.9.9"},
        {"key": "QTHLOC", "policy": "Always"},
        {"key": "NEW", "value": "dropped"},
        {"key": "name", "value": "case counts"},
        42]})"));
    const QList<ProfileField> &fields = s.profileFields();
    QCOMPARE(fields.size(), 19);
    QCOMPARE(fields.at(0).key, QStringLiteral("SNR"));
    QCOMPARE(fields.at(18).key, QStringLiteral("ITUZ"));

    // An element giving only its key keeps every default of that field.
    const ProfileField &name = fields.at(2);
    QCOMPARE(name.value, QString());
    QVERIFY(name.toSender && name.toCorr);
    QCOMPARE(name.policy, FieldPolicyNever);

    // The later element overrides only the members it gives: value becomes Kazan while toSender,
    // autoQuery and policy keep what the earlier element set.
    const ProfileField &qth = fields.at(4); // the later element wins
    QCOMPARE(qth.value, QStringLiteral("Kazan"));
    QVERIFY(!qth.toSender);
    QVERIFY(qth.autoQuery);
    QCOMPARE(qth.policy, FieldPolicyNever);

    // The file's true flags for SNR don't survive the read, but its value does.
    const ProfileField &snr = fields.at(0);
    QVERIFY(!snr.toSender && !snr.toCorr);
    QCOMPARE(snr.value, QStringLiteral("x"));

    // VER always carries the fixed value, whatever the file held. "Always" doesn't match a policy
    // word, so that field reads as on-request.
    QCOMPARE(s.profileFieldValue(QStringLiteral("VER")), QStringLiteral("0.6.67"));
    QCOMPARE(fields.at(5).policy, FieldPolicyOnRequest);
    QCOMPARE(s.profileFieldValue(QStringLiteral("NEW")), QString());

    const QJsonArray written = SettingsKeys::write(s).value(QStringLiteral("fields")).toArray();
    QCOMPARE(written.size(), 19);
    const QJsonObject qthJson = written.at(4).toObject();
    // Every written field carries all eight keys, in the sorted order QJsonObject::keys() returns.
    QCOMPARE(qthJson.keys(), (QStringList{"autoAnswer", "autoQuery", "key", "policy", "reportR",
                                          "toCorr", "toSender", "value"}));
    QCOMPARE(qthJson.value(QStringLiteral("policy")).toString(), QStringLiteral("never"));
    QCOMPARE(qthJson.value(QStringLiteral("value")).toString(), QStringLiteral("Kazan"));
}

// A default object writes all 94 keys with fixed JSON types: enumerations as strings, numbers as
// doubles, the counter as a string and options as an object. Legacy keys are never written.
void TestSettingsKeys::writtenFormHasEveryKeyInItsKind()
{
    const QJsonObject root = SettingsKeys::write(AppSettings());
    QCOMPARE(root.size(), 94);
    struct Kind
    {
        const char *key;
        QJsonValue::Type type;
    };
    const Kind kinds[] = {
        {"listen_only", QJsonValue::Bool},     {"purpose", QJsonValue::String},
        {"command_view", QJsonValue::String},  {"corr_policy", QJsonValue::String},
        {"tci_port", QJsonValue::Double},      {"op_freq_hz", QJsonValue::Double},
        {"message_id_counter", QJsonValue::String}, {"tci_options", QJsonValue::Object},
        {"bands_enabled", QJsonValue::Array},  {"fields", QJsonValue::Array},
        {"phy_speed_version", QJsonValue::Double}, {"phy_band_version", QJsonValue::Double},
        {"window_borderless", QJsonValue::Bool}, {"srv_publish_min_snr", QJsonValue::Double},
    };
    for (const Kind &k : kinds)
        QVERIFY2(root.value(QLatin1String(k.key)).type() == k.type, k.key);
    QCOMPARE(root.value(QStringLiteral("purpose")).toString(), QStringLiteral("main"));
    QCOMPARE(root.value(QStringLiteral("command_view")).toString(), QStringLiteral("human"));
    QCOMPARE(root.value(QStringLiteral("corr_policy")).toString(), QStringLiteral("all"));
    // The written speed version marks the stored speed as current, so the next read doesn't raise
    // it again.
    QCOMPARE(root.value(QStringLiteral("phy_speed_version")).toInt(), 1);
    QCOMPARE(root.value(QStringLiteral("op_freq_hz")).toDouble(), 14100000.0);
    QVERIFY(!root.contains(QStringLiteral("poll_w_ms")));
    QVERIFY(!root.contains(QStringLiteral("cat_rig_ptt")));
    QVERIFY(!root.contains(QStringLiteral("cat_rigctld_enabled")));
}

void TestSettingsKeys::roundTripKeepsEveryChangedMember()
{
    AppSettings changed;
    changeEveryMember(changed);
    const QJsonObject written = SettingsKeys::write(changed);

    // Every key but the two markers differs from a fresh object, so nothing is left unchanged.
    const QJsonObject fresh = SettingsKeys::write(AppSettings());
    // The two _version keys hold the same value in every written form, so they are skipped.
    for (auto it = written.begin(); it != written.end(); ++it) {
        if (it.key().endsWith(QLatin1String("_version")))
            continue;
        QVERIFY2(it.value() != fresh.value(it.key()), qPrintable(it.key()));
    }

    AppSettings reloaded;
    // false because the written app_id is valid and kept, and writing again gives back the
    // identical object.
    QVERIFY(!SettingsKeys::read(reloaded, written));
    QCOMPARE(SettingsKeys::write(reloaded), written);
    QCOMPARE(reloaded.catPort(), QStringLiteral("/dev/ttyUSB0"));
    QCOMPARE(reloaded.catIcomAddr(), 0x5e);
    QCOMPARE(reloaded.voxTailMs(), 12.5);
    QCOMPARE(reloaded.messageIdCounter(), Q_UINT64_C(12345678901234567890));
    QCOMPARE(reloaded.profileFields().at(4).value, QStringLiteral("Kazan"));
    QVERIFY(reloaded.profileFields().at(4).reportR);
    QVERIFY(reloaded.commandsStored());

    // A key the table does not name is not carried into the written form.
    QJsonObject withUnknown = written;
    withUnknown.insert(QStringLiteral("unknown_key"), 1);
    AppSettings fromUnknown;
    // read accepts the object and ignores the unknown key; only names in the key table are
    // written.
    SettingsKeys::read(fromUnknown, withUnknown);
    QVERIFY(!SettingsKeys::write(fromUnknown).contains(QStringLiteral("unknown_key")));
}

// Provides main with a QCoreApplication and no GUI; these tests touch no window.
QTEST_GUILESS_MAIN(TestSettingsKeys)
#include "test_settings_keys.moc"
