// The stations on the air in a window of their own, beside the main window.
#pragma once

#include <QDialog>
#include <QJsonArray>

class StationsView;

class StationsDialog : public QDialog
{
    Q_OBJECT

public:
    /* Builds the window (not modal) around a new stations view. */
    explicit StationsDialog(QWidget *parent = nullptr);
    ~StationsDialog() override;

    /* Passed on to the view. */
    void setStations(const QJsonArray &stations);
    /* Passed on to the view. */
    void setOnline(bool online);

signals:
    /* The view's station was double-clicked. */
    void stationActivated(const QString &callsign, qint64 freqHz, const QString &modulation,
                          const QString &submode);
    /* The window was closed (hidden); the view keeps its data and filters. */
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    StationsView *m_view = nullptr;
};
