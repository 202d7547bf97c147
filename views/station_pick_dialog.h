// Binds the installation to one of the web-service account's stations after login: pick one,
// create a new one (name, callsign, QTHLOC), or log out. The operator cannot dismiss it.
#pragma once

#include <QDialog>
#include <QJsonArray>

class QComboBox;
class QLabel;
class QLineEdit;

namespace movra {

class StationPickDialog : public QDialog
{
    Q_OBJECT

public:
    /* Offers the account's stations (objects with "station_id", "name", "callsign", "qthloc")
     * and preselects currentStationId when one of them has it. */
    StationPickDialog(const QJsonArray &stations, const QString &currentStationId,
                      QWidget *parent = nullptr);
    ~StationPickDialog() override;

    /* The chosen station's id; empty when a new station is to be created. */
    QString stationId() const;
    /* The new station's name, trimmed. */
    QString stationName() const;
    /* The new station's callsign, normalised and upper-cased. */
    QString stationCallsign() const;
    /* The new station's QTHLOC, normalised and upper-cased. */
    QString stationLocator() const;
    /* The operator chose to create a new station. */
    bool isNewStation() const;
    /* The operator chose "Log out". */
    bool isLogout() const;

    /* Escape does nothing: a choice must be made. */
    void reject() override;

protected:
    /* The window's close button does nothing either. */
    void closeEvent(QCloseEvent *event) override;

private:
    void onStationChanged();
    void tryAccept();
    void onLogoutClicked();

    QComboBox *m_station = nullptr;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_callsign = nullptr;
    QLineEdit *m_locator = nullptr;
    QLabel *m_hint = nullptr;
    bool m_creatingNew = false;
    bool m_logout = false;
};

} // namespace movra
