// The compose bar: builds the strip, forwards the operator's requests and shows what the
// compose rules allow.
#include "compose_bar.h"

#include "app_settings.h"
#include "combo_item_index.h"
#include "band_options.h"
#include "callsign_rules.h"
#include "fec_table.h"
#include "menu_combo_box.h"
#include "speed_codes.h"
#include "style_property.h"
#include "danger_mark.h"
#include "typed_text.h"
#include "warning_text.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

namespace {

// Exact, case-sensitive matching, the same as ComboItemIndex::contains, so both agree on whether a
// text is an item.
constexpr Qt::MatchFlags kExactText = Qt::MatchFixedString | Qt::MatchCaseSensitive;
// The number of characters the message line accepts; setMaxLength cuts longer typing or pasting.
constexpr int kMessageMaxLength = 256;
// Speed items 1 to 5. speedCode maps the chosen position to a speed code.
constexpr int kSpeedCount = 5;
// Put before a command's label when the current recipient has a mark for that command.
const QString kPressedPrefix = QStringLiteral("✓ ");

} // namespace

// Uses the application-wide settings; the second constructor accepts any AppSettings instead.
ComposeBar::ComposeBar(QWidget *parent) : ComposeBar(AppSettings::instance(), parent) {}

ComposeBar::ComposeBar(AppSettings &settings, QWidget *parent)
    : QWidget(parent), m_settings(settings)
{
    buildUi();
}

void ComposeBar::buildUi()
{
    auto *column = new QVBoxLayout(this);
    column->addLayout(buildSelectorRow());
    column->addLayout(buildMessageRow());
    m_notice = new QLabel(this);
    m_notice->setObjectName(QStringLiteral("composeNotice"));
    m_notice->setTextFormat(Qt::PlainText);
    m_notice->setWordWrap(true);
    // Its text may be copied, but it never takes the keyboard from the message line.
    m_notice->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_notice->setFocusPolicy(Qt::NoFocus);
    m_notice->hide();
    column->addWidget(m_notice);
    column->addLayout(buildCommandRow());
    // These run once every row exists, since each one reads widgets from several rows.
    updateToDanger();
    updateSendButton();
    updateCommandButtons();
}

QLayout *ComposeBar::buildSelectorRow()
{
    auto *row = new QHBoxLayout;
    auto *caption = new QLabel(tr("Send"), this);
    caption->setStyleSheet(QStringLiteral("font-weight:600;"));
    row->addWidget(caption);

    m_toCombo = new QComboBox(this);
    m_toCombo->setObjectName(QStringLiteral("composeTo"));
    // Created before the box becomes editable and before any item is added, so the index sees
    // every item from the first.
    m_toItems = new ComboItemIndex(m_toCombo);
    m_toCombo->setEditable(true);
    m_toCombo->lineEdit()->setPlaceholderText(tr("To"));
    m_toCombo->setToolTip(tr("Callsign or pattern: * all, # letter/digit, $ digit"));
    // currentTextChanged fires for every text change, including changes made in code. textEdited
    // fires only for typing, and activated only for a choice from the list.
    connect(m_toCombo, &QComboBox::currentTextChanged, this, &ComposeBar::onToTextChanged);
    connect(m_toCombo->lineEdit(), &QLineEdit::textEdited, this, &ComposeBar::onToEdited);
    connect(m_toCombo, &QComboBox::activated, this, &ComposeBar::onToActivated);
    row->addWidget(new QLabel(tr("To:"), this));
    row->addWidget(m_toCombo, 1);

    m_speedCombo = new MenuComboBox(this);
    for (int n = 1; n <= kSpeedCount; ++n)
        m_speedCombo->addItem(speedMultiplierLabel(n));
    m_bandCombo = new MenuComboBox(this);
    m_bandCombo->addItems(bandOptionLabels());
    m_fecCombo = new MenuComboBox(this);
    m_fecCombo->addItems(fecSelectableNames());
    const QList<QPair<QString, MenuComboBox *>> selectors = {
        {tr("Speed:"), m_speedCombo}, {tr("Band/bits:"), m_bandCombo}, {tr("FEC:"), m_fecCombo}};
    for (const auto &[label, selector] : selectors) {
        // All three selectors share one handler, which reports the whole profile at once.
        connect(selector, &MenuComboBox::currentIndexChanged, this,
                &ComposeBar::onProfileSelectorChanged);
        row->addWidget(new QLabel(label, this));
        row->addWidget(selector);
    }
    m_speedCombo->setObjectName(QStringLiteral("composeSpeed"));
    m_bandCombo->setObjectName(QStringLiteral("composeBand"));
    m_fecCombo->setObjectName(QStringLiteral("composeFec"));
    return row;
}

QLayout *ComposeBar::buildMessageRow()
{
    auto *row = new QHBoxLayout;
    m_messageEdit = new QLineEdit(this);
    m_messageEdit->setObjectName(QStringLiteral("composeText"));
    m_messageEdit->setPlaceholderText(tr("Message text..."));
    m_messageEdit->setMaxLength(kMessageMaxLength);
    connect(m_messageEdit, &QLineEdit::returnPressed, this, &ComposeBar::onReturnPressed);
    // textChanged also covers setText and clear, so the send button follows every change;
    // textEdited below fires only for typing.
    connect(m_messageEdit, &QLineEdit::textChanged, this, &ComposeBar::updateSendButton);
    // What the notice said was about the text before this edit.
    connect(m_messageEdit, &QLineEdit::textEdited, this, [this] { showNotice(QString()); });

    m_ackButton = new QPushButton(tr("+ ПОЗ"), this);
    m_ackButton->setObjectName(QStringLiteral("btnAck"));
    m_nakButton = new QPushButton(tr("− НЕГ"), this);
    m_nakButton->setObjectName(QStringLiteral("btnNak"));
    for (QPushButton *answer : {m_ackButton, m_nakButton}) {
        answer->setToolTip(tr("Select an unanswered incoming request"));
        // The buttons stay disabled until setAckNakAvailable(true) is called while the bar is not
        // busy.
        answer->setEnabled(false);
    }
    connect(m_ackButton, &QPushButton::clicked, this, [this] {
        // The keyboard is back at the message line before listeners act on the answer.
        focusMessageLine();
        emit commandRequested("ack");
    });
    connect(m_nakButton, &QPushButton::clicked, this, [this] {
        focusMessageLine();
        emit commandRequested("nak");
    });

    m_sendButton = new QPushButton(tr("Send"), this);
    m_sendButton->setObjectName(QStringLiteral("btnSend"));
    connect(m_sendButton, &QPushButton::clicked, this, &ComposeBar::requestSend);

    row->addWidget(m_messageEdit, 1);
    row->addWidget(m_ackButton);
    row->addWidget(m_nakButton);
    row->addWidget(m_sendButton);
    return row;
}

QLayout *ComposeBar::buildCommandRow()
{
    auto *row = new QHBoxLayout;
    for (const ComposeCommand &command : composeCommands()) {
        auto *button = new QPushButton(this);
        button->setObjectName(QStringLiteral("cmd_") + command.id);
        // The plain label and tip are kept as properties. relabelCommandButtons and
        // updateCommandButtons read them back when they replace the text or the tooltip.
        button->setProperty("baseText", command.label);
        button->setProperty("baseTip", command.tip);
        // Wide enough for the tick, so a mark never shifts the row.
        button->setText(kPressedPrefix + command.label);
        const int markedWidth = button->sizeHint().width();
        button->setText(command.label);
        button->setMinimumWidth(markedWidth);
        // The id is copied into the lambda, which outlives the loop's reference.
        const QString id = command.id;
        connect(button, &QPushButton::clicked, this, [this, id] { onCommandClicked(id); });
        m_commandButtons.append({command.id, button});
        row->addWidget(button);
    }
    return row;
}

ComposeState ComposeBar::state() const
{
    // A snapshot for the compose rules: the recipient trimmed, the message text as typed and the
    // own callsign trimmed.
    ComposeState s;
    s.to = to();
    s.messageText = m_messageEdit->text();
    s.ownCallsign = m_settings.callsign().trimmed();
    s.busy = m_busy;
    s.correspondentMessageSelected = m_correspondentMessageSelected;
    return s;
}

void ComposeBar::updateCommandButtons()
{
    const ComposeState s = state();
    for (const auto &[id, button] : std::as_const(m_commandButtons)) {
        // Every button's rule comes from the same snapshot. BaseTip keeps the command's own tip;
        // any other hint replaces it with the hint text.
        const CommandButtonRule rule = commandButtonRule(id, s);
        enableButton(button, rule.enabled);
        button->setToolTip(rule.hint == CommandHint::BaseTip
                               ? button->property("baseTip").toString()
                               : commandHintText(rule.hint));
    }
}

void ComposeBar::updateSendButton()
{
    const ComposeState s = state();
    enableButton(m_sendButton, isSendEnabled(s));
    m_sendButton->setToolTip(sendTip(s));
}

void ComposeBar::updateToDanger()
{
    setDangerMark(m_toCombo, isRecipientInDanger(to()));
}

void ComposeBar::updateAnswerButtons()
{
    const bool enabled = !m_busy && m_ackNakAvailable;
    enableButton(m_ackButton, enabled);
    enableButton(m_nakButton, enabled);
}

void ComposeBar::relabelCommandButtons()
{
    // Marks are kept per recipient, so changing the recipient shows that recipient's own ticks.
    const QSet<QString> marked = m_marks.marksOf(to());
    for (const auto &[id, button] : std::as_const(m_commandButtons)) {
        const bool pressed = marked.contains(id);
        const QString base = button->property("baseText").toString();
        button->setText(pressed ? kPressedPrefix + base : base);
        // Set as a style property as well as the tick, so the style sheet can draw a pressed
        // button differently.
        setStyleProperty(button, "alreadyPressed", pressed);
    }
}

void ComposeBar::onToTextChanged(const QString &text)
{
    // The line edit reports the raw keystroke after its cleaned form has replaced it; that late,
    // stale text must not reach the listeners as the recipient.
    if (text != m_toCombo->currentText())
        return;
    // Listeners get the trimmed recipient, the same form that to() returns.
    emit toChanged(text.trimmed());
    updateToDanger();
    updateSendButton();
    updateCommandButtons();
    relabelCommandButtons();
}

void ComposeBar::onToEdited(const QString &text)
{
    // The typed text passes through normalizeCallsignPattern before the updates below read to().
    cleanLineEdit(m_toCombo->lineEdit(), text, normalizeCallsignPattern);
    updateToDanger();
    updateSendButton();
    updateCommandButtons();
    // A recipient typed by hand withdraws the answer buttons; onToActivated does the same for a
    // choice from the list.
    setAckNakAvailable(false);
    emit toEditedByUser();
}

void ComposeBar::onToActivated()
{
    setAckNakAvailable(false);
    emit toEditedByUser();
}

void ComposeBar::onProfileSelectorChanged()
{
    // Silent while setProfile sets the selectors, so only the operator's changes are reported.
    if (!m_profileGuard)
        emit profileChanged(speedCode(), bandIndex(), fecIndex());
}

void ComposeBar::onCommandClicked(const QString &id)
{
    // The keyboard is back at the message line before the command may disable its button.
    focusMessageLine();
    const QString recipient = to();
    const bool startsContact = id == QLatin1String("connect") || id == QLatin1String("autoqso");
    // A new contact's mark shows before the request goes out; other marks follow the request.
    if (startsContact) {
        // The mark is recorded with the session flag as it stands at the click.
        m_marks.recordClick(recipient, id, m_sessionActive);
        relabelCommandButtons();
        emit commandRequested(id);
        return;
    }
    emit commandRequested(id);
    // Recorded after emit returns, so with directly connected listeners it sees m_sessionActive as
    // they left it.
    m_marks.recordClick(recipient, id, m_sessionActive);
    relabelCommandButtons();
}

void ComposeBar::onReturnPressed()
{
    // Refused while busy all the same, so the operator learns why nothing went out.
    ComposeState s = state();
    s.busy = false;
    // With busy ignored, the other conditions still decide; when they fail, nothing is emitted.
    if (isSendEnabled(s))
        requestSend();
}

void ComposeBar::requestSend()
{
    focusMessageLine();
    // The recipient goes out trimmed and the message text as typed.
    emit sendRequested(to(), m_messageEdit->text());
}

void ComposeBar::enableButton(QPushButton *button, bool enabled)
{
    // A disabled focus widget hands the keyboard down the tab chain, to the frequency field
    // with its text selected when the command row is disabled: the message line takes it.
    if (!enabled && button->isEnabled() && window()->focusWidget() == button)
        focusMessageLine();
    button->setEnabled(enabled);
}

void ComposeBar::addToCandidate(const QString &call)
{
    // An empty call, or one that is already an item, changes nothing. The test is a hash lookup,
    // not a walk through the items.
    if (call.isEmpty() || m_toItems->contains(call))
        return;
    const QString shown = m_toCombo->currentText();
    // Only the box's own signals are blocked. Its model still reports the insertion, so m_toItems
    // learns the new item, while no currentTextChanged reaches onToTextChanged.
    const bool wasBlocked = m_toCombo->blockSignals(true);
    m_toCombo->addItem(call);
    // An editable box may take the first item as its text; the shown text stays.
    if (m_toCombo->currentText() != shown)
        m_toCombo->setEditText(shown);
    m_toCombo->blockSignals(wasBlocked);
}

void ComposeBar::setToList(const QStringList &list)
{
    // The list may hold tens of thousands of callsigns: it is made once, without duplicates, and
    // when the box already shows its beginning (the usual case: callsigns were only appended)
    // only the rest is added.
    QStringList items;
    items.reserve(list.size());
    QSet<QString> seen;
    seen.reserve(list.size());
    for (const QString &call : list) {
        // The first occurrence wins and the order is kept: [A, B, A, "", C] gives [A, B, C].
        if (call.isEmpty() || seen.contains(call))
            continue;
        seen.insert(call);
        items.append(call);
    }
    const QString kept = m_toCombo->currentText();
    const bool wasBlocked = m_toCombo->blockSignals(true);
    const int shown = m_toCombo->count();
    // Example: the box shows [A, B] and the items are [A, B, C], so only C is added. Items [B, A],
    // or a list shorter than the box, rebuild the box from scratch.
    bool prefixShown = shown <= items.size();
    for (int i = 0; prefixShown && i < shown; ++i)
        prefixShown = m_toCombo->itemText(i) == items.at(i);
    if (!prefixShown) {
        m_toCombo->clear();
        m_toCombo->addItems(items);
    } else if (shown < items.size()) {
        m_toCombo->addItems(items.mid(shown));
    }
    // The hash lookup spares a linear findText when the kept text is no item. A text that is no
    // item is put back as edit text, since clear() may have emptied it.
    const int keptIndex = m_toItems->contains(kept) ? m_toCombo->findText(kept, kExactText) : -1;
    if (keptIndex >= 0)
        m_toCombo->setCurrentIndex(keptIndex);
    else
        m_toCombo->setEditText(kept);
    // Signals stay blocked throughout, so replacing the list never emits toChanged.
    m_toCombo->blockSignals(wasBlocked);
}

void ComposeBar::setTo(const QString &call)
{
    addToCandidate(call);
    // When no item matches, the box is left as it was and only the signal below goes out.
    const int index = m_toCombo->findText(call, kExactText);
    if (index >= 0) {
        m_toCombo->setCurrentIndex(index);
        // Selecting the item that is already current leaves a differing edit text as it was.
        if (m_toCombo->currentText() != call)
            m_toCombo->setEditText(call);
    }
    // Emitted with call as given, untrimmed, and even when no item was found. With the box's
    // signals unblocked, onToTextChanged may already have emitted toChanged as well.
    emit toChanged(call);
}

QString ComposeBar::to() const
{
    return m_toCombo->currentText().trimmed();
}

void ComposeBar::focusMessageLine()
{
    m_messageEdit->setFocus(Qt::OtherFocusReason);
}

void ComposeBar::clearText()
{
    m_messageEdit->clear();
}

QString ComposeBar::text() const
{
    return m_messageEdit->text();
}

void ComposeBar::setText(const QString &text)
{
    m_messageEdit->setText(text);
}

void ComposeBar::showNotice(const QString &text)
{
    // Nothing to do when the text is unchanged and the label is already hidden for an empty text
    // or shown for a non-empty one.
    if (text == m_notice->text() && m_notice->isHidden() == text.isEmpty())
        return;
    m_notice->setText(text);
    // Only a non-empty notice is styled; an empty one is just hidden.
    if (!text.isEmpty())
        styleAsWarning(m_notice);
    m_notice->setVisible(!text.isEmpty());
}

QString ComposeBar::notice() const
{
    return m_notice->text();
}

int ComposeBar::speedCode() const
{
    // List positions and speed codes differ: speedCodeFromIndex maps the position to a code, and
    // setProfile uses the reverse mapping.
    return speedCodeFromIndex(m_speedCombo->currentIndex());
}

int ComposeBar::bandIndex() const
{
    return m_bandCombo->currentIndex();
}

int ComposeBar::fecIndex() const
{
    // The box lists only the selectable FEC names, so its position is mapped to the FEC table
    // index.
    return fecIndexOfListPos(m_fecCombo->currentIndex());
}

void ComposeBar::setProfile(int speedCode, int bandPosition, int fecIndex)
{
    // The guard keeps the three index changes below from emitting profileChanged back to the
    // caller.
    m_profileGuard = true;
    m_speedCombo->setCurrentIndex(speedIndexFromCode(speedCode));
    // An out-of-range band position leaves the band selector as it was.
    if (bandPosition >= 0 && bandPosition < m_bandCombo->count())
        m_bandCombo->setCurrentIndex(bandPosition);
    m_fecCombo->setCurrentIndex(fecListPosOfIndex(fecIndex));
    m_profileGuard = false;
}

void ComposeBar::setBusy(bool busy)
{
    m_busy = busy;
    updateSendButton();
    // Busy state disables the send button, the answer buttons and the rule-driven command buttons
    // together.
    updateAnswerButtons();
    updateCommandButtons();
}

void ComposeBar::setReceiveOnly(bool on)
{
    // Receive-only hides the bar and marks it busy; turning it off shows the bar and clears busy
    // again.
    setVisible(!on);
    setBusy(on);
}

void ComposeBar::setSessionState(int pairState)
{
    // Only pair states 1 and 2 count as an active session.
    m_sessionActive = pairState == 1 || pairState == 2;
    if (!m_sessionActive) {
        // When a session ends, only the current recipient's marks are cleared.
        m_marks.clear(to());
        relabelCommandButtons();
    }
    updateCommandButtons();
}

void ComposeBar::setCorrespondentMessageSelected(bool selected)
{
    m_correspondentMessageSelected = selected;
    updateCommandButtons();
}

void ComposeBar::setAckNakAvailable(bool available)
{
    m_ackNakAvailable = available;
    updateAnswerButtons();
}

void ComposeBar::refresh()
{
    // Recomputes what depends on state read at call time, such as the own callsign from settings.
    // The answer buttons and the tick labels are left as they are.
    updateToDanger();
    updateSendButton();
    updateCommandButtons();
}
