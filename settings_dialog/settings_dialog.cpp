// The settings dialog's frame: builds the ten pages, loads them, and runs Save and Cancel.
#include "settings_dialog.h"

#include "correspondents_page.h"
#include "page_signal_forwarding.h"
#include "settings_keys.h"
#include "settings_merge.h"
#include "settings_page.h"
#include "typed_number_check.h"
#include "ui_prompts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMetaMethod>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// With widgetResizable a short page stretches to the tab while a tall one scrolls.
QScrollArea *wrapInScrollArea(QWidget *page, QWidget *parent)
{
    auto *area = new QScrollArea(parent);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidget(page);
    return area;
}

} // namespace

SettingsDialog::SettingsDialog(QWidget *parent)
    : SettingsDialog(AppSettings::instance(), SettingsDialogHooks::programDefaults(), parent)
{
}

SettingsDialog::SettingsDialog(AppSettings &settings, SettingsDialogHooks hooks, QWidget *parent)
    : QDialog(parent)
    , m_settings(settings)
    , m_hooks(std::move(hooks))
    , m_statusTimer(new QTimer(this))
{
    // Single-shot, and restarted by each showStatus, so a status text stays for the full interval
    // after the last one was shown.
    m_statusTimer->setSingleShot(true);
    connect(m_statusTimer, &QTimer::timeout, this, [this] {
        if (m_statusLabel)
            m_statusLabel->clear();
    });
    buildUi();
}

void SettingsDialog::buildUi()
{
    setWindowTitle(tr("Settings"));
    auto *tabs = new QTabWidget(this);
    m_pages = buildSettingsPages({m_settings, m_hooks});
    for (const SettingsPageEntry &entry : std::as_const(m_pages))
        addPage(tabs, entry);
    // Pages are filled first, then the Server page's form is set from the stored token: signed in
    // when the token is not empty.
    loadPages();
    setServerLoggedIn(!m_settings.srvToken().isEmpty());
    // Made after the first loadPages, which is why loadPages checks it for null.
    m_numberCheck = new TypedNumberCheck(this);

    m_statusLabel = new QLabel(this);
    m_statusLabel->setObjectName(QStringLiteral("statusLabel"));
    m_statusLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // One text line high and fixed, so a status text appearing or clearing never resizes the
    // dialog.
    m_statusLabel->setFixedHeight(m_statusLabel->fontMetrics().height());
    m_statusLabel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    auto *cancel = new QPushButton(tr("Cancel"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    auto *save = new QPushButton(tr("Save"), this);
    save->setObjectName(QStringLiteral("btnApply"));
    connect(save, &QPushButton::clicked, this, &SettingsDialog::apply);
    connect(cancel, &QPushButton::clicked, this, &SettingsDialog::revert);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(save);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addWidget(m_statusLabel);
    layout->addLayout(buttons);
}

void SettingsDialog::addPage(QTabWidget *tabs, const SettingsPageEntry &entry)
{
    forwardMatchingSignals(entry.page, SettingsPage::staticMetaObject, this);
    // Pages marked as scrolling sit inside a scroll area; the others are the tab themselves.
    QWidget *tab = entry.scrolls ? static_cast<QWidget *>(wrapInScrollArea(entry.page, this)) : entry.page;
    const int index = tabs->addTab(tab, entry.title);
    // The index is kept for setServerTabVisible; during construction m_serverTabVisible is still
    // false, so the Server tab starts hidden until it is shown.
    if (entry.isServer) {
        m_serverTabIndex = index;
        tabs->setTabVisible(index, m_serverTabVisible);
    }
}

QTabWidget *SettingsDialog::tabWidget() const
{
    return findChild<QTabWidget *>(QString(), Qt::FindDirectChildrenOnly);
}

bool SettingsDialog::loadFromSettings()
{
    // The pages are filled from m_settings whether or not the reread worked, so a failed read
    // shows the values still in memory.
    const bool reread = m_settings.reload();
    loadPages();
    return reread;
}

void SettingsDialog::loadPages()
{
    for (const SettingsPageEntry &entry : std::as_const(m_pages))
        entry.page->load(m_settings);
    // This copy is the baseline of mergedWithEdits: a control whose value still equals it counts
    // as unedited.
    m_loaded = m_settings;
    if (m_numberCheck)
        m_numberCheck->unmarkUsable();
}

void SettingsDialog::showEvent(QShowEvent *event)
{
    // Spontaneous shows come from the window system, for example restoring a minimised window;
    // only a show from the program refreshes the values.
    QDialog::showEvent(event);
    if (!event->spontaneous())
        showValuesInEffect();
}

// The operator's unsaved edits, and numbers typed out of range, stay on screen; every other
// control shows what is in effect now.
void SettingsDialog::showValuesInEffect()
{
    AppSettings shown = m_settings;
    // Edits merge onto the live settings: a timeout edited from 20 to 40 while another part saved
    // 30 shows 40.
    SettingsKeys::read(shown, mergedWithEdits());
    // Taken before load() overwrites the boxes, then put back afterwards.
    const auto typed = m_numberCheck->unusableTexts();
    for (const SettingsPageEntry &entry : std::as_const(m_pages))
        entry.page->load(shown);
    m_numberCheck->unmarkUsable();
    m_numberCheck->restore(typed);
    // The baseline is the live settings, not shown, so the edits kept on screen still differ from
    // it and are taken over at the next Save.
    m_loaded = m_settings;
}

// The pages write into a copy of what they loaded; only what differs from that is taken over,
// so a value another part of the program saved meanwhile stays.
QJsonObject SettingsDialog::mergedWithEdits() const
{
    // Starting from m_loaded means any setting no page writes keeps its loaded value and so never
    // counts as edited.
    AppSettings edited = m_loaded;
    for (const SettingsPageEntry &entry : m_pages)
        entry.page->store(edited);
    // Three-way: a key whose edited value equals its loaded one keeps the live value. With loaded
    // 20 and live 30, an untouched 20 yields 30, while an edited 40 yields 40.
    return mergeEditedSettings(SettingsKeys::write(m_settings), SettingsKeys::write(m_loaded),
                               SettingsKeys::write(edited));
}

QString SettingsDialog::saveRefusal() const
{
    // The number check's refusal comes first, then the first page in tab order that refuses.
    const QString numberRefusal = m_numberCheck->refusal();
    if (!numberRefusal.isEmpty())
        return numberRefusal;
    for (const SettingsPageEntry &entry : m_pages) {
        const QString refusal = entry.page->saveRefusal();
        if (!refusal.isEmpty())
            return refusal;
    }
    return QString();
}

// Signed in to the web service, the station must give its locator: the Save stops before
// anything is written.
bool SettingsDialog::refusedForMissingLocator()
{
    // An empty token means not signed in, and then no locator is needed.
    if (m_settings.srvToken().isEmpty())
        return false;
    if (!m_settings.profileFieldValue(QStringLiteral("QTHLOC")).trimmed().isEmpty())
        return false;
    ui_prompts::warning(this, tr("QTHLOC required"),
                        tr("QTHLOC is required while signed in to the server. Fill QTHLOC in the profile."));
    return true;
}

void SettingsDialog::apply()
{
    const QString refusal = saveRefusal();
    if (!refusal.isEmpty()) {
        showLastingStatus(refusal);
        return;
    }
    if (refusedForMissingLocator())
        return;

    // Kept to put m_settings back if writing fails, so memory never holds values the file lacks.
    const QJsonObject before = SettingsKeys::write(m_settings);
    const QJsonObject merged = mergedWithEdits();
    const int purposeBefore = m_settings.purpose();
    const QString languageBefore = m_settings.language();
    SettingsKeys::read(m_settings, merged);

    if (!m_settings.save()) {
        // Nothing reached the file: the rest of the program goes on with the saved values and the
        // operator keeps the edits on screen to try again.
        SettingsKeys::read(m_settings, before);
        showLastingStatus(tr("Settings NOT saved: the settings file could not be written. "
                             "Your changes are kept here; press Save to try again."));
        return;
    }
    finishSave(m_settings.purpose() != purposeBefore, m_settings.language() != languageBefore);
    // Values saved elsewhere that the edits did not touch show now, as do trimmed texts.
    loadPages();
}

void SettingsDialog::finishSave(bool purposeChanged, bool languageChanged)
{
    // Each hook is optional; programDefaults sets no applyTheme, so there the theme is applied
    // only if the shell supplies one.
    if (m_hooks.reloadReceiveSound)
        m_hooks.reloadReceiveSound(m_settings.soundPath());
    if (m_hooks.applyTheme)
        m_hooks.applyTheme(m_settings.theme());
    emit settingsApplied();

    QStringList restartItems;
    if (purposeChanged)
        restartItems.append(tr("Purpose"));
    if (languageChanged)
        restartItems.append(tr("Interface language"));
    if (restartItems.isEmpty())
        showStatus(tr("Settings saved"));
    else
        showStatus(tr("Settings saved — restart required: %1").arg(restartItems.join(QStringLiteral(", "))));
}

// Drops unsaved edits by rereading the file; the pages are refilled either way.
void SettingsDialog::revert()
{
    if (!loadFromSettings()) {
        // The pages show the settings in use again; nothing was taken from the damaged file.
        showLastingStatus(tr("The settings file could not be read; the settings in use are kept"));
        return;
    }
    showStatus(tr("Changes reverted"));
}

void SettingsDialog::showStatus(const QString &text)
{
    m_statusLabel->setText(text);
    // Restarting replaces a clear still pending from an earlier text.
    m_statusTimer->start(m_statusClearMs);
}

// A refusal stays until the next status text: the operator has to act on it.
void SettingsDialog::showLastingStatus(const QString &text)
{
    // Stopped so a clear pending from an earlier status text cannot erase the refusal.
    m_statusTimer->stop();
    m_statusLabel->setText(text);
}

void SettingsDialog::setStatusClearInterval(int ms)
{
    m_statusClearMs = ms;
}

template <typename... Args>
void SettingsDialog::forwardToPages(const char *signature, const char *name, Args &&...args)
{
    // Normalised so it matches the meta-object's stored form; only pages that declare the method
    // are called, so the others are skipped without a warning.
    const QByteArray normalized = QMetaObject::normalizedSignature(signature);
    for (const SettingsPageEntry &entry : std::as_const(m_pages)) {
        const QMetaObject *meta = entry.page->metaObject();
        const int index = meta->indexOfMethod(normalized.constData());
        // A direct connection runs the call before returning, which Q_ARG needs: it only points at
        // the arguments, which live only for this call.
        if (index >= 0)
            QMetaObject::invokeMethod(entry.page, name, Qt::DirectConnection, std::forward<Args>(args)...);
    }
}

void SettingsDialog::setSquelchInfo(bool hasData, bool fixed, double floorDb)
{
    forwardToPages("setSquelchInfo(bool,bool,double)", "setSquelchInfo", Q_ARG(bool, hasData),
                   Q_ARG(bool, fixed), Q_ARG(double, floorDb));
}

void SettingsDialog::setLinkStateProvider(std::function<QString(const QString &)> provider)
{
    for (const SettingsPageEntry &entry : std::as_const(m_pages)) {
        if (auto *page = qobject_cast<CorrespondentsPage *>(entry.page))
            page->setLinkStateProvider(provider);
    }
}

void SettingsDialog::setToneTestActive(bool active)
{
    forwardToPages("setToneTestActive(bool)", "setToneTestActive", Q_ARG(bool, active));
}

void SettingsDialog::setServerTabVisible(bool visible)
{
    m_serverTabVisible = visible;
    QTabWidget *tabs = tabWidget();
    // The index is -1 when no Server page was built; then only the pages are told.
    if (m_serverTabIndex >= 0 && tabs)
        tabs->setTabVisible(m_serverTabIndex, visible);
    // The Server page needs it too: only while its tab is shown does it refuse publishing without
    // QTHLOC.
    forwardToPages("setServerTabVisible(bool)", "setServerTabVisible", Q_ARG(bool, visible));
}

void SettingsDialog::setServerStatusText(const QString &text)
{
    forwardToPages("setServerStatusText(QString)", "setServerStatusText", Q_ARG(QString, text));
}

void SettingsDialog::setLoggedInSinceText(const QString &text)
{
    forwardToPages("setLoggedInSinceText(QString)", "setLoggedInSinceText", Q_ARG(QString, text));
}

void SettingsDialog::setStationBoundSinceText(const QString &text)
{
    forwardToPages("setStationBoundSinceText(QString)", "setStationBoundSinceText", Q_ARG(QString, text));
}

void SettingsDialog::setPublishStateText(const QString &text)
{
    forwardToPages("setPublishStateText(QString)", "setPublishStateText", Q_ARG(QString, text));
}

void SettingsDialog::setServerLoggedIn(bool loggedIn)
{
    forwardToPages("setServerLoggedIn(bool)", "setServerLoggedIn", Q_ARG(bool, loggedIn));
}
