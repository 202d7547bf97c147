// The station choice after login.
#include "station_pick_dialog.h"

#include "callsign_rules.h"
#include "live_normalizer.h"
#include "profile_rules.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace movra {

namespace {

const int kMaxNameLength = 64;

// A missing key or a non-string value gives an empty text.
QString stringOf(const QJsonObject &object, const char *key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    return value.isString() ? value.toString() : QString();
}

} // namespace

StationPickDialog::StationPickDialog(const QJsonArray &stations, const QString &currentStationId,
                                     QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("stationPickDialog"));
    setWindowTitle(tr("Station"));
    setModal(true);

    m_station = new QComboBox(this);
    for (const QJsonValue &value : stations) {
        const QJsonObject station = value.toObject();
        // Each item shows name, callsign and QTHLOC, and carries station_id as its data, which
        // stationId returns.
        m_station->addItem(QStringLiteral("%1 \u00b7 %2 \u00b7 %3")
                               .arg(stringOf(station, "name"), stringOf(station, "callsign"),
                                    stringOf(station, "qthloc")),
                           stringOf(station, "station_id"));
    }
    // Empty data marks the create entry. onStationChanged treats any item with empty data as a new
    // station.
    m_station->addItem(tr("Create new station\u2026"), QString());

    m_name = new QLineEdit(this);
    m_callsign = new QLineEdit(this);
    m_locator = new QLineEdit(this);
    m_locator->setPlaceholderText(QStringLiteral("KO85aa"));
    m_hint = new QLabel(tr("Name, callsign and QTHLOC are required."), this);
    m_hint->setObjectName(QStringLiteral("hint"));
    m_hint->setWordWrap(true);

    auto *form = new QFormLayout;
    form->addRow(tr("Station:"), m_station);
    form->addRow(tr("Name:"), m_name);
    form->addRow(tr("Callsign:"), m_callsign);
    form->addRow(tr("QTHLOC:"), m_locator);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    QPushButton *logout = buttons->addButton(tr("Log out"), QDialogButtonBox::DestructiveRole);
    logout->setObjectName(QStringLiteral("stationPickLogout"));

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_hint);
    layout->addWidget(buttons);

    // Matching is exact and case-sensitive. With no match the first item stays chosen, which is
    // the create entry when the account has no stations.
    if (!currentStationId.isEmpty()) {
        const int index = m_station->findData(currentStationId, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (index >= 0)
            m_station->setCurrentIndex(index);
    }

    // Connected after the preselection, and then onStationChanged is called directly, so the
    // fields and hint match the initial choice either way.
    connect(m_station, &QComboBox::currentIndexChanged, this, &StationPickDialog::onStationChanged);
    normalizeWhileTyping(m_callsign, normalizeCallsign);
    normalizeWhileTyping(m_locator, normalizeLocator);
    connect(buttons, &QDialogButtonBox::accepted, this, &StationPickDialog::tryAccept);
    connect(logout, &QPushButton::clicked, this, &StationPickDialog::onLogoutClicked);
    onStationChanged();
}

StationPickDialog::~StationPickDialog() = default;

QString StationPickDialog::stationId() const
{
    // Empty whenever the create entry is chosen, so callers can use it alongside isNewStation.
    return m_creatingNew ? QString() : m_station->currentData().toString();
}

QString StationPickDialog::stationName() const
{
    return m_name->text().trimmed();
}

QString StationPickDialog::stationCallsign() const
{
    return normalizeCallsign(m_callsign->text()).trimmed().toUpper();
}

QString StationPickDialog::stationLocator() const
{
    return normalizeLocator(m_locator->text()).trimmed().toUpper();
}

bool StationPickDialog::isNewStation() const
{
    return m_creatingNew;
}

bool StationPickDialog::isLogout() const
{
    return m_logout;
}

// Escape, and any other reject call, does nothing; the dialog ends only through accept, from OK or
// Log out.
void StationPickDialog::reject()
{
}

void StationPickDialog::closeEvent(QCloseEvent *event)
{
    event->ignore();
}

void StationPickDialog::onStationChanged()
{
    // Enables the three fields and shows the hint only while the create entry is chosen; an
    // existing station needs no details.
    m_creatingNew = m_station->currentData().toString().isEmpty();
    m_name->setEnabled(m_creatingNew);
    m_callsign->setEnabled(m_creatingNew);
    m_locator->setEnabled(m_creatingNew);
    m_hint->setVisible(m_creatingNew);
}

// An existing station is accepted at once. A new one needs a trimmed name of 1 to 64 characters,
// and a callsign and QTHLOC that pass their checks after trimming and upper-casing. Otherwise the
// hint stays shown and the dialog stays open.
void StationPickDialog::tryAccept()
{
    if (!m_creatingNew) {
        accept();
        return;
    }
    const QString name = m_name->text().trimmed();
    const QString callsign = m_callsign->text().trimmed().toUpper();
    const QString locator = m_locator->text().trimmed().toUpper();
    if (!name.isEmpty() && name.size() <= kMaxNameLength && isValidCallsign(callsign)
        && isValidLocator(locator)) {
        accept();
        return;
    }
    m_hint->setVisible(true);
}

void StationPickDialog::onLogoutClicked()
{
    // Set before accept, so the owner reads isLogout after an accepted run to tell it from a
    // station choice.
    m_logout = true;
    accept();
}

} // namespace movra
