// The Radio page of the settings dialog.
#include "radio_page.h"

#include "app_settings.h"
#include "band_options.h"
#include "band_plan.h"
#include "fec_table.h"
#include "speed_codes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// Band boxes flow left to right, six to a row.
const int kBandColumns = 6;

} // namespace

RadioPage::RadioPage(const AppSettings &settings, QWidget *parent)
    : SettingsPage(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(buildProfileGroup());
    layout->addWidget(buildBandsGroup());
    layout->addStretch(1);
    // Runs after both groups exist, because load sets every control they hold.
    load(settings);
}

QWidget *RadioPage::buildProfileGroup()
{
    auto *group = new QGroupBox(tr("PHY profile"));
    m_phySpeedCombo = new QComboBox;
    m_phySpeedCombo->setObjectName(QStringLiteral("phySpeedCombo"));
    // Speed codes 1..5 fill positions 0..4; load and store convert between code and position
    // through the speed-code helpers.
    for (int code = 1; code <= 5; ++code)
        m_phySpeedCombo->addItem(speedMultiplierLabel(code));
    m_phyBandCombo = new QComboBox;
    m_phyBandCombo->setObjectName(QStringLiteral("phyBandCombo"));
    m_phyBandCombo->addItems(bandOptionLabels());
    m_phyFecCombo = new QComboBox;
    m_phyFecCombo->setObjectName(QStringLiteral("phyFecCombo"));
    m_phyFecCombo->addItems(fecSelectableNames());

    auto *form = new QFormLayout(group);
    form->addRow(tr("Speed:"), m_phySpeedCombo);
    form->addRow(tr("Band/bits:"), m_phyBandCombo);
    form->addRow(tr("FEC:"), m_phyFecCombo);
    return group;
}

QWidget *RadioPage::buildBandsGroup()
{
    auto *group = new QGroupBox(tr("Bands"));
    auto *grid = new QGridLayout(group);
    const BandName *names = bandNameTable();
    for (int i = 0; i < bandNameTableSize(); ++i) {
        auto *box = new QCheckBox(QString::fromLatin1(names[i].name));
        // Each box is named "band_" plus the band id, independent of its position in the table.
        box->setObjectName(QStringLiteral("band_%1").arg(names[i].id));
        // Keyed by band id; store walks this map, so only bands in the name table are ever
        // written.
        m_bandChecks.insert(names[i].id, box);
        // Row i / 6, column i % 6: the eighth band (i = 7) goes to row 1, column 1.
        grid->addWidget(box, i / kBandColumns, i % kBandColumns);
    }
    return group;
}

void RadioPage::load(const AppSettings &settings)
{
    m_phySpeedCombo->setCurrentIndex(speedIndexFromCode(settings.phySpeed()));
    m_phyBandCombo->setCurrentIndex(listIndexOfBand(settings.phyBand()));
    m_phyFecCombo->setCurrentIndex(fecListPosOfCode(settings.phyFec()));
    for (auto it = m_bandChecks.cbegin(); it != m_bandChecks.cend(); ++it) {
        // Blocks the box's toggled signal while settings are applied, so loading does not look
        // like an operator's click.
        const QSignalBlocker blocker(it.value());
        it.value()->setChecked(settings.isBandEnabled(it.key()));
    }
}

void RadioPage::store(AppSettings &settings) const
{
    // QMap iterates in ascending band id, one setBandEnabled per box.
    for (auto it = m_bandChecks.cbegin(); it != m_bandChecks.cend(); ++it)
        settings.setBandEnabled(it.key(), it.value()->isChecked());
    settings.setPhySpeed(speedCodeFromIndex(m_phySpeedCombo->currentIndex()));
    settings.setPhyBand(bandCodeAt(m_phyBandCombo->currentIndex()));
    // The combo positions turn back into stored codes through the same helpers load used to turn
    // codes into positions.
    settings.setPhyFec(fecCodeAtListPos(m_phyFecCombo->currentIndex()));
}
