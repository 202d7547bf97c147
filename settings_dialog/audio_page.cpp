// The Audio settings page: builds, loads and stores its controls; the decisions are in
// audio_page_rules.
#include "audio_page.h"

#include "app_settings.h"
#include "audio_page_rules.h"
#include "device_provider.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStandardItemModel>

#include <algorithm>

namespace {

// The item data of the loopback input entry. store() saves it as the audio input id like any
// device id, and load() finds it again through selectDevice's findData.
const char kLoopbackId[] = "@system-loopback";

// Builds a double spin box owned by parent with the given object name, range, decimals and arrow
// step. The step defaults to 1, which suits the whole-number millisecond and hertz fields.
QDoubleSpinBox *makeDoubleSpin(QWidget *parent, const char *name, double min, double max,
                               int decimals, double step = 1.0)
{
    auto *spin = new QDoubleSpinBox(parent);
    spin->setObjectName(QLatin1String(name));
    spin->setRange(min, max);
    spin->setDecimals(decimals);
    spin->setSingleStep(step);
    return spin;
}

// Appends each device with its description as the shown text and its id as item data. store()
// reads the id back through currentData, so two devices with the same description are still stored
// apart.
void addDevices(QComboBox *box, const QList<AudioDeviceItem> &devices)
{
    for (const AudioDeviceItem &device : devices)
        box->addItem(device.description, device.id);
}

// The limit fields of the other pages hold 1..5000; a stored value counts as they show it.
int asLimitField(int watts)
{
    // For example, a stored 0 becomes 1 and 9000 becomes 5000. This is the same 1..5000 range as
    // the CAT page's power limit spin box.
    return std::clamp(watts, 1, 5000);
}

} // namespace

// Both build helpers connect to m_pttMode, so the mode box must be created before either of them
// runs.
AudioPage::AudioPage(const DeviceProvider &devices, QWidget *parent)
    : SettingsPage(parent)
{
    auto *form = new QFormLayout(this);

    m_pttMode = new QComboBox(this);
    m_pttMode->setObjectName(QStringLiteral("pttModeCombo"));
    // The choosable words are added first. The legacy word goes last so that count() - 1 below
    // addresses its row.
    for (const char *word : ptt_modes::kChoosable)
        m_pttMode->addItem(QLatin1String(word));
    m_pttMode->addItem(QLatin1String(ptt_modes::kLegacy));
    // The combo's model is cast before its last row is disabled, so the legacy word can be seen
    // but not picked. load() never selects that row, because pttModeShownFor maps the legacy word
    // to "vox".
    if (auto *model = qobject_cast<QStandardItemModel *>(m_pttMode->model()))
        model->item(m_pttMode->count() - 1)->setEnabled(false);
    form->addRow(tr("PTT mode:"), m_pttMode);

    m_voxFreq = makeDoubleSpin(this, "voxFreqSpin", 100, 3000, 0);
    // The amplitude is a fraction of full scale: two decimals, 0.05 per arrow step, capped at
    // 0.95.
    m_voxAmp = makeDoubleSpin(this, "voxAmpSpin", 0, 0.95, 2, 0.05);
    m_voxAmp->setToolTip(tr("VOX pre/tail tone amplitude (max 0.95). Independent of TX level."));
    m_voxDur = makeDoubleSpin(this, "voxDurSpin", 50, 2000, 0);
    m_voxGap = makeDoubleSpin(this, "voxGapSpin", 0, 1000, 0);
    m_voxTailGap = makeDoubleSpin(this, "voxTailGapSpin", 0, 1000, 0);
    m_voxTail = makeDoubleSpin(this, "voxTailSpin", 0, 1000, 0);
    form->addRow(tr("VOX pre-tone, Hz:"), m_voxFreq);
    form->addRow(tr("VOX amplitude:"), m_voxAmp);
    form->addRow(tr("VOX duration, ms:"), m_voxDur);
    form->addRow(tr("VOX pause before data, ms:"), m_voxGap);
    form->addRow(tr("VOX tail pause, ms:"), m_voxTailGap);
    form->addRow(tr("VOX tail tone, ms:"), m_voxTail);

    // buildLevels connects the mode box to updateAudioOverTci, and buildToneTest then adds its own
    // handler to the same signal.
    buildLevels(form, devices);
    // The test rule first runs at load(), with the stored mode: run now, it would clear
    // "Use VOX" for the box's first mode before the stored one is known.
    buildToneTest(form);
}

void AudioPage::buildLevels(QFormLayout *form, const DeviceProvider &devices)
{
    m_input = new QComboBox(this);
    m_input->setObjectName(QStringLiteral("audioInputCombo"));
    // An empty id stands for the system default. store() saves that empty string, and selectDevice
    // finds index 0 again for it.
    m_input->addItem(tr("System default"), QString());
    // Only the input box gets the loopback entry, at index 1; the output box lists just the
    // default and real devices.
    m_input->addItem(tr("System audio (loopback)"), QLatin1String(kLoopbackId));
    addDevices(m_input, devices.audioInputs());
    form->addRow(tr("Input device:"), m_input);

    m_inputGain = makeDoubleSpin(this, "inputGainSpin", -40, 20, 0);
    m_inputGain->setSuffix(tr(" dB"));
    form->addRow(tr("Input gain, dB:"), m_inputGain);

    m_txLevel = new QSpinBox(this);
    m_txLevel->setObjectName(QStringLiteral("txLevelSpin"));
    m_txLevel->setRange(0, 100);
    m_txLevel->setSuffix(tr(" %"));
    m_txLevel->setToolTip(
        tr("Output signal amplitude (100% = peak 0.95); default 95% is about 0.9 of full scale."));
    form->addRow(tr("TX level, %:"), m_txLevel);

    // One decimal and 0.5 per arrow step over -6..6 dB.
    m_squelchTrim = makeDoubleSpin(this, "rxSquelchTrimSpin", -6, 6, 1, 0.5);
    m_squelchTrim->setSuffix(tr(" dB"));
    m_squelchTrim->setToolTip(tr("Squelch threshold offset: + less sensitive, - more sensitive"));
    form->addRow(tr("RX sensitivity, dB:"), m_squelchTrim);

    auto *squelchRow = new QWidget(this);
    auto *squelchLayout = new QHBoxLayout(squelchRow);
    squelchLayout->setContentsMargins(0, 0, 0, 0);
    m_squelchInfo = new QLabel(squelchRow);
    m_squelchInfo->setObjectName(QStringLiteral("squelchInfoLabel"));
    auto *calibrate = new QPushButton(tr("Calibrate silence"), squelchRow);
    calibrate->setObjectName(QStringLiteral("calibrateSquelchButton"));
    auto *reset = new QPushButton(tr("Reset"), squelchRow);
    reset->setObjectName(QStringLiteral("resetSquelchButton"));
    // The label takes the spare width (stretch 1) and the two buttons keep their natural size.
    squelchLayout->addWidget(m_squelchInfo, 1);
    squelchLayout->addWidget(calibrate, 0);
    squelchLayout->addWidget(reset, 0);
    // Both buttons only forward as the page's signals. Calibration and reset are done by whoever
    // listens, and the result comes back through setSquelchInfo.
    connect(calibrate, &QPushButton::clicked, this, &AudioPage::calibrateSquelchRequested);
    connect(reset, &QPushButton::clicked, this, &AudioPage::resetSquelchCalibrationRequested);
    // Shows "no data" until the first status refresh; the label already exists here, so the null
    // guard in setSquelchInfo passes.
    setSquelchInfo(false, false, 0.0);
    form->addRow(tr("Silence calibration:"), squelchRow);

    m_output = new QComboBox(this);
    m_output->setObjectName(QStringLiteral("audioOutputCombo"));
    m_output->addItem(tr("System default"), QString());
    addDevices(m_output, devices.audioOutputs());
    form->addRow(tr("Output device:"), m_output);

    m_audioOverTci = new QCheckBox(tr("Audio over TCI (else sound card)"), this);
    m_audioOverTci->setObjectName(QStringLiteral("audioOverTciCheck"));
    m_audioOverTci->setToolTip(tr("Available only in TCI PTT mode"));
    // A mode picked by the operator passes tick = true, so choosing "tci" ticks the box. load()
    // blocks this signal and calls updateAudioOverTci(false) itself instead.
    connect(m_pttMode, &QComboBox::currentTextChanged, this, [this] { updateAudioOverTci(true); });
    // Sets the box from the mode box's first item, "man": the box starts disabled and unchecked.
    updateAudioOverTci(false);
    form->addRow(QString(), m_audioOverTci);
}

void AudioPage::buildToneTest(QFormLayout *form)
{
    auto *heading = new QLabel(tr("<b>Test</b>"), this);
    form->addRow(heading);

    m_toneMode = new QComboBox(this);
    m_toneMode->setObjectName(QStringLiteral("toneModeCombo"));
    // The row of each entry, 0, 1 or 2, is what toneTestStartRequested sends as the mode.
    m_toneMode->addItems({tr("Lower tone"), tr("Upper tone"), tr("All tones in turn")});
    form->addRow(tr("Tone:"), m_toneMode);

    m_testUseVox = new QCheckBox(tr("Use VOX"), this);
    m_testUseVox->setObjectName(QStringLiteral("testUseVoxCheck"));
    // Starts checked. toneTestRule sets clearUseVox in every mode but "vox", so the first
    // updateToneTestControls outside vox clears it for good.
    m_testUseVox->setChecked(true);
    form->addRow(QString(), m_testUseVox);

    m_testUsePower = new QCheckBox(tr("Use special transceiver power"), this);
    m_testUsePower->setObjectName(QStringLiteral("testUsePowerCheck"));
    form->addRow(QString(), m_testUsePower);

    m_testPower = new QSpinBox(this);
    m_testPower->setObjectName(QStringLiteral("testPowerSpin"));
    m_testPower->setSuffix(tr(" W"));
    form->addRow(tr("Test power, W:"), m_testPower);

    m_toneTest = new QPushButton(tr("Transceiver setup check"), this);
    m_toneTest->setObjectName(QStringLiteral("toneTestButton"));
    // Checkable, so one button both starts and stops. Its checked state is the "running" input of
    // toneTestRule.
    m_toneTest->setCheckable(true);
    m_toneTest->setToolTip(tr("Transmit a continuous test tone; press again to stop"));
    form->addRow(QString(), m_toneTest);

    connect(m_pttMode, &QComboBox::currentTextChanged, this, &AudioPage::updateToneTestControls);
    connect(m_testUsePower, &QCheckBox::toggled, this, &AudioPage::updateToneTestControls);
    connect(m_toneTest, &QPushButton::toggled, this, &AudioPage::onToneTestToggled);
}

// The mode is chosen first, with its signals blocked, so neither updateAudioOverTci(true) nor
// updateToneTestControls runs before the other values are in. Both are run once at the end.
void AudioPage::load(const AppSettings &settings)
{
    {
        const QSignalBlocker block(m_pttMode);
        const int index = m_pttMode->findText(pttModeShownFor(settings.pttMode()),
                                             Qt::MatchExactly | Qt::MatchCaseSensitive);
        // A stored word with no item (findText gives -1) leaves the box on its current mode.
        if (index >= 0)
            m_pttMode->setCurrentIndex(index);
    }
    m_voxFreq->setValue(settings.voxFreq());
    m_voxAmp->setValue(settings.voxAmp());
    m_voxDur->setValue(settings.voxDurMs());
    m_voxGap->setValue(settings.voxGapMs());
    m_voxTailGap->setValue(settings.voxTailGapMs());
    m_voxTail->setValue(settings.voxTailMs());
    selectDevice(m_input, settings.audioInput());
    selectDevice(m_output, settings.audioOutput());
    m_inputGain->setValue(settings.audioInputGainDb());
    m_txLevel->setValue(settings.txLevelPct());
    m_squelchTrim->setValue(settings.rxSquelchTrimDb());
    // Set before the updateAudioOverTci(false) call below, which keeps this state in "tci" mode
    // and clears it in any other mode.
    m_audioOverTci->setChecked(settings.audioOverTci());
    m_testUsePower->setChecked(settings.testUsePower());

    // The CAT and TCI pages load the same values; the test power needs them for its bound.
    m_catProtocol = settings.catProtocol();
    m_yaesuFamily = settings.catYaesuFamily();
    m_icomProfile = settings.catIcomProfile();
    // Clamped as the other pages' fields would show the values, because those pages only report a
    // limit once it changes.
    m_catPowerLimit = asLimitField(settings.catPowerMaxW());
    m_tciPowerLimit = asLimitField(settings.tciPowerMaxW());
    updateAudioOverTci(false);
    // The range is set before the stored power is put back. A QSpinBox starts at 0..99, so a
    // stored 150 W set first would already have been cut to 99.
    updateToneTestControls();
    m_testPower->setValue(settings.testPowerW());
}

// A stored device that is not plugged in now keeps an item of its own, so a Save made for
// another reason does not swap it for the system's default device.
void AudioPage::selectDevice(QComboBox *box, const QString &id)
{
    // Example: a stored id "abc" that no device has is added as "abc (not connected)" with data
    // "abc", and store() writes "abc" back. A later load finds that item, so it is not added
    // twice.
    int index = box->findData(id, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0) {
        box->addItem(tr("%1 (not connected)").arg(id), id);
        index = box->count() - 1;
    }
    box->setCurrentIndex(index);
}

void AudioPage::store(AppSettings &settings) const
{
    // The mode box's item texts are the mode words themselves. A stored legacy mode, loaded as
    // "vox", is therefore saved as "vox".
    settings.setPttMode(m_pttMode->currentText());
    settings.setVoxFreq(m_voxFreq->value());
    settings.setVoxAmp(m_voxAmp->value());
    settings.setVoxDurMs(m_voxDur->value());
    settings.setVoxGapMs(m_voxGap->value());
    settings.setVoxTailGapMs(m_voxTailGap->value());
    settings.setVoxTailMs(m_voxTail->value());
    settings.setAudioInput(m_input->currentData().toString());
    settings.setAudioInputGainDb(m_inputGain->value());
    settings.setTxLevelPct(m_txLevel->value());
    settings.setRxSquelchTrimDb(m_squelchTrim->value());
    settings.setAudioOutput(m_output->currentData().toString());
    settings.setAudioOverTci(m_audioOverTci->isChecked());
    settings.setTestUsePower(m_testUsePower->isChecked());
    // Saved even when the field is disabled, so the value survives a mode in which it cannot be
    // used.
    settings.setTestPowerW(m_testPower->value());
}

// The null check lets this invokable be called before buildLevels has created the label. Example:
// hasData with fixed and floorDb -87.34 shows "fixed at -87.3 dB".
void AudioPage::setSquelchInfo(bool hasData, bool fixed, double floorDb)
{
    if (!m_squelchInfo)
        return;
    if (!hasData)
        m_squelchInfo->setText(tr("no data (no RX)"));
    else if (fixed)
        m_squelchInfo->setText(tr("fixed at %1 dB").arg(squelchFloorFigure(floorDb)));
    else
        m_squelchInfo->setText(tr("auto (%1 dB)").arg(squelchFloorFigure(floorDb)));
}

// The signal is blocked, so onToneTestToggled does not run and no start or stop request is
// emitted. The other two steps it would take are repeated here by hand.
void AudioPage::setToneTestActive(bool active)
{
    if (!m_toneTest)
        return;
    {
        const QSignalBlocker block(m_toneTest);
        m_toneTest->setChecked(active);
    }
    m_toneMode->setEnabled(!active);
    updateToneTestControls();
}

// These three words decide catPowerSettable, so the enabling rule is run again with them.
void AudioPage::setCatPowerContext(const QString &protocol, const QString &yaesuFamily,
                                   const QString &icomProfile)
{
    m_catProtocol = protocol;
    m_yaesuFamily = yaesuFamily;
    m_icomProfile = icomProfile;
    updateToneTestControls();
}

// Only the bound depends on the limit. QSpinBox::setRange also pulls the current value into range:
// a value of 100 under a new CAT limit of 50 in "cat" mode becomes 50.
void AudioPage::setCatPowerLimit(int watts)
{
    m_catPowerLimit = watts;
    updateTestPowerRange();
}

void AudioPage::setTciPowerLimit(int watts)
{
    m_tciPowerLimit = watts;
    updateTestPowerRange();
}

// The rule decides from the current mode; tick is true only when the operator changed the mode.
void AudioPage::updateAudioOverTci(bool tick)
{
    const AudioOverTciState state =
        audioOverTciRule(m_pttMode->currentText(), tick, m_audioOverTci->isChecked());
    m_audioOverTci->setEnabled(state.enabled);
    m_audioOverTci->setChecked(state.checked);
}

void AudioPage::updateToneTestControls()
{
    ToneTestInputs in;
    in.pttMode = m_pttMode->currentText();
    in.catPowerSettable = catPowerSettable(m_catProtocol, m_yaesuFamily, m_icomProfile);
    in.usePowerChecked = m_testUsePower->isChecked();
    // The button's checked state is the running flag. While a test runs, the rule disables the
    // VOX, power-switch and power controls.
    in.running = m_toneTest->isChecked();
    const ToneTestControls out = toneTestRule(in);
    m_testUseVox->setEnabled(out.useVoxEnabled);
    if (out.clearUseVox)
        m_testUseVox->setChecked(false);
    m_testUsePower->setEnabled(out.usePowerEnabled);
    m_testPower->setEnabled(out.powerEnabled);
    // A mode change can switch which limit applies, so the bound is recomputed each time.
    updateTestPowerRange();
}

void AudioPage::updateTestPowerRange()
{
    // Example: in mode "cat" with a CAT limit of 200 and a TCI limit of 100, the range is 1..200.
    // In "man", "vox" or "tci" it is 1..100.
    m_testPower->setRange(1, testPowerMaximum(m_pttMode->currentText(), m_catPowerLimit, m_tciPowerLimit));
}

void AudioPage::onToneTestToggled(bool checked)
{
    // The tone choice is locked while the test runs and freed when it stops. The controls are
    // disabled before the request is emitted, and the values are read at that same moment.
    m_toneMode->setEnabled(!checked);
    updateToneTestControls();
    if (checked)
        emit toneTestStartRequested(m_toneMode->currentIndex(), m_testUseVox->isChecked(),
                                    m_testUsePower->isChecked(), m_testPower->value());
    else
        emit toneTestStopRequested();
}
