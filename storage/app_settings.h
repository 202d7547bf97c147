/* The station's whole configuration in memory: one object per process, read through accessors.
 * Setters store exactly what they are given; ranges apply when the file is loaded, and whoever
 * changes something calls save() to keep it. */
#ifndef MOVRA_STORAGE_APP_SETTINGS_H
#define MOVRA_STORAGE_APP_SETTINGS_H

/* The settings unit's records and free functions come along with the object. */
#include "app_version.h"
#include "automation_dirs.h"
#include "data_paths.h"
#include "icom_profile.h"
#include "profile_field.h"
#include "stored_file_note.h"
#include "tci_options.h"
#include "user_command.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>

class QJsonObject;
#include <QStringList>

class AppSettings
{
public:
    /* Built with the fresh-installation defaults. Use instance(); separate objects are for tests. */
    AppSettings();

    static AppSettings &instance();

    /* Reads the settings file at start (first run, migrations, key rules); may save. A file
     * that exists but cannot be read is set aside before the defaults are written to its name
     * (nothing is written when it cannot be moved); the notes tell the operator which and
     * where. Defined with the file code. */
    QList<StoredFileNote> load();
    /* Reads the settings file again (the settings dialog's Cancel), as load() does, except
     * that a file which exists but cannot be read changes nothing in memory or on disk and
     * gives false. */
    bool reload();
    /* Writes every key to the settings file; false when the file could not be written. */
    bool save() const;
    /* Queues the same write on the background saver and returns at once, for saves made
     * while the station works; a failed write is only logged. */
    void saveInBackground() const;

    /* Station */
    QString callsign() const { return m_callsign; }
    void setCallsign(const QString &v) { m_callsign = v; }
    int listenOnly() const { return m_listenOnly; }
    void setListenOnly(int v) { m_listenOnly = v; }
    int purpose() const { return m_purpose; }
    void setPurpose(int v) { m_purpose = v; }

    /* Automatic answers and contacts */
    bool autoAnswer() const { return m_autoAnswer; }
    void setAutoAnswer(bool v) { m_autoAnswer = v; }
    bool autoAnswerAll() const { return m_autoAnswerAll; }
    void setAutoAnswerAll(bool v) { m_autoAnswerAll = v; }
    bool autoQsoFull() const { return m_autoQsoFull; }
    void setAutoQsoFull(bool v) { m_autoQsoFull = v; }
    bool autoQsoMessage() const { return m_autoQsoMessage; }
    void setAutoQsoMessage(bool v) { m_autoQsoMessage = v; }
    QString autoQsoText() const { return m_autoQsoText; }
    void setAutoQsoText(const QString &v) { m_autoQsoText = v; }
    int autoSendMaxWaitSec() const { return m_autoSendMaxWaitSec; }
    void setAutoSendMaxWaitSec(int v) { m_autoSendMaxWaitSec = v; }
    int broadcastReplyTimeoutSec() const { return m_broadcastReplyTimeoutSec; }
    void setBroadcastReplyTimeoutSec(int v) { m_broadcastReplyTimeoutSec = v; }
    int sessionTimeoutSec() const { return m_sessionTimeoutSec; }
    void setSessionTimeoutSec(int v) { m_sessionTimeoutSec = v; }
    int pollWS() const { return m_pollWS; }
    void setPollWS(int v) { m_pollWS = v; }
    int pollN() const { return m_pollN; }
    void setPollN(int v) { m_pollN = v; }

    /* Log, correspondents and commands */
    QString soundPath() const { return m_soundPath; }
    void setSoundPath(const QString &v) { m_soundPath = v; }
    int journalLimit() const { return m_journalLimit; }
    void setJournalLimit(int v) { m_journalLimit = v; }
    int corrPolicy() const { return m_corrPolicy; }
    void setCorrPolicy(int v) { m_corrPolicy = v; }
    const QStringList &correspondents() const { return m_correspondents; }
    /* Whether the list holds the callsign, ignoring letter case; a hash look-up. */
    bool hasCorrespondent(const QString &callsign) const;
    /* These three save the file themselves. */
    void addCorrespondent(const QString &callsign);
    void removeCorrespondent(const QString &callsign);
    void setCorrespondents(const QStringList &list);
    /* Like setCorrespondents, with the file written by saveInBackground(). */
    void setCorrespondentsInBackground(const QStringList &list);
    const QList<UserCommand> &commands() const { return m_commands; }
    bool setCommands(const QList<UserCommand> &list); // saves; false when that failed
    bool commandsStored() const { return m_commandsStored; }

    /* Push-to-talk and VOX */
    QString pttMode() const { return m_pttMode; }
    void setPttMode(const QString &v) { m_pttMode = v; }
    double voxFreq() const { return m_voxFreq; }
    void setVoxFreq(double v) { m_voxFreq = v; }
    double voxDurMs() const { return m_voxDurMs; }
    void setVoxDurMs(double v) { m_voxDurMs = v; }
    double voxGapMs() const { return m_voxGapMs; }
    void setVoxGapMs(double v) { m_voxGapMs = v; }
    double voxTailGapMs() const { return m_voxTailGapMs; }
    void setVoxTailGapMs(double v) { m_voxTailGapMs = v; }
    double voxTailMs() const { return m_voxTailMs; }
    void setVoxTailMs(double v) { m_voxTailMs = v; }
    double voxAmp() const { return m_voxAmp; }
    void setVoxAmp(double v) { m_voxAmp = v; }

    /* TCI */
    QString tciHost() const { return m_tciHost; }
    int tciPort() const { return m_tciPort; }
    void setTciEndpoint(const QString &host, int port)
    {
        m_tciHost = host;
        m_tciPort = port;
    }
    bool tciManagePower() const { return m_tciManagePower; }
    void setTciManagePower(bool v) { m_tciManagePower = v; }
    bool tciSecure() const { return m_tciSecure; }
    void setTciSecure(bool v) { m_tciSecure = v; }
    int tciPowerMaxW() const { return m_tciPowerMaxW; }
    void setTciPowerMaxW(int v) { m_tciPowerMaxW = v; }
    int tciPowerW() const { return m_tciPowerW; }
    void setTciPowerW(int v) { m_tciPowerW = v; }
    TciOptionState tciOption(const QString &name) const { return m_tciOptions.value(name, TciOptionOff); }
    void setTciOption(const QString &name, TciOptionState state) { m_tciOptions.insert(name, state); }

    /* Operating */
    qint64 opFreqHz() const { return m_opFreqHz; }
    void setOpFreqHz(qint64 v) { m_opFreqHz = v; }
    QString opMode() const { return m_opMode; }
    void setOpMode(const QString &v) { m_opMode = v; }
    QString opSubmode() const { return m_opSubmode; }
    void setOpSubmode(const QString &v) { m_opSubmode = v; }

    /* Audio and automation */
    QString audioInput() const { return m_audioInput; }
    void setAudioInput(const QString &v) { m_audioInput = v; }
    QString audioOutput() const { return m_audioOutput; }
    void setAudioOutput(const QString &v) { m_audioOutput = v; }
    double audioInputGainDb() const { return m_audioInputGainDb; }
    void setAudioInputGainDb(double v) { m_audioInputGainDb = v; }
    int txLevelPct() const { return m_txLevelPct; }
    void setTxLevelPct(int v) { m_txLevelPct = v; }
    double rxSquelchTrimDb() const { return m_rxSquelchTrimDb; }
    void setRxSquelchTrimDb(double v) { m_rxSquelchTrimDb = v; }
    bool squelchCalibrated() const { return m_squelchCalibrated; }
    void setSquelchCalibrated(bool v) { m_squelchCalibrated = v; }
    double squelchFloorDb() const { return m_squelchFloorDb; }
    void setSquelchFloorDb(double v) { m_squelchFloorDb = v; }
    bool audioOverTci() const { return m_audioOverTci; }
    void setAudioOverTci(bool v) { m_audioOverTci = v; }
    bool autoSaveInbox() const { return m_autoSaveInbox; }
    void setAutoSaveInbox(bool v) { m_autoSaveInbox = v; }
    bool autoSendOutbox() const { return m_autoSendOutbox; }
    void setAutoSendOutbox(bool v) { m_autoSendOutbox = v; }

    /* Web service */
    QString appId() const { return m_appId; }
    bool appBlocked() const { return m_appBlocked; }
    void setAppBlocked(bool v) { m_appBlocked = v; }
    QString srvToken() const { return m_srvToken; }
    void setSrvToken(const QString &v) { m_srvToken = v; }
    QString srvNickname() const { return m_srvNickname; }
    void setSrvNickname(const QString &v) { m_srvNickname = v; }
    QString srvStationId() const { return m_srvStationId; }
    void setSrvStationId(const QString &v) { m_srvStationId = v; }
    qint64 srvSessionSince() const { return m_srvSessionSince; }
    void setSrvSessionSince(qint64 v) { m_srvSessionSince = v; }
    qint64 srvStationSince() const { return m_srvStationSince; }
    void setSrvStationSince(qint64 v) { m_srvStationSince = v; }
    bool srvReauthPending() const { return m_srvReauthPending; }
    void setSrvReauthPending(bool v) { m_srvReauthPending = v; }
    bool srvPublishIncoming() const { return m_srvPublishIncoming; }
    void setSrvPublishIncoming(bool v) { m_srvPublishIncoming = v; }
    bool srvPublishOutgoing() const { return m_srvPublishOutgoing; }
    void setSrvPublishOutgoing(bool v) { m_srvPublishOutgoing = v; }
    double srvPublishMinSnr() const { return m_srvPublishMinSnr; }
    void setSrvPublishMinSnr(double v) { m_srvPublishMinSnr = v; }
    QString srvPublishTypes() const { return m_srvPublishTypes; }
    void setSrvPublishTypes(const QString &v) { m_srvPublishTypes = v; }
    QString srvPublishAddr() const { return m_srvPublishAddr; }
    void setSrvPublishAddr(const QString &v) { m_srvPublishAddr = v; }
    QString srvPublishAllow() const { return m_srvPublishAllow; }
    void setSrvPublishAllow(const QString &v) { m_srvPublishAllow = v; }
    QString srvPublishDeny() const { return m_srvPublishDeny; }
    void setSrvPublishDeny(const QString &v) { m_srvPublishDeny = v; }

    /* Modem profile */
    int phySpeed() const { return m_phySpeed; }
    void setPhySpeed(int v) { m_phySpeed = v; }
    int phyBand() const { return m_phyBand; }
    void setPhyBand(int v) { m_phyBand = v; }
    int phyFec() const { return m_phyFec; }
    void setPhyFec(int v) { m_phyFec = v; }

    /* CAT and rigctld */
    QString catPort() const { return m_catPort; }
    int catBaud() const { return m_catBaud; }
    QString catPttLine() const { return m_catPttLine; }
    void setCatSerial(const QString &port, int baud, const QString &pttLine)
    {
        m_catPort = port;
        m_catBaud = baud;
        m_catPttLine = pttLine;
    }
    QString catProtocol() const { return m_catProtocol; }
    void setCatProtocol(const QString &v) { m_catProtocol = v; }
    int catIcomAddr() const { return m_catIcomAddr; }
    void setCatIcomAddr(int v) { m_catIcomAddr = v; }
    QString catPttMethod() const { return m_catPttMethod; }
    void setCatPttMethod(const QString &v) { m_catPttMethod = v; }
    QString catLinkMethod() const { return m_catLinkMethod; }
    void setCatLinkMethod(const QString &v) { m_catLinkMethod = v; }
    QString catPttPort() const { return m_catPttPort; }
    void setCatPttPort(const QString &v) { m_catPttPort = v; }
    int catPttBaud() const { return m_catPttBaud; }
    void setCatPttBaud(int v) { m_catPttBaud = v; }
    QString catTxAudio() const { return m_catTxAudio; }
    void setCatTxAudio(const QString &v) { m_catTxAudio = v; }
    bool catManagePower() const { return m_catManagePower; }
    void setCatManagePower(bool v) { m_catManagePower = v; }
    int catPowerMaxW() const { return m_catPowerMaxW; }
    void setCatPowerMaxW(int v) { m_catPowerMaxW = v; }
    int catPowerW() const { return m_catPowerW; }
    void setCatPowerW(int v) { m_catPowerW = v; }
    bool testUsePower() const { return m_testUsePower; }
    void setTestUsePower(bool v) { m_testUsePower = v; }
    int testPowerW() const { return m_testPowerW; }
    void setTestPowerW(int v) { m_testPowerW = v; }
    QString catYaesuFamily() const { return m_catYaesuFamily; }
    void setCatYaesuFamily(const QString &v) { m_catYaesuFamily = v; }
    QString catIcomProfile() const { return m_catIcomProfile; }
    void setCatIcomProfile(const QString &v) { m_catIcomProfile = v; }
    QString catRigctldHost() const { return m_catRigctldHost; }
    int catRigctldPort() const { return m_catRigctldPort; }
    void setRigctldEndpoint(const QString &host, int port)
    {
        m_catRigctldHost = host;
        m_catRigctldPort = port;
    }

    /* Interface */
    QString language() const { return m_language; }
    void setLanguage(const QString &v) { m_language = v; }
    QString timezone() const { return m_timezone; }
    void setTimezone(const QString &v) { m_timezone = v; }
    int commandView() const { return m_commandView; }
    void setCommandView(int v) { m_commandView = v; }
    int tuneStepHz() const { return m_tuneStepHz; }
    void setTuneStepHz(int v) { m_tuneStepHz = v; }
    QString defaultAddr() const { return m_defaultAddr; }
    void setDefaultAddr(const QString &v) { m_defaultAddr = v; }
    QString theme() const { return m_theme; }
    void setTheme(const QString &v) { m_theme = v; }
    bool windowBorderless() const { return m_windowBorderless; }
    void setWindowBorderless(bool v) { m_windowBorderless = v; }

    /* Profile fields */
    const QList<ProfileField> &profileFields() const { return m_fields; }
    QString profileFieldValue(const QString &key) const;
    void setProfileFieldValue(const QString &key, const QString &value);
    void setProfileField(int index, const ProfileField &field);
    QStringList autoQueryFieldKeys() const;
    /* Replaces the field list by the 19 built-in fields. */
    void resetFields();

    /* Counters and flags */
    quint64 messageIdCounter() const { return m_messageIdCounter; }
    /* Hands out the counter and advances it; the caller saves. */
    quint64 nextMessageId() { return m_messageIdCounter++; }
    bool isBandEnabled(int bandId) const;
    void setBandEnabled(int bandId, bool enabled);

private:
    friend class SettingsKeys; // the key table reads and writes the members directly

    /* Takes the settings file's object: the first-run branch for an empty one, else the key
     * rules; saves when either had to make something new. */
    void takeFileObject(const QJsonObject &root);

    /* Station */
    QString m_callsign;
    QList<ProfileField> m_fields;
    int m_listenOnly = 0;
    int m_purpose = 0;
    /* Automatic answers and contacts */
    bool m_autoAnswer = true;
    bool m_autoAnswerAll = false;
    bool m_autoQsoFull = false;
    bool m_autoQsoMessage = false;
    QString m_autoQsoText;
    int m_autoSendMaxWaitSec = 60;
    int m_broadcastReplyTimeoutSec = 120;
    int m_sessionTimeoutSec = 600;
    int m_pollWS = 600;
    int m_pollN = 3;
    /* Log, correspondents and commands */
    QString m_soundPath;
    int m_journalLimit = 5000;
    int m_corrPolicy = 0;
    QStringList m_correspondents;
    /* How often each case-folded callsign stands in m_correspondents, for hasCorrespondent. */
    QHash<QString, int> m_correspondentKeys;
    // Brings the look-up in step after m_correspondents replaced `previous`.
    void indexCorrespondents(const QStringList &previous = {});
    QList<UserCommand> m_commands;
    bool m_commandsStored = false;
    /* Push-to-talk and VOX */
    QString m_pttMode = QStringLiteral("vox");
    double m_voxFreq = 600.0;
    double m_voxDurMs = 500.0;
    double m_voxGapMs = 150.0;
    double m_voxTailGapMs = 200.0;
    double m_voxTailMs = 200.0;
    double m_voxAmp = 0.75;
    /* TCI */
    // A TCI server usually runs on the station computer itself.
    QString m_tciHost = QStringLiteral("127.0.0.1");
    int m_tciPort = 50001;
    bool m_tciManagePower = false;
    bool m_tciSecure = false;
    int m_tciPowerMaxW = 100;
    int m_tciPowerW = 5;
    QMap<QString, TciOptionState> m_tciOptions;
    /* Operating */
    qint64 m_opFreqHz = 14100000;
    QString m_opMode = QStringLiteral("SSB");
    QString m_opSubmode = QStringLiteral("USB");
    /* Audio and automation */
    QString m_audioInput;
    QString m_audioOutput;
    double m_audioInputGainDb = 0.0;
    int m_txLevelPct = 95;
    double m_rxSquelchTrimDb = 1.0;
    bool m_squelchCalibrated = false;
    double m_squelchFloorDb = 0.0;
    bool m_audioOverTci = false;
    bool m_autoSaveInbox = false;
    bool m_autoSendOutbox = false;
    /* Web service */
    QString m_appId;
    bool m_appBlocked = false;
    QString m_srvToken;
    QString m_srvNickname;
    QString m_srvStationId;
    qint64 m_srvSessionSince = 0;
    qint64 m_srvStationSince = 0;
    bool m_srvReauthPending = false;
    bool m_srvPublishIncoming = true;
    bool m_srvPublishOutgoing = true;
    double m_srvPublishMinSnr = -99.0;
    QString m_srvPublishTypes;
    QString m_srvPublishAddr = QStringLiteral("all");
    QString m_srvPublishAllow;
    QString m_srvPublishDeny;
    /* Modem profile */
    int m_phySpeed = 1;
    int m_phyBand = 1;
    int m_phyFec = 5;
    /* CAT and rigctld */
    QString m_catPort;
    int m_catBaud = 115200;
    QString m_catProtocol = QStringLiteral("kenwood");
    int m_catIcomAddr = 148;
    QString m_catPttMethod = QStringLiteral("cat");
    QString m_catLinkMethod = QStringLiteral("cat");
    QString m_catPttLine = QStringLiteral("none");
    QString m_catPttPort;
    int m_catPttBaud = 9600;
    QString m_catTxAudio = QStringLiteral("usb");
    bool m_catManagePower = false;
    int m_catPowerMaxW = 100;
    int m_catPowerW = 5;
    bool m_testUsePower = true;
    int m_testPowerW = 15;
    QString m_catYaesuFamily = QStringLiteral("new");
    QString m_catIcomProfile = QStringLiteral("modern");
    QString m_catRigctldHost;
    int m_catRigctldPort = 4532;
    /* Interface */
    QString m_language = QStringLiteral("auto");
    QString m_timezone = QStringLiteral("auto");
    int m_commandView = 0;
    int m_tuneStepHz = 500;
    QString m_defaultAddr;
    QString m_theme = QStringLiteral("nature-foliage-deep-light");
    bool m_windowBorderless = true;
    /* Counters and flags */
    quint64 m_messageIdCounter = 0;
    QList<bool> m_bandsEnabled;
};

#endif
