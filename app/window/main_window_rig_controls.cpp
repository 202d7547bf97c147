// The rig controls of the status bar: the frequency text, band, mode, submode and power, saved
// on every change and handed to the controller; a frequency outside the amateur bands is never
// sent.
#include "main_window.h"

#include "app_controller.h"
#include "app_settings.h"
#include "band_plan.h"
#include "frequency_text.h"
#include "main_window_parts.h"
#include "metadata_codes.h"
#include "rig_control_rules.h"
#include "style_property.h"

#include "menu_combo_box.h"
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QStyle>

#include <algorithm>

namespace {

// Dynamic property that the style sheet can match on; it only takes visual effect after the widget
// is repolished.
const char DANGER_PROPERTY[] = "danger";

// Qt style sheets do not re-evaluate property selectors on their own, so unpolish followed by
// polish forces the new "danger" value to be restyled.
void repolish(QWidget *widget)
{
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
}

} // namespace

// Marks the edit as pending before anything else, even when no regrouping is needed. The new
// cursor position is computed from the old text and cursor before setText, because setText moves
// the cursor to the end. When the text is already grouped it returns early, so no setText runs and
// the cursor stays where the user left it.
void MainWindow::onFrequencyEdited(const QString &text)
{
    setFrequencyEditPending(true);
    const QString grouped = formatFrequencyInput(text);
    if (grouped == text)
        return;
    const int cursor = groupedCursorPosition(text, freqEdit->cursorPosition(), grouped);
    freqEdit->setText(grouped);
    freqEdit->setCursorPosition(cursor);
}

// On leaving the field, any partial groups are padded first. Band sync and apply then run on the
// final text.
void MainWindow::onFrequencyEditingFinished()
{
    freqEdit->setText(padFrequencyGroups(freqEdit->text()));
    syncBandFromFrequency();
    applyRigControls();
}

// Does nothing for empty, unparsable or non-positive text. A step past zero clamps at 0. For
// example, 14074000 Hz with a 1000 Hz tune step and direction -1 gives 14073000 Hz, which is then
// sent like a typed edit.
void MainWindow::stepFrequency(int direction)
{
    const qint64 hz = parseFrequencyHz(freqEdit->text());
    if (hz <= 0)
        return;
    const qint64 stepped = std::max<qint64>(0, hz + qint64(direction) * settings.tuneStepHz());
    freqEdit->setText(formatFrequencyHz(stepped));
    syncBandFromFrequency();
    applyRigControls();
}

// A band of 0 from bandForFrequency means no band matches, so the combo is left alone. The guard
// makes the resulting currentIndexChanged reach onBandSelected as a no-op; without it, the typed
// frequency would be replaced by the band's default.
void MainWindow::syncBandFromFrequency()
{
    const qint64 hz = parseFrequencyHz(freqEdit->text());
    if (hz <= 0)
        return;
    const int band = bandForFrequency(hz);
    if (band == 0)
        return;
    const int index = bandCombo->findData(band);
    if (index < 0 || index == bandCombo->currentIndex())
        return;
    rigSyncGuard = true;
    bandCombo->setCurrentIndex(index);
    rigSyncGuard = false;
}

// Signals stay blocked while clearing and refilling, so no onBandSelected fires. The previous
// block state is restored rather than forced off. The old band is kept by its data value; failing
// that, the item with data 8 is chosen, and failing both, the first item.
void MainWindow::fillBandCombo()
{
    const QVariant remembered = bandCombo->currentData();
    const bool blocked = bandCombo->blockSignals(true);
    bandCombo->clear();
    for (const auto &item : bandSelectorItems(settings))
        bandCombo->addItem(item.first, item.second);
    int index = remembered.isValid() ? bandCombo->findData(remembered) : -1;
    if (index < 0)
        index = bandCombo->findData(8);
    bandCombo->setCurrentIndex(std::max(0, index));
    bandCombo->blockSignals(blocked);
}

// Guarded changes (from syncBandFromFrequency or onStationActivated) are ignored. For an HF band,
// mode and submode are forced to SSB/USB. fillSubmodeCombo is called by hand because the guard
// also silences onModeSelected. The guard yields one applyRigControls at the end instead of one
// per combo change.
void MainWindow::onBandSelected()
{
    if (rigSyncGuard)
        return;
    const int band = bandCombo->currentData().toInt();
    const qint64 hz = defaultFrequencyForBand(band);
    if (hz <= 0)
        return;
    rigSyncGuard = true;
    freqEdit->setText(formatFrequencyHz(hz));
    if (isHfBand(band)) {
        selectItemByText(modeCombo, QStringLiteral("SSB"));
        fillSubmodeCombo();
        selectItemByText(submodeCombo, QStringLiteral("USB"));
    }
    rigSyncGuard = false;
    applyRigControls();
}

// The submode list depends on the mode index, so it is refilled first. The whole change is then
// applied once.
void MainWindow::onModeSelected()
{
    if (rigSyncGuard)
        return;
    rigSyncGuard = true;
    fillSubmodeCombo();
    rigSyncGuard = false;
    applyRigControls();
}

void MainWindow::onSubmodeSelected()
{
    if (!rigSyncGuard)
        applyRigControls();
}

// Either combo may still be null while buildRigControls runs. Submode signals are blocked so that
// clearing the list does not send a half-updated state through onSubmodeSelected.
void MainWindow::fillSubmodeCombo()
{
    if (!modeCombo || !submodeCombo)
        return;
    const bool blocked = submodeCombo->blockSignals(true);
    submodeCombo->clear();
    submodeCombo->addItems(rigSubmodeItems(modeCombo->currentIndex()));
    submodeCombo->blockSignals(blocked);
}

// The range runs from 1 to the plan's maximum. Signals are blocked so that setting range and value
// does not reach onPowerChanged, which would save and apply. The profile's PWR field is only
// updated while the spin is enabled.
void MainWindow::refreshPowerSpin()
{
    if (!powerSpin)
        return;
    const PowerSpinPlan plan = powerSpinPlan(settings);
    const bool blocked = powerSpin->blockSignals(true);
    powerSpin->setRange(1, plan.maximum);
    powerSpin->setValue(plan.value);
    powerSpin->blockSignals(blocked);
    powerSpin->setEnabled(plan.enabled);
    if (plan.enabled)
        main_window_parts::setProfileFieldValue(profilePanel, QStringLiteral("PWR"),
                                                QString::number(powerSpin->value()));
}

// The wattage goes to the CAT slot when the PTT mode is exactly "cat" and to the TCI slot for any
// other mode. It is saved at once, before the rig is told.
void MainWindow::onPowerChanged(int watts)
{
    if (settings.pttMode() == QLatin1String("cat"))
        settings.setCatPowerW(watts);
    else
        settings.setTciPowerW(watts);
    settings.save();
    main_window_parts::setProfileFieldValue(profilePanel, QStringLiteral("PWR"),
                                            QString::number(watts));
    applyRigControls();
}

// Each control is written only if it exists. The submode is stored through storedSubmode, not as
// shown in the combo.
void MainWindow::saveRigControls()
{
    if (freqEdit)
        settings.setOpFreqHz(parseFrequencyHz(freqEdit->text()));
    if (modeCombo)
        settings.setOpMode(modeCombo->currentText());
    if (submodeCombo)
        settings.setOpSubmode(storedSubmode(submodeCombo->currentText()));
    if (powerSpin) {
        if (settings.pttMode() == QLatin1String("cat"))
            settings.setCatPowerW(powerSpin->value());
        else
            settings.setTciPowerW(powerSpin->value());
    }
    settings.save();
}

// Assumes freqEdit, modeCombo and submodeCombo exist. The plan compares the parsed frequency with
// the last saved one. A refused value returns before saveRigControls, so the settings keep the
// last frequency that passed.
void MainWindow::applyRigControls()
{
    const qint64 hz = parseFrequencyHz(freqEdit->text());
    // A typing slip ("140.740.000") must not tune the transmitter off the amateur bands.
    const FrequencyApplyPlan plan = frequencyApplyPlan(hz, settings.opFreqHz());
    setFrequencyDanger(plan.danger);
    if (!plan.send) {
        refuseFrequencyEdit(plan.shownHz);
        return;
    }
    const int band = bandForFrequency(hz);
    // Saving comes before the controller check, so the controls persist even with no controller
    // attached.
    saveRigControls();
    const QString submode = storedSubmode(submodeCombo->currentText());
    if (!controller) {
        setFrequencyEditPending(false);
        return;
    }
    const int modeIndex = modeCombo->currentIndex();
    controller->setRigState(band, double(hz) / 1e6, modeCombo->currentText(),
                            modulationCode(modeIndex),
                            submodeCode(modeIndex, submodeCombo->currentIndex()), submode);
    controller->sendPresence(true);
    const bool sent = controller->applyRigParams(quint64(hz), modeCombo->currentText().toLower(),
                                                 submode.toLower());
    // The edit stays pending only when applyRigParams reports it did not send.
    setFrequencyEditPending(!sent);
}

// A shownHz of 0 or less leaves the typed text in place. Otherwise that value is put back in the
// field and the band combo follows it.
void MainWindow::refuseFrequencyEdit(qint64 shownHz)
{
    // Nothing waits for the rig any more: the read-back of frequency, mode and power resumes.
    setFrequencyEditPending(false);
    if (shownHz <= 0)
        return;
    freqEdit->setText(formatFrequencyHz(shownHz));
    syncBandFromFrequency();
}

void MainWindow::setFrequencyEditPending(bool pending)
{
    freqEditPending = pending;
}

void MainWindow::setFrequencyDanger(bool on)
{
    // Returns early when the state is unchanged, so repeated applies do not repolish or reset the
    // tooltip.
    if (freqEdit->property(DANGER_PROPERTY).toBool() == on)
        return;
    freqEdit->setProperty(DANGER_PROPERTY, on);
    freqEdit->setToolTip(on ? tr("Frequency, Hz: outside the amateur bands, not sent")
                            : tr("Frequency, Hz"));
    repolish(freqEdit);
}

void MainWindow::refreshRigState()
{
    if (!pttDot)
        return;
    // Uses the controller's live CAT/TCI states when there is one, else the window's own stored
    // catState and tciState.
    const int cat = controller ? controller->catState() : catState;
    const int tci = controller ? controller->tciState() : tciState;
    setStyleProperty(pttDot, "ptt", pttIndicatorValue(settings.pttMode(), cat, tci));
}

// Leaves the selection unchanged and returns false when no item has exactly this text.
bool MainWindow::selectItemByText(MenuComboBox *combo, const QString &text)
{
    const int index = combo->findText(text);
    if (index < 0)
        return false;
    combo->setCurrentIndex(index);
    return true;
}

void MainWindow::onStationActivated(const QString &callsign, qint64 freqHz,
                                    const QString &modulation, const QString &submode)
{
    // An empty callsign ignores the whole activation, including frequency and mode.
    if (callsign.isEmpty())
        return;
    main_window_parts::setComposeTarget(composeBar, callsign);
    // A frequency of 0 or less keeps the current one.
    if (freqHz > 0) {
        freqEdit->setText(formatFrequencyHz(freqHz));
        syncBandFromFrequency();
    }
    rigSyncGuard = true;
    if (!modulation.isEmpty())
        selectItemByText(modeCombo, modulation);
    // Runs even when no modulation is given, so the submode list is rebuilt for the current mode
    // before the submode is looked up.
    fillSubmodeCombo();
    if (!submode.isEmpty())
        selectItemByText(submodeCombo, submode);
    rigSyncGuard = false;
    // Applying saves what it sends; a station frequency outside the bands is neither.
    applyRigControls();
}
