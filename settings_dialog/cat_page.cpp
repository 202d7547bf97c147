// The CAT settings page: builds, loads and stores its controls; the decisions are in
// cat_page_rules.
#include "cat_page.h"

#include "app_settings.h"
#include "cat_page_rules.h"
#include "combo_selection.h"
#include "device_provider.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include <vector>

namespace {

// The arrows move in 1200 steps, but any typed value within 1200..115200 is accepted.
QSpinBox *makeBaudSpin(QWidget *parent, const char *name)
{
    auto *spin = new QSpinBox(parent);
    spin->setObjectName(QLatin1String(name));
    spin->setRange(1200, 115200);
    spin->setSingleStep(1200);
    return spin;
}


// An empty port selects "(none)"; an unknown one gets an item of its own.
void selectOrAddPort(QComboBox *box, const QString &port)
{
    // Index 0 is the "(none)" item that fillSerialPortCombo puts first in every refill.
    if (port.isEmpty()) {
        box->setCurrentIndex(0);
        return;
    }
    // An unknown port becomes its own item, with itself as data, so portOfCombo returns it
    // unchanged.
    int index = comboIndexOfData(box, port);
    if (index < 0) {
        box->addItem(port, port);
        index = box->count() - 1;
    }
    box->setCurrentIndex(index);
}

} // namespace

// Example: "COM3" is selected and "COM7" is typed without Enter. The shown text differs from item
// 3's text, findText gives -1, the data is invalid, and "COM7" is returned trimmed. For "(none)",
// the data is an empty QString, which is still a valid QVariant, so the result is an empty port.
QString portOfCombo(const QComboBox *box)
{
    // Text typed without Enter is not an item yet: what the box shows is the choice, and an item
    // counts only while its text is shown unchanged.
    const QString shown = box->currentText();
    int index = box->currentIndex();
    if (index < 0 || box->itemText(index) != shown)
        index = box->findText(shown, Qt::MatchExactly | Qt::MatchCaseSensitive);
    const QVariant data = index >= 0 ? box->itemData(index) : QVariant();
    return data.isValid() ? data.toString() : shown.trimmed();
}

// The provider is kept by reference and asked again on every Refresh, so it has to outlive the
// page.
CatPage::CatPage(const DeviceProvider &devices, QWidget *parent)
    : SettingsPage(parent)
    , m_devices(devices)
{
    auto *page = new QVBoxLayout(this);
    auto *form = new QFormLayout;

    // makePortRow sets m_catPort through its reference parameter and fills it at once.
    form->addRow(tr("COM port:"), makePortRow(m_catPort, "catPortCombo", "catPortRefresh"));
    m_catBaud = makeBaudSpin(this, "catBaudSpin");
    form->addRow(tr("Baud:"), m_catBaud);
    // Each item shows a label and carries the settings word as data; store() and the rules read
    // only the data.
    m_protocol = makeChoiceBox("catProtocolCombo", {{tr("None"), "none"}, {"Yaesu", "yaesu"},
                                                    {"Kenwood", "kenwood"}, {"Wolf", "wolf"},
                                                    {"Icom CI-V", "icom"}});
    form->addRow(tr("CAT protocol:"), m_protocol);
    m_yaesuFamily = makeChoiceBox("yaesuFamilyCombo", {{tr("New (FT-450 and newer)"), "new"},
                                                       {tr("Old (FT-817/857/897)"), "old"}});
    form->addRow(tr("Yaesu family:"), m_yaesuFamily);
    m_icomProfile = makeChoiceBox("icomProfileCombo", {{tr("Universal (IC-7100/7300...)"), "modern"},
                                                       {"IC-78", "ic78"}, {"IC-718", "ic718"}});
    form->addRow(tr("Icom profile:"), m_icomProfile);
    m_icomAddr = new QSpinBox(this);
    m_icomAddr->setObjectName(QStringLiteral("icomAddrSpin"));
    m_icomAddr->setRange(0, 255);
    // The address is shown and typed in hex but kept as a number: a shown 0x70 is stored as 112.
    m_icomAddr->setDisplayIntegerBase(16);
    m_icomAddr->setPrefix(QStringLiteral("0x"));
    form->addRow(tr("Icom addr (hex):"), m_icomAddr);
    m_pttMethod = makeChoiceBox("pttMethodCombo", {{tr("RTS/DTR line"), "line"}, {tr("CAT command"), "cat"},
                                                   {tr("Separate COM port"), "separate"},
                                                   {"rigctld", "rigctld"}});
    form->addRow(tr("PTT:"), m_pttMethod);
    m_pttLine = makeChoiceBox("pttLineCombo", {{tr("None"), "none"}, {"DTR", "dtr"}, {"RTS", "rts"},
                                               {"RTS + DTR", "both"}});
    form->addRow(tr("PTT line:"), m_pttLine);
    form->addRow(tr("PTT port:"), makePortRow(m_pttPort, "pttPortCombo", "pttPortRefresh"));
    m_pttBaud = makeBaudSpin(this, "pttBaudSpin");
    form->addRow(tr("PTT port baud:"), m_pttBaud);
    m_linkMethod = makeChoiceBox("linkMethodCombo", {{tr("None"), "none"}, {tr("CAT command"), "cat"},
                                                     {"rigctld", "rigctld"}});
    form->addRow(tr("Frequency/mode:"), m_linkMethod);
    m_txAudio = makeChoiceBox("txAudioCombo", {{tr("Microphone"), "mic"}, {tr("USB (DATA)"), "usb"}});
    form->addRow(tr("TX audio:"), m_txAudio);
    m_managePower = new QCheckBox(tr("Manage power"), this);
    m_managePower->setObjectName(QStringLiteral("catManagePowerCheck"));
    form->addRow(QString(), m_managePower);
    m_powerMax = new QSpinBox(this);
    m_powerMax->setObjectName(QStringLiteral("catPowerMaxSpin"));
    // 1..5000 is the range AudioPage::asLimitField assumes for this field.
    m_powerMax->setRange(1, 5000);
    m_powerMax->setSuffix(tr(" W"));
    form->addRow(tr("Power limit, W:"), m_powerMax);
    m_rigctldHost = new QLineEdit(this);
    m_rigctldHost->setObjectName(QStringLiteral("rigctldHostEdit"));
    m_rigctldHost->setPlaceholderText(QStringLiteral("127.0.0.1"));
    form->addRow(tr("rigctld host:"), m_rigctldHost);
    m_rigctldPort = new QSpinBox(this);
    m_rigctldPort->setObjectName(QStringLiteral("rigctldPortSpin"));
    m_rigctldPort->setRange(1, 65535);
    form->addRow(tr("rigctld port:"), m_rigctldPort);

    auto *note = new QLabel(
        tr("Audio uses the sound card (USB Audio of the same transceiver). CAT protocol sends raw "
           "commands over the serial port; rigctld needs a running rigctld (Hamlib). IC-78: no "
           "power/DATA/CAT PTT. IC-718: no DATA/CAT PTT. Use RTS/DTR or a separate PTT port."),
        this);
    note->setWordWrap(true);
    page->addLayout(form);
    page->addWidget(note);
    page->addStretch(1);

    // Baud edits are recorded only while the box is enabled, so a forced baud is never taken as
    // the operator's.
    connect(m_catBaud, &QSpinBox::valueChanged, this, &CatPage::onCatBaudChanged);
    connect(m_managePower, &QCheckBox::toggled, this, &CatPage::onCatManagePowerToggled);
    connect(m_powerMax, &QSpinBox::valueChanged, this, &CatPage::powerLimitChanged);
    // Only the five boxes that catControlsRule reads re-run it; the PTT line and TX audio boxes do
    // not.
    for (QComboBox *box : {m_protocol, m_yaesuFamily, m_icomProfile, m_pttMethod, m_linkMethod})
        connect(box, &QComboBox::currentTextChanged, this, &CatPage::updateCatControls);
    // Sets the enabled states from the first items before load() runs.
    updateCatControls();
}

QComboBox *CatPage::makeChoiceBox(const char *name, const QList<QPair<QString, QString>> &items)
{
    auto *box = new QComboBox(this);
    box->setObjectName(QLatin1String(name));
    for (const auto &item : items)
        box->addItem(item.first, item.second);
    return box;
}

// The box pointer is taken by reference so the caller's member is assigned here. Each row's
// Refresh button refills both port boxes.
QWidget *CatPage::makePortRow(QComboBox *&box, const char *name, const char *buttonName)
{
    auto *row = new QWidget(this);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    box = new QComboBox(row);
    box->setObjectName(QLatin1String(name));
    // Editable, so a port that is not listed can be typed in.
    box->setEditable(true);
    auto *refresh = new QPushButton(tr("Refresh"), row);
    refresh->setObjectName(QLatin1String(buttonName));
    layout->addWidget(box, 1);
    layout->addWidget(refresh, 0);
    connect(refresh, &QPushButton::clicked, this, &CatPage::refreshSerialPorts);
    fillSerialPortCombo(box);
    return row;
}

void CatPage::refreshSerialPorts()
{
    fillSerialPortCombo(m_catPort);
    fillSerialPortCombo(m_pttPort);
}

void CatPage::fillSerialPortCombo(QComboBox *box)
{
    // The null check covers a box that has not been built yet.
    if (!box)
        return;
    // The current choice is read before clear() empties the box, and the refill uses it to pick
    // the row to select.
    const PortList list = portListKeeping(m_devices.serialPorts(), portOfCombo(box));
    box->clear();
    box->addItem(tr("(none)"), QString());
    for (const QString &name : list.names)
        box->addItem(name, name);
    box->setCurrentIndex(list.selected);
}

// All seven boxes are blocked while they are set. Otherwise each change would run
// updateCatControls and emit powerContextChanged with a half-loaded choice; it runs once at the
// end instead.
void CatPage::load(const AppSettings &settings)
{
    {
        const QList<QComboBox *> boxes = {m_protocol, m_yaesuFamily, m_icomProfile, m_pttMethod,
                                          m_pttLine, m_linkMethod, m_txAudio};
        std::vector<QSignalBlocker> blockers;
        blockers.reserve(boxes.size());
        for (QComboBox *box : boxes)
            blockers.emplace_back(box);
        selectComboItemByData(m_protocol, settings.catProtocol());
        selectComboItemByData(m_yaesuFamily, settings.catYaesuFamily());
        selectComboItemByData(m_icomProfile, settings.catIcomProfile());
        selectComboItemByData(m_pttMethod, settings.catPttMethod());
        selectComboItemByData(m_pttLine, settings.catPttLine());
        selectComboItemByData(m_linkMethod, settings.catLinkMethod());
        selectComboItemByData(m_txAudio, settings.catTxAudio());
    }
    m_icomAddr->setValue(settings.catIcomAddr());
    // Only the remembered baud is set here. The final updateCatControls puts it, or the forced
    // baud, into the box.
    m_catBaudManual = settings.catBaud();
    selectOrAddPort(m_catPort, settings.catPort());
    selectOrAddPort(m_pttPort, settings.catPttPort());
    m_pttBaud->setValue(settings.catPttBaud());
    m_managePower->setChecked(settings.catManagePower());
    m_powerMax->setValue(settings.catPowerMaxW());
    m_rigctldHost->setText(settings.catRigctldHost());
    m_rigctldPort->setValue(settings.catRigctldPort());
    updateCatControls();
}

void CatPage::store(AppSettings &settings) const
{
    // The remembered manual baud is saved, not the box's value, so the forced old-Yaesu baud shown
    // in the box is never stored as the operator's.
    settings.setCatSerial(portOfCombo(m_catPort), m_catBaudManual, m_pttLine->currentData().toString());
    settings.setCatProtocol(protocol());
    settings.setCatYaesuFamily(yaesuFamily());
    settings.setCatIcomProfile(icomProfile());
    settings.setCatIcomAddr(m_icomAddr->value());
    settings.setCatPttMethod(m_pttMethod->currentData().toString());
    settings.setCatPttPort(portOfCombo(m_pttPort));
    settings.setCatPttBaud(m_pttBaud->value());
    settings.setCatLinkMethod(m_linkMethod->currentData().toString());
    settings.setCatTxAudio(m_txAudio->currentData().toString());
    settings.setCatManagePower(m_managePower->isChecked());
    settings.setCatPowerMaxW(m_powerMax->value());
    settings.setRigctldEndpoint(m_rigctldHost->text().trimmed(), m_rigctldPort->value());
}

QString CatPage::protocol() const
{
    return m_protocol->currentData().toString();
}

QString CatPage::yaesuFamily() const
{
    return m_yaesuFamily->currentData().toString();
}

QString CatPage::icomProfile() const
{
    return m_icomProfile->currentData().toString();
}

int CatPage::powerLimit() const
{
    return m_powerMax->value();
}

// The rule's result enables and disables the controls. It can also move the PTT method, greys the
// CAT PTT item, and may force the baud.
void CatPage::updateCatControls()
{
    const CatChoice choice{protocol(), yaesuFamily(), icomProfile(),
                           m_pttMethod->currentData().toString(),
                           m_linkMethod->currentData().toString()};
    const CatControls out = catControlsRule(choice);
    m_icomProfile->setEnabled(out.icomEnabled);
    m_icomAddr->setEnabled(out.icomEnabled);
    m_yaesuFamily->setEnabled(out.yaesuFamilyEnabled);
    if (auto *model = qobject_cast<QStandardItemModel *>(m_pttMethod->model()))
        model->item(comboIndexOfData(m_pttMethod, QStringLiteral("cat")))->setEnabled(out.catPttItemEnabled);
    if (out.pttMethod != choice.pttMethod)
        selectComboItemByData(m_pttMethod, out.pttMethod); // re-enters this rule, which ends the same way
    m_pttLine->setEnabled(out.pttLineEnabled);
    m_pttPort->setEnabled(out.pttPortEnabled);
    m_pttBaud->setEnabled(out.pttPortEnabled);
    m_rigctldHost->setEnabled(out.rigctldEnabled);
    m_rigctldPort->setEnabled(out.rigctldEnabled);
    // The box is cleared with its signals blocked, so onCatManagePowerToggled does not run, and
    // the limit field is disabled here instead. When power becomes usable again the box stays
    // unticked.
    if (!out.managePowerUsable) {
        {
            const QSignalBlocker block(m_managePower);
            m_managePower->setChecked(false);
        }
        m_managePower->setEnabled(false);
        m_powerMax->setEnabled(false);
    } else {
        m_managePower->setEnabled(true);
        m_powerMax->setEnabled(m_managePower->isChecked());
    }
    {
        // Example: a manual baud of 38400 with old Yaesu shows kOldYaesuBaud. Switching back shows
        // 38400 again, because the blocked setValue never reaches onCatBaudChanged.
        const QSignalBlocker block(m_catBaud);
        m_catBaud->setEnabled(!out.baudForced);
        m_catBaud->setValue(out.baudForced ? kOldYaesuBaud : m_catBaudManual);
    }
    // Emitted on every run, including load's final call and the re-entered run after a PTT method
    // change.
    emit powerContextChanged(protocol(), yaesuFamily(), icomProfile());
}

void CatPage::onCatBaudChanged(int value)
{
    if (m_catBaud->isEnabled())
        m_catBaudManual = value;
}

// The limit field follows the box only while the box is enabled; updateCatControls disables both
// when power cannot be managed.
void CatPage::onCatManagePowerToggled(bool checked)
{
    m_powerMax->setEnabled(checked);
}
