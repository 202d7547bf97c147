// The key table of the settings file: kinds, clamps, words and the migrations of older keys.
// A missing or mistyped key takes the fresh-installation default; reading never fails.
#include "settings_keys.h"

#include "app_settings.h"
#include "json_value_read.h"

#include <QUuid>

#include <algorithm>
#include <iterator>
#include <limits>

namespace {

// One JSON key and the AppSettings member it fills; the read and write loops reach the member
// through s.*member.
struct BoolKey
{
    const char *name;
    bool AppSettings::*member;
};

// min and max are inclusive bounds applied only when reading; kIntMin and kIntMax leave a key
// unbounded.
struct IntKey
{
    const char *name;
    int AppSettings::*member;
    int min;
    int max;
};

// The same for doubles; kNoLow and kNoHigh make the clamp pass every finite value.
struct NumberKey
{
    const char *name;
    double AppSettings::*member;
    double min;
    double max;
};

// No bounds; written as a double because QJsonValue holds numbers as double.
struct Int64Key
{
    const char *name;
    qint64 AppSettings::*member;
};

struct StringKey
{
    const char *name;
    QString AppSettings::*member;
};

const int kIntMin = std::numeric_limits<int>::min();
const int kIntMax = std::numeric_limits<int>::max();
// lowest() is the most negative finite double, unlike min(), which is the smallest positive one.
const double kNoLow = std::numeric_limits<double>::lowest();
const double kNoHigh = std::numeric_limits<double>::max();

// A missing key yields an undefined QJsonValue, which is passed on to the jsonTo readers together
// with their fallback.
QJsonValue member(const QJsonObject &root, const char *name)
{
    return root.value(QLatin1String(name));
}

} // namespace

// A non-owning view of a static array with begin and end, so range-for works; its items point at
// the function-local arrays in simpleKeys.
template <typename T>
struct KeyList
{
    const T *begin() const { return items; }
    const T *end() const { return items + count; }
    const T *items;
    size_t count;
};

// One list per value kind, so each read and write loop handles a single member type.
struct SettingsKeyTable
{
    KeyList<BoolKey> bools;
    KeyList<IntKey> ints;
    KeyList<NumberKey> numbers;
    KeyList<Int64Key> int64s;
    KeyList<StringKey> strings;
};

// Keys whose only rule is their kind and, for numbers, a clamp. The fallback of each is the
// member's value in a freshly built object.
const SettingsKeyTable &SettingsKeys::simpleKeys()
{
    // Function-local statics are built once on first call and live for the program, so the table's
    // raw pointers stay valid.
    static const BoolKey bools[] = {
        {"window_borderless", &AppSettings::m_windowBorderless},
        {"auto_answer", &AppSettings::m_autoAnswer},
        {"auto_answer_all", &AppSettings::m_autoAnswerAll},
        {"auto_qso_full", &AppSettings::m_autoQsoFull},
        {"auto_qso_message", &AppSettings::m_autoQsoMessage},
        {"squelch_calibrated", &AppSettings::m_squelchCalibrated},
        {"audio_over_tci", &AppSettings::m_audioOverTci},
        {"tci_secure", &AppSettings::m_tciSecure},
        {"tci_manage_power", &AppSettings::m_tciManagePower},
        {"test_use_power", &AppSettings::m_testUsePower},
        {"cat_manage_power", &AppSettings::m_catManagePower},
        {"app_blocked", &AppSettings::m_appBlocked},
        {"srv_reauth_pending", &AppSettings::m_srvReauthPending},
        {"srv_publish_incoming", &AppSettings::m_srvPublishIncoming},
        {"srv_publish_outgoing", &AppSettings::m_srvPublishOutgoing},
        {"auto_save_inbox", &AppSettings::m_autoSaveInbox},
        {"auto_send_outbox", &AppSettings::m_autoSendOutbox},
    };
    // Clamped when read: a stored tune_step_hz of 0 reads as 1, and 2000000 reads as 1000000.
    static const IntKey ints[] = {
        {"tune_step_hz", &AppSettings::m_tuneStepHz, 1, 1000000},
        {"journal_limit", &AppSettings::m_journalLimit, 100, 1000000},
        {"auto_send_max_wait_sec", &AppSettings::m_autoSendMaxWaitSec, 5, 600},
        {"broadcast_reply_timeout_sec", &AppSettings::m_broadcastReplyTimeoutSec, 10, 600},
        {"session_timeout_sec", &AppSettings::m_sessionTimeoutSec, 10, 86400},
        {"poll_n", &AppSettings::m_pollN, 1, 100},
        {"tx_level_pct", &AppSettings::m_txLevelPct, 0, 100},
        {"tci_port", &AppSettings::m_tciPort, 1, 65535},
        {"tci_power_max_w", &AppSettings::m_tciPowerMaxW, 1, 5000},
        {"tci_power_w", &AppSettings::m_tciPowerW, 1, 5000},
        {"test_power_w", &AppSettings::m_testPowerW, 1, 5000},
        {"cat_baud", &AppSettings::m_catBaud, 1200, 115200},
        {"cat_icom_addr", &AppSettings::m_catIcomAddr, kIntMin, kIntMax},
        {"cat_ptt_baud", &AppSettings::m_catPttBaud, 1200, 115200},
        {"cat_power_max_w", &AppSettings::m_catPowerMaxW, 1, 5000},
        {"cat_power_w", &AppSettings::m_catPowerW, 1, 5000},
        {"cat_rigctld_port", &AppSettings::m_catRigctldPort, kIntMin, kIntMax},
    };
    static const NumberKey numbers[] = {
        {"vox_freq", &AppSettings::m_voxFreq, 100.0, 3000.0},
        {"vox_dur_ms", &AppSettings::m_voxDurMs, 50.0, 2000.0},
        {"vox_gap_ms", &AppSettings::m_voxGapMs, 0.0, 1000.0},
        {"vox_tail_gap_ms", &AppSettings::m_voxTailGapMs, 0.0, 1000.0},
        {"vox_tail_ms", &AppSettings::m_voxTailMs, 0.0, 1000.0},
        {"vox_amp", &AppSettings::m_voxAmp, 0.0, 0.95},
        {"audio_input_gain_db", &AppSettings::m_audioInputGainDb, -40.0, 20.0},
        {"rx_squelch_trim_db", &AppSettings::m_rxSquelchTrimDb, -6.0, 6.0},
        {"squelch_floor_db", &AppSettings::m_squelchFloorDb, kNoLow, kNoHigh},
        {"srv_publish_min_snr", &AppSettings::m_srvPublishMinSnr, -99.0, 99.0},
    };
    static const Int64Key int64s[] = {
        {"op_freq_hz", &AppSettings::m_opFreqHz},
        {"srv_session_since", &AppSettings::m_srvSessionSince},
        {"srv_station_since", &AppSettings::m_srvStationSince},
    };
    static const StringKey strings[] = {
        {"callsign", &AppSettings::m_callsign},
        {"language", &AppSettings::m_language},
        {"timezone", &AppSettings::m_timezone},
        {"default_addr", &AppSettings::m_defaultAddr},
        {"sound_path", &AppSettings::m_soundPath},
        {"auto_qso_text", &AppSettings::m_autoQsoText},
        {"audio_input", &AppSettings::m_audioInput},
        {"audio_output", &AppSettings::m_audioOutput},
        {"tci_host", &AppSettings::m_tciHost},
        {"op_mode", &AppSettings::m_opMode},
        {"op_submode", &AppSettings::m_opSubmode},
        {"cat_port", &AppSettings::m_catPort},
        {"cat_protocol", &AppSettings::m_catProtocol},
        {"cat_yaesu_family", &AppSettings::m_catYaesuFamily},
        {"cat_icom_profile", &AppSettings::m_catIcomProfile},
        {"cat_ptt_line", &AppSettings::m_catPttLine},
        {"cat_ptt_port", &AppSettings::m_catPttPort},
        {"cat_tx_audio", &AppSettings::m_catTxAudio},
        {"cat_rigctld_host", &AppSettings::m_catRigctldHost},
        {"srv_token", &AppSettings::m_srvToken},
        {"srv_nickname", &AppSettings::m_srvNickname},
        {"srv_station_id", &AppSettings::m_srvStationId},
        {"srv_publish_types", &AppSettings::m_srvPublishTypes},
        {"srv_publish_addr", &AppSettings::m_srvPublishAddr},
        {"srv_publish_allow", &AppSettings::m_srvPublishAllow},
        {"srv_publish_deny", &AppSettings::m_srvPublishDeny},
    };
    // std::size takes each count from its array, so adding a row needs no other edit.
    static const SettingsKeyTable table = {
        {bools, std::size(bools)},     {ints, std::size(ints)},       {numbers, std::size(numbers)},
        {int64s, std::size(int64s)},   {strings, std::size(strings)},
    };
    return table;
}

// d is a freshly built AppSettings giving each fallback; the fallback is clamped as well, since
// the clamp wraps the whole read.
void SettingsKeys::readSimpleKeys(AppSettings &s, const QJsonObject &root, const AppSettings &d)
{
    const SettingsKeyTable &t = simpleKeys();
    for (const BoolKey &k : t.bools)
        s.*k.member = jsonToBool(member(root, k.name), d.*k.member);
    for (const IntKey &k : t.ints)
        s.*k.member = std::clamp(jsonToInt(member(root, k.name), d.*k.member), k.min, k.max);
    for (const NumberKey &k : t.numbers)
        s.*k.member = std::clamp(jsonToNumber(member(root, k.name), d.*k.member), k.min, k.max);
    for (const Int64Key &k : t.int64s)
        s.*k.member = jsonToInt64(member(root, k.name), d.*k.member);
    for (const StringKey &k : t.strings)
        s.*k.member = jsonToString(member(root, k.name), d.*k.member);
}

// No clamping on write: each value goes out as held in memory.
void SettingsKeys::writeSimpleKeys(const AppSettings &s, QJsonObject &root)
{
    const SettingsKeyTable &t = simpleKeys();
    for (const BoolKey &k : t.bools)
        root.insert(QLatin1String(k.name), s.*k.member);
    for (const IntKey &k : t.ints)
        root.insert(QLatin1String(k.name), s.*k.member);
    for (const NumberKey &k : t.numbers)
        root.insert(QLatin1String(k.name), s.*k.member);
    for (const Int64Key &k : t.int64s)
        root.insert(QLatin1String(k.name), double(s.*k.member));
    for (const StringKey &k : t.strings)
        root.insert(QLatin1String(k.name), s.*k.member);
}

// Keys held in memory as small integers or normalised words.
void SettingsKeys::readWordKeys(AppSettings &s, const QJsonObject &root, const AppSettings &d)
{
    // Kept in memory as 0 or 1; the default's nonzero value becomes the boolean fallback.
    s.m_listenOnly = jsonToBool(member(root, "listen_only"), d.m_listenOnly != 0) ? 1 : 0;

    // Only the exact, case-sensitive word "debug" gives 1; any other word or a missing key gives
    // 0.
    const QString purpose = jsonToString(member(root, "purpose"), QStringLiteral("main"));
    s.m_purpose = purpose == QLatin1String("debug") ? 1 : 0;

    const QString view = jsonToString(member(root, "command_view"), QStringLiteral("human"));
    // Compared ignoring case, so "Technical" also gives 1.
    s.m_commandView = view.compare(QLatin1String("technical"), Qt::CaseInsensitive) == 0 ? 1 : 0;

    const QString policy = jsonToString(member(root, "corr_policy"), QStringLiteral("all"));
    // "contact" gives 1, "manual" 2, anything else 0.
    s.m_corrPolicy = policy == QLatin1String("contact") ? 1 : policy == QLatin1String("manual") ? 2 : 0;

    // Unknown words become "vox" through normalizePttMode.
    s.m_pttMode = normalizePttMode(jsonToString(member(root, "ptt_mode"), d.m_pttMode));

    // The theme is kept when the key is missing: it is applied and saved at every start.
    s.m_theme = jsonToString(member(root, "theme"), s.m_theme);

    // Written as decimal text so that the whole unsigned 64-bit range survives the file.
    const QJsonValue counter = member(root, "message_id_counter");
    // A string is parsed as unsigned decimal, and an unparseable one gives 0; a stored number goes
    // through jsonToUInt64 with 0 as fallback.
    if (counter.isString())
        s.m_messageIdCounter = parseUnsignedDecimal64(counter.toString()).value_or(0);
    else
        s.m_messageIdCounter = jsonToUInt64(counter, 0);
}

// Also writes keys read by readMigratedKeys and readAppId; each small integer is mapped back to
// its word, and any value other than 1 or 2 is written as "all".
void SettingsKeys::writeWordKeys(const AppSettings &s, QJsonObject &root)
{
    root.insert(QLatin1String("listen_only"), s.m_listenOnly != 0);
    root.insert(QLatin1String("purpose"), s.m_purpose == 1 ? QStringLiteral("debug") : QStringLiteral("main"));
    root.insert(QLatin1String("command_view"),
                s.m_commandView == 1 ? QStringLiteral("technical") : QStringLiteral("human"));
    root.insert(QLatin1String("corr_policy"), s.m_corrPolicy == 1   ? QStringLiteral("contact")
                                              : s.m_corrPolicy == 2 ? QStringLiteral("manual")
                                                                    : QStringLiteral("all"));
    root.insert(QLatin1String("ptt_mode"), s.m_pttMode);
    root.insert(QLatin1String("theme"), s.m_theme);
    root.insert(QLatin1String("message_id_counter"), QString::number(s.m_messageIdCounter));
    root.insert(QLatin1String("app_id"), s.m_appId);
    root.insert(QLatin1String("poll_w_s"), s.m_pollWS);
    root.insert(QLatin1String("phy_speed"), s.m_phySpeed);
    root.insert(QLatin1String("phy_band"), s.m_phyBand);
    root.insert(QLatin1String("phy_fec"), s.m_phyFec);
    root.insert(QLatin1String("cat_ptt_method"), s.m_catPttMethod);
    root.insert(QLatin1String("cat_link_method"), s.m_catLinkMethod);
    // Markers of past changes of meaning; their presence tells a reader the new meaning holds.
    root.insert(QLatin1String("phy_speed_version"), 1);
    // Without these markers, the next read would raise phy_speed again.
    root.insert(QLatin1String("phy_band_version"), 1);
}

// Keys whose meaning changed over time, and the modem profile.
void SettingsKeys::readMigratedKeys(AppSettings &s, const QJsonObject &root, const AppSettings &d)
{
    // poll_w_s wins; otherwise the old millisecond key is divided as an integer, its fallback
    // 600000 giving 600 s, while 1500 gives 1 s and 500 gives 0, clamped to 1.
    if (root.contains(QLatin1String("poll_w_s"))) {
        s.m_pollWS = std::clamp(jsonToInt(member(root, "poll_w_s"), d.m_pollWS), 1, 3600);
    } else if (root.contains(QLatin1String("poll_w_ms"))) {
        s.m_pollWS = std::clamp(jsonToInt(member(root, "poll_w_ms"), 600000) / 1000, 1, 3600);
    } else {
        s.m_pollWS = d.m_pollWS;
    }

    // Older files counted speed codes from 0. Widened so that raising the largest int is defined.
    qint64 speed = jsonToInt(member(root, "phy_speed"), d.m_phySpeed);
    // Raised only when phy_speed is stored without its marker: an old 2 reads as 3, and an old 5
    // becomes 6, clamped to 5; a missing key keeps the default as it is.
    if (root.contains(QLatin1String("phy_speed")) && !root.contains(QLatin1String("phy_speed_version")))
        speed += 1;
    s.m_phySpeed = int(std::clamp<qint64>(speed, 1, 5));

    // "No submode" was once stored as the dash its selector shows; it means empty.
    if (s.m_opSubmode == QString::fromUtf8("\u2014"))
        s.m_opSubmode.clear();

    const int band = jsonToInt(member(root, "phy_band"), d.m_phyBand);
    // An out-of-range band resets to 1 rather than clamping: 7 reads as 1, not 4.
    s.m_phyBand = band >= 0 && band <= 4 ? band : 1;
    const int fec = jsonToInt(member(root, "phy_fec"), d.m_phyFec);
    // Likewise, an fec outside 1..6 resets to 5.
    s.m_phyFec = fec >= 1 && fec <= 6 ? fec : 5;

    // Old flags, used only when the newer method keys are absent.
    const bool hasRigPtt = root.contains(QLatin1String("cat_rig_ptt"));
    const bool hasRigctldEnabled = root.contains(QLatin1String("cat_rigctld_enabled"));
    const bool rigctldEnabled = jsonToBool(member(root, "cat_rigctld_enabled"), false);

    // Either old key switches to the old rule: "rigctld" when cat_rig_ptt is true, otherwise
    // "line", even when only cat_rigctld_enabled was stored.
    if (root.contains(QLatin1String("cat_ptt_method")))
        s.m_catPttMethod = jsonToString(member(root, "cat_ptt_method"), d.m_catPttMethod);
    else if (hasRigPtt || hasRigctldEnabled)
        s.m_catPttMethod = jsonToBool(member(root, "cat_rig_ptt"), false) ? QStringLiteral("rigctld")
                                                                           : QStringLiteral("line");
    else
        s.m_catPttMethod = d.m_catPttMethod;

    // The link method follows only the old cat_rigctld_enabled flag: true gives "rigctld", false
    // gives "none".
    if (root.contains(QLatin1String("cat_link_method")))
        s.m_catLinkMethod = jsonToString(member(root, "cat_link_method"), d.m_catLinkMethod);
    else if (hasRigctldEnabled)
        s.m_catLinkMethod = rigctldEnabled ? QStringLiteral("rigctld") : QStringLiteral("none");
    else
        s.m_catLinkMethod = d.m_catLinkMethod;
}

namespace {

// A UUID in its usual text form, with or without one pair of braces; the nil UUID does not count.
bool isUsableUuidText(const QString &text)
{
    // Braces are stripped only as a matched pair; the 36-character check then refuses the
    // brace-less 32-digit form.
    QString bare = text;
    if (bare.startsWith(QLatin1Char('{')) && bare.endsWith(QLatin1Char('}')))
        bare = bare.mid(1, bare.size() - 2);
    if (bare.size() != 36)
        return false;
    // QUuid::fromString gives the nil UUID for text it cannot parse, so isNull covers both bad
    // text and the nil UUID.
    const QUuid uuid = QUuid::fromString(bare);
    return !uuid.isNull();
}

} // namespace

// The text form without braces, the form readAppId accepts as usable.
QString SettingsKeys::newAppId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// Returns true when a fresh id replaced a missing or unusable one; a usable id is kept trimmed,
// with any braces it had.
bool SettingsKeys::readAppId(AppSettings &s, const QJsonObject &root)
{
    const QString text = jsonToString(member(root, "app_id"), QString()).trimmed();
    if (isUsableUuidText(text)) {
        s.m_appId = text;
        return false;
    }
    s.m_appId = newAppId();
    return true;
}

// Order matters: readMigratedKeys tests m_opSubmode, which readSimpleKeys fills, and readWordKeys
// falls back to the theme already in settings, not to defaults.
bool SettingsKeys::read(AppSettings &settings, const QJsonObject &root)
{
    // A fresh AppSettings built on each call gives every reader its fallbacks.
    const AppSettings defaults;
    readSimpleKeys(settings, root, defaults);
    readWordKeys(settings, root, defaults);
    readMigratedKeys(settings, root, defaults);
    const bool newAppId = readAppId(settings, root);
    readTciOptions(settings, root);
    readBands(settings, root);
    readCorrespondents(settings, root);
    readCommands(settings, root);
    readProfileFields(settings, root); // last: it starts from the built-in fields
    return newAppId;
}

// The simple and word keys come first, then writeLists adds the list-valued ones; the migrated
// keys are written by writeWordKeys, since only their reading differs.
QJsonObject SettingsKeys::write(const AppSettings &settings)
{
    QJsonObject root;
    writeSimpleKeys(settings, root);
    writeWordKeys(settings, root);
    writeLists(settings, root);
    return root;
}

// Trims and lowercases before matching, so " CAT " gives "cat"; an empty or unknown word gives
// "vox".
QString normalizePttMode(const QString &text)
{
    const QString mode = text.trimmed().toLower();
    if (mode == QLatin1String("man") || mode == QLatin1String("vox") || mode == QLatin1String("cat")
        || mode == QLatin1String("tci"))
        return mode;
    return QStringLiteral("vox");
}
