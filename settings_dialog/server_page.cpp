// The Server settings page: builds the account form and the publishing group, forwards the
// account actions as signals, loads and stores the publishing settings.
#include "server_page.h"

#include "account_rules.h"
#include "app_settings.h"
#include "danger_mark.h"
#include "server_page_rules.h"
#include "ui_prompts.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontMetrics>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A null name leaves the object name unset; the parent makes the page the edit's owner.
QLineEdit *makeEdit(QWidget *parent, const char *name)
{
    auto *edit = new QLineEdit(parent);
    if (name)
        edit->setObjectName(QLatin1String(name));
    return edit;
}

QLabel *makeStateLabel(QWidget *parent, const char *name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    // Word wrap lets long status and error text grow downward instead of widening the page.
    label->setTextFormat(Qt::PlainText); // the service's error codes and names are never markup
    label->setWordWrap(true);
    return label;
}

// The page's three forms share one label column, so their fields line up.
void alignFormLabels(const QList<QFormLayout *> &forms)
{
    // Collects the label widget of every row; a row without a widget label adds nothing.
    QList<QWidget *> labels;
    for (QFormLayout *form : forms) {
        for (int row = 0; row < form->rowCount(); ++row) {
            QLayoutItem *item = form->itemAt(row, QFormLayout::LabelRole);
            if (item && item->widget())
                labels.append(item->widget());
        }
    }
    int widest = 0;
    for (QWidget *label : std::as_const(labels))
        widest = std::max(widest, label->sizeHint().width());
    for (QWidget *label : std::as_const(labels))
        label->setMinimumWidth(widest);
}

void selectAddressing(QComboBox *box, const QString &word)
{
    // Looks up the stored word in the item data (exact, case-sensitive); an unknown or empty word
    // selects position 0, "all".
    const int index = box->findData(word, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    box->setCurrentIndex(index >= 0 ? index : 0);
}

} // namespace

// The constructor does not call load, so the nickname and publishing controls hold their defaults
// until load runs. m_live is read later when a publish box is ticked.
ServerPage::ServerPage(const AppSettings &live, QWidget *parent)
    : SettingsPage(parent)
    , m_live(live)
{
    auto *page = new QVBoxLayout(this);
    buildAccount(page);
    buildState(page);
    buildPublishing(page);
    page->addStretch(1);
    // findChildren searches the whole subtree, so it must run after all three builders have added
    // their forms.
    alignFormLabels(findChildren<QFormLayout *>());
    // A non-empty stored token starts the page logged in. This call also runs updateServerForm, so
    // field visibility and button states are set before the page is first shown.
    setServerLoggedIn(!live.srvToken().isEmpty());
}

void ServerPage::buildAccount(QVBoxLayout *page)
{
    auto *segmented = new QFrame(this);
    segmented->setObjectName(QStringLiteral("segmented"));
    auto *segLayout = new QHBoxLayout(segmented);
    segLayout->setContentsMargins(0, 0, 0, 0);
    segLayout->setSpacing(0);
    m_loginMode = new QPushButton(tr("Login"), segmented);
    m_loginMode->setObjectName(QStringLiteral("srvLoginMode"));
    m_regMode = new QPushButton(tr("Registration"), segmented);
    m_regMode->setObjectName(QStringLiteral("srvRegMode"));
    m_modeGroup = new QButtonGroup(this);
    // The exclusive group keeps exactly one of the two mode buttons checked; ids 0 and 1 are login
    // and registration.
    m_modeGroup->setExclusive(true);
    int id = 0;
    for (QPushButton *button : {m_loginMode, m_regMode}) {
        button->setCheckable(true);
        // NoFocus keeps keyboard focus out of the mode switch, so Tab moves between the form
        // fields.
        button->setFocusPolicy(Qt::NoFocus);
        segLayout->addWidget(button);
        m_modeGroup->addButton(button, id++);
    }
    // The page always opens in login mode; setServerLoggedIn re-checks the button that matches
    // m_registrationMode.
    m_loginMode->setChecked(true);
    page->addWidget(segmented, 0, Qt::AlignLeft);

    auto *form = new QFormLayout;
    m_nick = makeEdit(this, "srvNick");
    m_changeNick = new QPushButton(tr("Change"), this);
    m_changeNick->setObjectName(QStringLiteral("srvChangeNickBtn"));
    auto *nickRow = new QHBoxLayout;
    nickRow->addWidget(m_nick, 1);
    nickRow->addWidget(m_changeNick);
    form->addRow(tr("Nickname"), nickRow);
    m_emailLabel = new QLabel(tr("Email"), this);
    m_email = makeEdit(this, "srvEmail");
    form->addRow(m_emailLabel, m_email);
    m_pass = makeEdit(this, "srvPass");
    m_pass->setEchoMode(QLineEdit::Password);
    form->addRow(tr("Password"), m_pass);
    m_pass2Label = new QLabel(tr("Confirm password"), this);
    m_pass2 = makeEdit(this, "srvPass2");
    m_pass2->setEchoMode(QLineEdit::Password);
    form->addRow(m_pass2Label, m_pass2);
    page->addLayout(form);

    auto *buttons = new QHBoxLayout;
    m_login = new QPushButton(tr("Log in"), this);
    m_login->setObjectName(QStringLiteral("srvLoginBtn"));
    m_register = new QPushButton(tr("Register"), this);
    m_register->setObjectName(QStringLiteral("srvRegBtn"));
    m_logout = new QPushButton(tr("Log out"), this);
    m_logout->setObjectName(QStringLiteral("srvLogoutBtn"));
    auto *stations = new QPushButton(tr("Stations on the air…"), this);
    stations->setObjectName(QStringLiteral("srvStationsBtn"));
    buttons->addWidget(m_login);
    buttons->addWidget(m_register);
    buttons->addWidget(m_logout);
    buttons->addStretch(1);
    buttons->addWidget(stations);
    page->addLayout(buttons);

    // textEdited comes only from typing, so the nickname is rewritten for the operator's edits but
    // not when load or the rewrite itself sets the text.
    connect(m_nick, &QLineEdit::textEdited, this, &ServerPage::onNicknameEdited);
    connect(m_loginMode, &QPushButton::clicked, this, &ServerPage::switchToLoginMode);
    connect(m_regMode, &QPushButton::clicked, this, &ServerPage::switchToRegistrationMode);
    // Every text change in the four fields, including ones made by code such as the masked
    // passwords, re-runs the form rule.
    for (QLineEdit *edit : {m_nick, m_email, m_pass, m_pass2})
        connect(edit, &QLineEdit::textChanged, this, &ServerPage::updateServerForm);
    connect(m_login, &QPushButton::clicked, this,
            [this] { emit srvLoginRequested(m_nick->text().trimmed(), m_pass->text()); });
    connect(m_register, &QPushButton::clicked, this, &ServerPage::onRegisterClicked);
    // Signal-to-signal: a click re-emits srvLogoutRequested directly, and the stations button
    // below does the same with stationsWindowRequested.
    connect(m_logout, &QPushButton::clicked, this, &ServerPage::srvLogoutRequested);
    connect(m_changeNick, &QPushButton::clicked, this, &ServerPage::onChangeNicknameClicked);
    connect(stations, &QPushButton::clicked, this, &ServerPage::stationsWindowRequested);
}

void ServerPage::buildState(QVBoxLayout *page)
{
    m_status = makeStateLabel(this, "srvStatusLabel");
    page->addWidget(m_status);
    auto *form = new QFormLayout;
    m_loggedInSince = makeStateLabel(this, "srvLoggedInSinceLabel");
    m_stationSince = makeStateLabel(this, "srvStationSinceLabel");
    form->addRow(tr("Logged in since:"), m_loggedInSince);
    form->addRow(tr("Station bound since:"), m_stationSince);
    page->addLayout(form);
    m_publishState = makeStateLabel(this, "srvPublishStateLabel");
    // Reserves two text lines so the layout does not jump when a publish state message appears or
    // wraps.
    m_publishState->setMinimumHeight(2 * QFontMetrics(m_publishState->font()).lineSpacing());
    page->addWidget(m_publishState);
}

void ServerPage::buildPublishing(QVBoxLayout *page)
{
    page->addSpacing(8);
    m_publishIncoming = new QCheckBox(tr("Publish incoming"), this);
    m_publishIncoming->setObjectName(QStringLiteral("srvPublishIncoming"));
    m_publishOutgoing = new QCheckBox(tr("Publish outgoing"), this);
    m_publishOutgoing->setObjectName(QStringLiteral("srvPublishOutgoing"));
    page->addWidget(m_publishIncoming);
    page->addWidget(m_publishOutgoing);

    auto *form = new QFormLayout;
    m_minSnr = new QDoubleSpinBox(this);
    m_minSnr->setObjectName(QStringLiteral("srvMinSnrSpin"));
    // The minimum SNR is kept within -99..99 dB with two decimals; stored values outside are
    // clamped on load.
    m_minSnr->setRange(-99, 99);
    m_minSnr->setDecimals(2);
    form->addRow(tr("Min SNR, dB"), m_minSnr);
    m_types = makeEdit(this, "srvTypesEdit");
    m_types->setPlaceholderText(tr("types, comma-separated; empty — all"));
    form->addRow(tr("Types"), m_types);
    m_addr = new QComboBox(this);
    m_addr->setObjectName(QStringLiteral("srvAddrCombo"));
    // The translated text is only shown; the untranslated data word ("all", "mine", "group",
    // "broadcast") is what store writes and selectAddressing looks up.
    m_addr->addItem(tr("any addressing"), QStringLiteral("all"));
    m_addr->addItem(tr("to me"), QStringLiteral("mine"));
    m_addr->addItem(tr("to group"), QStringLiteral("group"));
    m_addr->addItem(tr("broadcast"), QStringLiteral("broadcast"));
    form->addRow(tr("Addressing"), m_addr);
    m_allow = makeEdit(this, "srvAllowEdit");
    m_allow->setPlaceholderText(tr("allow senders, comma-separated; empty — all"));
    form->addRow(tr("Allow senders"), m_allow);
    m_deny = makeEdit(this, "srvDenyEdit");
    m_deny->setPlaceholderText(tr("deny senders, comma-separated; empty — none"));
    form->addRow(tr("Deny senders"), m_deny);
    page->addLayout(form);

    for (QCheckBox *box : {m_publishIncoming, m_publishOutgoing})
        connect(box, &QCheckBox::toggled, this, [this, box](bool checked) { onPublishToggled(box, checked); });
}

void ServerPage::load(const AppSettings &settings)
{
    // The nickname is normalised on load but never written by store; it leaves the page only
    // through the account signals.
    m_nick->setText(normalizeNickname(settings.srvNickname()));
    m_publishIncoming->setChecked(settings.srvPublishIncoming());
    m_publishOutgoing->setChecked(settings.srvPublishOutgoing());
    m_minSnr->setValue(settings.srvPublishMinSnr());
    m_types->setText(settings.srvPublishTypes());
    m_allow->setText(settings.srvPublishAllow());
    m_deny->setText(settings.srvPublishDeny());
    selectAddressing(m_addr, settings.srvPublishAddr());
}

void ServerPage::store(AppSettings &settings) const
{
    // Only the publishing settings are written here. The account fields are sent through signals,
    // and the session state is pushed in from outside through the setters.
    settings.setSrvPublishIncoming(m_publishIncoming->isChecked());
    settings.setSrvPublishOutgoing(m_publishOutgoing->isChecked());
    settings.setSrvPublishMinSnr(m_minSnr->value());
    settings.setSrvPublishTypes(m_types->text().trimmed());
    settings.setSrvPublishAddr(m_addr->currentData().toString());
    settings.setSrvPublishAllow(m_allow->text().trimmed());
    settings.setSrvPublishDeny(m_deny->text().trimmed());
}

void ServerPage::setServerTabVisible(bool visible)
{
    // Only recorded here; onPublishToggled passes it to publishNeedsQthloc.
    m_tabVisible = visible;
}

void ServerPage::setServerStatusText(const QString &text)
{
    m_status->setText(text);
}

void ServerPage::setLoggedInSinceText(const QString &text)
{
    m_loggedInSince->setText(text);
}

void ServerPage::setStationBoundSinceText(const QString &text)
{
    m_stationSince->setText(text);
}

void ServerPage::setPublishStateText(const QString &text)
{
    m_publishState->setText(text);
}

void ServerPage::setServerLoggedIn(bool on)
{
    // Falling from logged in to logged out drops registration mode, so the form returns to login.
    if (!on && m_loggedIn)
        m_registrationMode = false;
    m_loggedIn = on;
    // The nickname stays editable: "Change" sends what the field holds.
    for (QLineEdit *edit : {m_email, m_pass, m_pass2})
        edit->setReadOnly(on);
    // Twelve masked characters only say that a session exists; no password is kept.
    const QString shown = on ? QString(12, QLatin1Char('*')) : QString();
    m_pass->setText(shown);
    m_pass2->setText(shown);
    (m_registrationMode ? m_regMode : m_loginMode)->setChecked(true);
    // Log out and Change work only with a session; Log in and Register are left to the form rule.
    m_logout->setEnabled(on);
    m_changeNick->setEnabled(on);
    // Called explicitly because m_loggedIn and m_registrationMode changed, and setting the same
    // text again need not raise textChanged.
    updateServerForm();
}

void ServerPage::updateServerForm()
{
    // All field visibility, danger marks and button states come from serverFormRule's output. This
    // method only copies the page state in and the result out.
    ServerFormInput in;
    in.loggedIn = m_loggedIn;
    in.registrationMode = m_registrationMode;
    in.nick = m_nick->text().trimmed();
    in.email = m_email->text().trimmed();
    in.pass = m_pass->text();
    in.pass2 = m_pass2->text();
    const ServerFormState out = serverFormRule(in);
    // The email and password-confirmation rows, label and field alike, show only when the rule
    // asks for registration.
    for (QWidget *w : {static_cast<QWidget *>(m_emailLabel), static_cast<QWidget *>(m_email),
                       static_cast<QWidget *>(m_pass2Label), static_cast<QWidget *>(m_pass2)})
        w->setVisible(out.showRegistration);
    m_loginMode->setEnabled(out.modeSwitchEnabled);
    m_regMode->setEnabled(out.modeSwitchEnabled);
    setDangerMark(m_nick, out.nickDanger);
    setDangerMark(m_email, out.emailDanger);
    setDangerMark(m_pass2, out.pass2Danger);
    m_login->setEnabled(out.loginEnabled);
    m_register->setEnabled(out.registerEnabled);
}

void ServerPage::onNicknameEdited(const QString &text)
{
    const int cursor = m_nick->cursorPosition();
    const QString normalized = normalizeNickname(text);
    // Unlike the callsign rewrite, the text is set even when normalising changed nothing. The
    // cursor is clamped to the new length, so a cursor at 5 in a text shortened to 3 ends at 3.
    m_nick->setText(normalized);
    m_nick->setCursorPosition(std::min(cursor, int(normalized.size())));
}

void ServerPage::switchToLoginMode()
{
    // Clicking the already active mode does nothing, so the confirmation field is not cleared
    // needlessly.
    if (!m_registrationMode)
        return;
    m_registrationMode = false;
    // Leaving registration drops the confirmation, so a stale one cannot later match a new
    // password.
    m_pass2->clear();
    updateServerForm();
}

void ServerPage::switchToRegistrationMode()
{
    if (m_registrationMode)
        return;
    m_registrationMode = true;
    updateServerForm();
}

void ServerPage::onRegisterClicked()
{
    // A mismatch shows a warning and nothing is emitted; the rest of the check is left to whoever
    // handles srvRegisterRequested.
    if (m_pass2->text() != m_pass->text()) {
        ui_prompts::warning(this, tr("Passwords do not match"), tr("The passwords entered do not match."));
        return;
    }
    emit srvRegisterRequested(m_nick->text().trimmed(), m_email->text().trimmed(), m_pass->text());
}

void ServerPage::onChangeNicknameClicked()
{
    // Validates again on click because the text may hold what the typing rewrite did not catch; an
    // invalid nickname is marked and not sent.
    const QString nickname = normalizeNickname(m_nick->text().trimmed());
    const bool ok = isValidNickname(nickname);
    setDangerMark(m_nick, !ok);
    if (ok)
        emit srvChangeNicknameRequested(nickname);
}

void ServerPage::onPublishToggled(QCheckBox *box, bool checked)
{
    // publishNeedsQthloc decides from tab visibility, the new state, the session token and the
    // profile's QTHLOC. When it says no, the box keeps the state the operator gave it.
    if (!publishNeedsQthloc(m_tabVisible, checked, m_live.srvToken(),
                            m_live.profileFieldValue(QStringLiteral("QTHLOC"))))
        return;
    // Blocks the box's signals while it is unticked, so this handler does not run again for the
    // revert.
    const QSignalBlocker block(box);
    box->setChecked(false);
    // The warning comes after the revert, so the box is already clear while the message is shown.
    ui_prompts::warning(this, tr("QTHLOC required"),
                        tr("Without QTHLOC publishing is unavailable. Fill QTHLOC in the profile."));
}
