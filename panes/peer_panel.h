// The "Correspondent" card of the chat tab: who we work with, the reply status of the selected
// message, the session text, the profile values the correspondent sent and the last link
// parameters with the signal report, coloured by SNR zone. The main window pushes every value.
#pragma once

#include "zone_hysteresis.h"

#include <QMap>
#include <QString>
#include <QWidget>
#include <functional>

class AppSettings;
class QGridLayout;
class QLabel;

class PeerPanel : public QWidget
{
    Q_OBJECT

public:
    /* Milliseconds since the epoch; the zone hysteresis reads it on every link update. */
    using Clock = std::function<qint64()>;

    /* Reads the field list of the program's settings object. */
    explicit PeerPanel(QWidget *parent = nullptr);
    /* Reads the field list of the given settings object, which must outlive the panel. */
    explicit PeerPanel(AppSettings &settings, QWidget *parent = nullptr);

    /* Shows the callsign (hidden when empty) and forgets the zone of the previous correspondent. */
    void setCorrespondent(const QString &callsign);
    /* The session text beside the header. */
    void setSessionText(const QString &text);
    /* The reply status of the selected message; a dash when empty. */
    void setReplyStatus(const QString &text);
    /* Fills every cell from the map (a dash for a missing key); keys without a cell are ignored. */
    void setPeerFields(const QMap<QString, QString> &fields);
    /* Rebuilds the cells from the current field list, keeping the values of kept fields. */
    void rebuildFields();
    /* The link row: parameters, report, SER, zone colour and the exact SNR as tooltip. */
    void setLinkParams(int band, int bits, int speed, double snrDb, double ser, bool hasQuality);

    /* Replaces the wall clock (tests). */
    void setClock(Clock clock);

private:
    void buildUi();
    void buildFieldGrid();
    void clearFieldGrid();
    void setReportZone(const QVariant &zone);

    AppSettings &m_settings;
    Clock m_clock;
    ZoneHysteresis m_zone;
    QMap<QString, QLabel *> m_fieldCells;
    QGridLayout *m_fieldGrid = nullptr;
    QLabel *m_callsignLabel = nullptr;
    QLabel *m_replyStatusLabel = nullptr;
    QLabel *m_sessionLabel = nullptr;
    QLabel *m_linkLabel = nullptr;
    QLabel *m_reportLabel = nullptr;
};
