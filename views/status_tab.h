// The "Status" tab: the station's counters and signal figures (with receiver and audio figures
// in debug purpose), the buttons to the QSO log and session history, and the event log.
#pragma once

#include "device_status.h"
#include "event_log.h"

#include <QHash>
#include <QString>
#include <QWidget>

#include <memory>

class QGridLayout;
class QLabel;
class QListWidget;
class QPushButton;

class StatusTab : public QWidget
{
    Q_OBJECT

public:
    /* Builds the tab; in debug purpose opens "event_log.log" in the dumps folder. */
    explicit StatusTab(QWidget *parent = nullptr);
    /* The same with the event-log file in dumpsDir (tests). */
    StatusTab(const QString &dumpsDir, QWidget *parent);
    /* Closes the event-log file, writing out what is still queued. */
    ~StatusTab() override;

    /* Shows one status snapshot. */
    void updateStatus(const DeviceStatus &st);
    /* Adds one time-stamped line (the oldest goes beyond 1000) and queues it for the file. */
    void appendEvent(const QString &text);
    /* Renders every line again in the current display time zone. */
    void rerenderEventTimes();
    /* Closes the event-log file without waiting for the disk; later lines go to the list only. */
    void closeEventLog();

    /* The most lines the event log keeps. */
    static constexpr int kMaxEvents = 1000;

signals:
    /* "QSO log..." was pressed. */
    void qsoLogRequested();
    /* "Session history..." was pressed. */
    void sessionHistoryRequested();
    /* The debug panel was shown or hidden, so the window may fit itself again. */
    void debugLayoutChanged();

private:
    void buildUi();
    void openEventLog();
    void exportEventLog();
    void reportExport(bool ok, const QString &shown, const QString &error);
    void addBasicRow(const QString &label);
    void addDebugRow(const QString &label);
    void addAudioRow(QGridLayout *grid, int row, const QString &label);
    void setRowValue(const QString &label, const QString &value);
    void setDebugVisible(bool visible);
    void showBasicValues(const DeviceStatus &st);
    void showDebugValues(const DeviceStatus &st);
    static bool debugPurpose();

    QString m_dumpsDir;
    QGridLayout *basicGrid = nullptr;
    QGridLayout *debugGrid = nullptr;
    QWidget *debugPanel = nullptr;
    QListWidget *eventList = nullptr;
    QPushButton *exportButton = nullptr;
    std::unique_ptr<EventLogFile> eventLogFile;
    QHash<QString, QLabel *> valueLabels;
    int basicRowCount = 0;
    int debugRowCount = 0;
    bool debugVisible = false;
};
