// A settings object with every member changed from its default, for round-trip tests.
#include "support_changed_settings.h"

#include "app_settings.h"
#include "settings_keys.h"

#include <QJsonDocument>
#include <QJsonObject>

// Applies a fixed set of values, first through the key table for list-like members and then
// through setters. Round-trip tests write the result and read it back, so a key the writer or
// reader drops shows up as a difference.
void changeEveryMember(AppSettings &s)
{
    // The members without a plain setter come in through the key table.
    const QByteArray lists = R"({
        "app_id": "0f8fad5b-d9cb-469f-a165-70867728950e",
        "correspondents": ["R1ABC", "UA3XYZ"],
        "commands": [{"name": "n", "dst": "d", "type": "command", "command": "c", "text": "t", "opts": "o"}],
        "message_id_counter": "12345678901234567890"})";
    // The counter is quoted because, as a JSON number, its 20 digits would pass through a double,
    // which keeps integers exact only up to 2^53.
    SettingsKeys::read(s, QJsonDocument::fromJson(lists).object());
    s.setCallsign(QStringLiteral("R1ABC"));
    s.setListenOnly(1);
    s.setPurpose(1);
    s.setLanguage(QStringLiteral("ru"));
    s.setTimezone(QStringLiteral("UTC+03:00"));
    s.setCommandView(1);
    s.setTheme(QStringLiteral("dark"));
    s.setWindowBorderless(false);
    s.setTuneStepHz(100);
    s.setDefaultAddr(QStringLiteral("UA3XYZ"));
    s.setJournalLimit(200);
    s.setSoundPath(QStringLiteral("/tmp/x.wav"));
    s.setAutoAnswer(false);
    s.setAutoAnswerAll(true);
    s.setAutoQsoFull(true);
    s.setAutoQsoMessage(true);
    s.setAutoQsoText(QStringLiteral("73"));
    s.setAutoSendMaxWaitSec(30);
    s.setBroadcastReplyTimeoutSec(30);
    s.setSessionTimeoutSec(30);
    s.setPollWS(30);
    s.setPollN(7);
    s.setCorrPolicy(2);
    s.setPttMode(QStringLiteral("cat"));
    // Half values like these would not survive a round trip that stores them as integers.
    s.setVoxFreq(700.5);
    s.setVoxDurMs(600.5);
    s.setVoxGapMs(10.5);
    s.setVoxTailGapMs(11.5);
    s.setVoxTailMs(12.5);
    s.setVoxAmp(0.5);
    s.setAudioInput(QStringLiteral("in"));
    s.setAudioOutput(QStringLiteral("out"));
    s.setAudioInputGainDb(-3.5);
    s.setTxLevelPct(50);
    s.setRxSquelchTrimDb(-2.5);
    s.setSquelchCalibrated(true);
    s.setSquelchFloorDb(-80.25);
    s.setAudioOverTci(true);
    // Host and port are set together through one call.
    s.setTciEndpoint(QStringLiteral("localhost"), 40001);
    s.setTciSecure(true);
    s.setTciManagePower(true);
    s.setTciPowerMaxW(50);
    s.setTciPowerW(10);
    s.setTciOption(QStringLiteral("RX_NB_ENABLE"), TciOptionOn);
    s.setTciOption(QStringLiteral("SQL_ENABLE"), TciOptionSkip);
    s.setOpFreqHz(7074000);
    s.setOpMode(QStringLiteral("FM"));
    s.setOpSubmode(QStringLiteral("LSB"));
    s.setTestUsePower(false);
    s.setTestPowerW(20);
    s.setPhySpeed(3);
    s.setPhyBand(2);
    s.setPhyFec(2);
    // Two band indices are toggled in opposite directions, so both an enabled and a disabled entry
    // have to be kept.
    s.setBandEnabled(3, false);
    s.setBandEnabled(29, true);
    // Port, baud rate and the third serial setting are stored in one call.
    s.setCatSerial(QStringLiteral("/dev/ttyUSB0"), 9600, QStringLiteral("rts"));
    s.setCatProtocol(QStringLiteral("icom"));
    s.setCatYaesuFamily(QStringLiteral("old"));
    s.setCatIcomProfile(QStringLiteral("ic718"));
    s.setCatIcomAddr(0x5e);
    s.setCatPttMethod(QStringLiteral("separate"));
    s.setCatLinkMethod(QStringLiteral("rigctld"));
    s.setCatPttPort(QStringLiteral("/dev/ttyUSB1"));
    s.setCatPttBaud(4800);
    s.setCatTxAudio(QStringLiteral("mic"));
    s.setCatManagePower(true);
    s.setCatPowerMaxW(200);
    s.setCatPowerW(20);
    s.setRigctldEndpoint(QStringLiteral("127.0.0.1"), 4533);
    s.setAppBlocked(true);
    s.setSrvToken(QStringLiteral("token"));
    s.setSrvNickname(QStringLiteral("nick"));
    s.setSrvStationId(QStringLiteral("station"));
    // The two timestamps differ by 100, so swapping the session and station keys would show in a
    // comparison.
    s.setSrvSessionSince(1700000000);
    s.setSrvStationSince(1700000100);
    s.setSrvReauthPending(true);
    s.setSrvPublishIncoming(false);
    s.setSrvPublishOutgoing(false);
    s.setSrvPublishMinSnr(-10.5);
    s.setSrvPublishTypes(QStringLiteral("text"));
    s.setSrvPublishAddr(QStringLiteral("mine"));
    s.setSrvPublishAllow(QStringLiteral("R1ABC"));
    s.setSrvPublishDeny(QStringLiteral("R2ABC"));
    s.setAutoSaveInbox(true);
    s.setAutoSendOutbox(true);
    // Copies the profile field at index 4, changes four of its members and writes it back, which
    // requires profileFields() to hold at least five entries.
    ProfileField qth = s.profileFields().at(4);
    qth.value = QStringLiteral("Kazan");
    qth.toSender = false;
    qth.reportR = true;
    qth.policy = FieldPolicyOnRequest;
    s.setProfileField(4, qth);
}
