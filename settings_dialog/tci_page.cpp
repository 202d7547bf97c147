// The TCI settings page: builds, loads and stores its controls.
#include "tci_page.h"

#include "app_settings.h"
#include "tci_page_rules.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

// The form with the connection and power fields comes first, then a spacing of 8 and the grid of
// receiver options, with a stretch below so the rows stay at the top.
TciPage::TciPage(QWidget *parent)
    : SettingsPage(parent)
{
    auto *page = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    m_host = new QLineEdit(this);
    m_host->setObjectName(QStringLiteral("tciHostEdit"));
    form->addRow(tr("TCI host:"), m_host);
    m_port = new QSpinBox(this);
    m_port->setObjectName(QStringLiteral("tciPortSpin"));
    // The full TCP port range; 0 can never be shown or stored.
    m_port->setRange(1, 65535);
    form->addRow(tr("TCI port:"), m_port);
    m_managePower = new QCheckBox(tr("Manage power (DRIVE)"), this);
    m_managePower->setObjectName(QStringLiteral("tciManagePowerCheck"));
    form->addRow(QString(), m_managePower);
    m_secure = new QCheckBox(tr("Use TLS (wss://)"), this);
    m_secure->setObjectName(QStringLiteral("tciSecureCheck"));
    form->addRow(QString(), m_secure);
    m_powerMax = new QSpinBox(this);
    m_powerMax->setObjectName(QStringLiteral("tciPowerMaxSpin"));
    m_powerMax->setRange(1, 5000);
    m_powerMax->setSuffix(tr(" W"));
    form->addRow(tr("Power limit, W:"), m_powerMax);
    // The limit box is editable only while power management is checked. The explicit call just
    // below is needed because the box starts unchecked and toggled fires only on a change, so the
    // limit box starts disabled.
    connect(m_managePower, &QCheckBox::toggled, this, &TciPage::updateTciPowerLimit);
    // Forwarding valueChanged means setValue in load() also emits powerLimitChanged when the
    // stored limit differs from the field.
    connect(m_powerMax, &QSpinBox::valueChanged, this, &TciPage::powerLimitChanged);
    updateTciPowerLimit();

    auto *grid = new QGridLayout;
    buildOptions(grid);
    page->addLayout(form);
    page->addSpacing(8);
    page->addLayout(grid);
    page->addStretch(1);
}

// Each combo box stores its TciOptionState as item data, so load() and store() match states by
// data rather than by position. Each box is kept under its option name; e.g. index 3 goes to row
// 1, with the label in column 2 and the box in column 3.
void TciPage::buildOptions(QGridLayout *grid)
{
    const QStringList &names = tciOptionNames();
    for (int i = 0; i < names.size(); ++i) {
        const QString &name = names.at(i);
        auto *box = new QComboBox(this);
        box->setObjectName(QStringLiteral("tciOption_") + name);
        box->addItem(tr("off"), int(TciOptionOff));
        box->addItem(tr("on"), int(TciOptionOn));
        box->addItem(tr("do not send"), int(TciOptionSkip));
        m_optionBoxes.insert(name, box);
        const GridCell cell = tciOptionCell(i);
        grid->addWidget(new QLabel(name, this), cell.row, cell.column);
        grid->addWidget(box, cell.row, cell.column + 1);
    }
}

// A stored state that matches no item's data leaves the box as it was, which is "off" before the
// first load.
void TciPage::load(const AppSettings &settings)
{
    m_host->setText(settings.tciHost());
    m_port->setValue(settings.tciPort());
    m_managePower->setChecked(settings.tciManagePower());
    m_secure->setChecked(settings.tciSecure());
    m_powerMax->setValue(settings.tciPowerMaxW());
    // QMap walks the option names in key order, not grid order; each box is found by its name, so
    // the order does not matter.
    for (auto it = m_optionBoxes.cbegin(); it != m_optionBoxes.cend(); ++it) {
        const int index = it.value()->findData(int(settings.tciOption(it.key())));
        if (index >= 0)
            it.value()->setCurrentIndex(index);
    }
}

void TciPage::store(AppSettings &settings) const
{
    // The host is trimmed of surrounding spaces before it is stored; an empty host is stored as it
    // is.
    settings.setTciEndpoint(m_host->text().trimmed(), m_port->value());
    settings.setTciManagePower(m_managePower->isChecked());
    settings.setTciSecure(m_secure->isChecked());
    settings.setTciPowerMaxW(m_powerMax->value());
    for (auto it = m_optionBoxes.cbegin(); it != m_optionBoxes.cend(); ++it)
        settings.setTciOption(it.key(), TciOptionState(it.value()->currentData().toInt()));
}

// Gives the value the field shows, even before it is saved.
int TciPage::powerLimit() const
{
    return m_powerMax->value();
}

void TciPage::updateTciPowerLimit()
{
    m_powerMax->setEnabled(m_managePower->isChecked());
}
