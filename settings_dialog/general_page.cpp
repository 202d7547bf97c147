// The General page of the settings dialog.
#include "general_page.h"

#include "app_settings.h"
#include "callsign_rules.h"
#include "combo_selection.h"
#include "danger_mark.h"
#include "general_page_rules.h"
#include "settings_dialog_hooks.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QSpinBox>

namespace {

// Makes a box with no parent; it gets one when a form row in the constructor places it on the
// page.
QComboBox *comboWith(const QStringList &items, const QString &objectName)
{
    auto *box = new QComboBox;
    box->addItems(items);
    box->setObjectName(objectName);
    return box;
}

} // namespace

// With no availableThemes hook the list stays empty, and the theme box then offers only the native
// entry.
GeneralPage::GeneralPage(const AppSettings &settings, const SettingsDialogHooks &hooks, QWidget *parent)
    : SettingsPage(parent)
    , m_themes(hooks.availableThemes ? hooks.availableThemes() : QStringList())
{
    m_callsignEdit = new QLineEdit;
    m_callsignEdit->setObjectName(QStringLiteral("callsignEdit"));
    // Must run after m_themes is filled in the initializer list, because the theme box is built
    // from it.
    buildCombos();
    m_tuneStepSpin = new QSpinBox;
    m_tuneStepSpin->setObjectName(QStringLiteral("tuneStepSpin"));
    // QSpinBox clamps values outside 1..1000000, so a stored step outside that range shows and is
    // stored again as the nearest bound.
    m_tuneStepSpin->setRange(1, 1000000);
    m_defaultAddrEdit = new QLineEdit;
    m_defaultAddrEdit->setObjectName(QStringLiteral("defaultAddrEdit"));
    // The "*" is only a placeholder: an empty field stays empty and store writes it trimmed.
    m_defaultAddrEdit->setPlaceholderText(QStringLiteral("*"));

    auto *form = new QFormLayout(this);
    form->addRow(tr("Callsign:"), m_callsignEdit);
    form->addRow(tr("Interface language:"), m_languageCombo);
    form->addRow(tr("Command view:"), m_commandViewCombo);
    form->addRow(tr("Time zone:"), m_timeZoneCombo);
    form->addRow(tr("Purpose:"), m_purposeCombo);
    form->addRow(tr("Application type:"), m_appTypeCombo);
    form->addRow(tr("Theme:"), m_themeCombo);
    form->addRow(tr("Window mode:"), m_windowModeCombo);
    form->addRow(tr("Tune step, Hz:"), m_tuneStepSpin);
    form->addRow(tr("Default addressing:"), m_defaultAddrEdit);

    // textEdited fires only for the operator's own edits, so the setText inside onCallsignEdited
    // does not call it again. textChanged also fires for load and for that rewrite, so the danger
    // mark follows every change.
    connect(m_callsignEdit, &QLineEdit::textEdited, this, &GeneralPage::onCallsignEdited);
    connect(m_callsignEdit, &QLineEdit::textChanged, this, &GeneralPage::updateCallsignDanger);
    load(settings);
    // Marks the loaded callsign once, whether or not load changed the text and raised textChanged.
    updateCallsignDanger();
}

void GeneralPage::buildCombos()
{
    m_languageCombo = comboWith({tr("Auto (OS language)"), tr("Russian"), tr("English")},
                                QStringLiteral("languageCombo"));
    m_commandViewCombo = comboWith({tr("Human"), tr("Technical")}, QStringLiteral("commandViewCombo"));
    m_timeZoneCombo = comboWith({}, QStringLiteral("timeZoneCombo"));
    // Each entry's data is what store writes: "auto" here, and for every offset its own label, so
    // 330 minutes stores "UTC+05:30".
    m_timeZoneCombo->addItem(tr("Auto (system)"), QStringLiteral("auto"));
    for (int minutes : timeZoneOffsets())
        m_timeZoneCombo->addItem(formatUtcOffset(minutes), formatUtcOffset(minutes));
    m_purposeCombo = comboWith({tr("MAIN (normal operation)"), tr("DEBUG")}, QStringLiteral("purposeCombo"));
    m_appTypeCombo = comboWith({tr("LISTEN_SEND (receive + transmit)"), tr("LISTEN_ONLY (receive only)")},
                               QStringLiteral("appTypeCombo"));
    // Position 0 is the native look and theme k of m_themes sits at k+1, the layout themeIndex
    // assumes.
    m_themeCombo = comboWith(QStringList{tr("Standard (native)")} + m_themes, QStringLiteral("themeCombo"));
    m_windowModeCombo = comboWith({tr("Maximized (framed)"), tr("Borderless fullscreen")},
                                  QStringLiteral("windowModeCombo"));
}

void GeneralPage::load(const AppSettings &settings)
{
    m_callsignEdit->setText(settings.callsign());
    m_languageCombo->setCurrentIndex(languageIndex(settings.language()));
    // Any stored value other than 1 shows as Human; the purpose box below maps its value the same
    // way.
    m_commandViewCombo->setCurrentIndex(settings.commandView() == 1 ? 1 : 0);
    selectComboItemByDataOrFirst(m_timeZoneCombo, settings.timezone());
    m_purposeCombo->setCurrentIndex(settings.purpose() == 1 ? 1 : 0);
    m_appTypeCombo->setCurrentIndex(settings.listenOnly() ? 1 : 0);
    // A theme that is not in the offered list falls back to position 0, the native look.
    m_themeCombo->setCurrentIndex(themeIndex(m_themes, settings.theme()));
    m_windowModeCombo->setCurrentIndex(settings.windowBorderless() ? 1 : 0);
    m_tuneStepSpin->setValue(settings.tuneStepHz());
    m_defaultAddrEdit->setText(settings.defaultAddr());
}

// An empty string lets the save go on. An empty callsign passes here and is only marked on the
// page.
QString GeneralPage::saveRefusal() const
{
    if (callsignRefusesSave(m_callsignEdit->text()))
        return tr("Callsign: 3–32 characters, A-Z, digits and '/'");
    return QString();
}

void GeneralPage::store(AppSettings &settings) const
{
    // The stored callsign is trimmed and normalised, so surrounding spaces never reach settings.
    settings.setCallsign(callsignToStore(m_callsignEdit->text()));
    settings.setListenOnly(m_appTypeCombo->currentIndex() == 1 ? 1 : 0);
    settings.setPurpose(m_purposeCombo->currentIndex() == 1 ? 1 : 0);
    settings.setTuneStepHz(m_tuneStepSpin->value());
    settings.setDefaultAddr(m_defaultAddrEdit->text().trimmed());
    settings.setWindowBorderless(m_windowModeCombo->currentIndex() == 1);
    settings.setLanguage(languageAt(m_languageCombo->currentIndex()));
    settings.setCommandView(m_commandViewCombo->currentIndex() == 1 ? 1 : 0);
    settings.setTimezone(m_timeZoneCombo->currentData().toString());
    const int theme = m_themeCombo->currentIndex();
    // Position 0 (native) or -1 (nothing selected) stores an empty name; any other position stores
    // the entry's text, a name from the hooks list.
    settings.setTheme(theme <= 0 ? QString() : m_themeCombo->currentText());
}

// Rewrites what the operator types into callsign form, keeping the cursor where it was.
void GeneralPage::onCallsignEdited(const QString &text)
{
    // Read before setText, which would move the cursor to the end.
    const int cursor = m_callsignEdit->cursorPosition();
    const QString normalized = normalizeCallsign(text);
    // Text that is already in callsign form is left alone, so the cursor is not touched.
    if (normalized == text)
        return;
    m_callsignEdit->setText(normalized);
    // The cursor stays behind what the operator typed: dropped characters before it do not count.
    m_callsignEdit->setCursorPosition(int(normalizeCallsign(text.left(cursor)).size()));
}

void GeneralPage::updateCallsignDanger()
{
    // Empty text is marked too, while saveRefusal lets an empty callsign through.
    setDangerMark(m_callsignEdit, callsignInDanger(m_callsignEdit->text()));
}
