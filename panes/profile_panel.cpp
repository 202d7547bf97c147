// The "My profile" card: builds the grid of edits and policy buttons and forwards the edits to
// the draft and its rules.
#include "profile_panel.h"

#include "app_settings.h"
#include "callsign_rules.h"
#include "card_fields.h"
#include "monospace_font.h"
#include "profile_field_rules.h"
#include "danger_mark.h"
#include "typed_text.h"
#include "ui_prompts.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Added to the widest policy label's width, so every policy button gets one fixed width.
constexpr int kPolicyButtonPadding = 36;
constexpr int kFieldColumns = 3; // key label, value edit, policy button
// Added to the text width to leave room for the edit's frame.
constexpr int kEditFramePadding = 16;

// Wide enough for a full ten-character locator, so a typical value is never cut at the edge.
void setReadableWidth(QLineEdit *edit)
{
    const QFontMetrics metrics(edit->font());
    const int locatorWidth = metrics.horizontalAdvance(QStringLiteral("KO85TS12AB"));
    edit->setMinimumWidth(locatorWidth + kEditFramePadding);
}

QLabel *makeKeyLabel(const QString &text, const QString &tip, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setToolTip(tip);
    // One fixed width for every key label, the callsign row's included, lines up all value edits
    // at the same column edge.
    label->setFixedWidth(kCardKeyLabelWidth);
    return label;
}

// The unit shown beside the edits of numeric fields.
QString unitOfKey(const QString &key)
{
    if (key == QLatin1String("ALT"))
        return ProfilePanel::tr("m");
    if (key == QLatin1String("PWR"))
        return ProfilePanel::tr("W");
    return QString();
}

} // namespace

// Delegates to the other constructor with the program-wide settings object.
ProfilePanel::ProfilePanel(QWidget *parent) : ProfilePanel(AppSettings::instance(), parent) {}

ProfilePanel::ProfilePanel(AppSettings &settings, QWidget *parent)
    : QWidget(parent), m_settings(settings),
      m_writer([](const AppSettings &s) { return s.save(); })
{
    auto *box = new QGroupBox(this);
    auto *outer = new QVBoxLayout(this);
    outer->addWidget(box, 1);
    auto *column = new QVBoxLayout(box);

    auto *header = new QHBoxLayout;
    auto *title = new QLabel(tr("My profile"), box);
    title->setStyleSheet(QStringLiteral("font-weight:600;"));
    auto *saveButton = new QPushButton(tr("Save profile"), box);
    saveButton->setObjectName(QStringLiteral("btnApply"));
    connect(saveButton, &QPushButton::clicked, this, &ProfilePanel::save);
    header->addWidget(title);
    header->addStretch();
    header->addWidget(saveButton);
    column->addLayout(header);

    m_grid = new QGridLayout;
    m_grid->setHorizontalSpacing(kCardGridSpacing);
    m_grid->setVerticalSpacing(kCardGridSpacing);
    column->addLayout(m_grid);
    // The stretch below the grid keeps the rows at the top when the box is taller than they need.
    column->addStretch();
    // The same path runs again on each rebuild(), so the first build and later ones look alike.
    buildGrid();
}

void ProfilePanel::rebuild()
{
    buildGrid();
}

void ProfilePanel::buildGrid()
{
    // Dropping the old widgets and reloading the draft discards every unsaved edit and policy
    // change, as rebuild() promises.
    clearGrid();
    m_draft.load(m_settings);
    const int policyWidth = policyButtonWidth();
    addCallsignRow(policyWidth);
    // shown holds list positions in the settings' field list, which are also the draft's keys,
    // because load keys each field by its position.
    const QList<int> shown = cardFieldIndexes(m_settings.profileFields(), &ProfileField::toSender);
    for (int n = 0; n < shown.size(); ++n) {
        // Fields alternate between the left block (n even) and the right block (n odd), and the
        // row advances after each odd n. Example: five shown fields land on rows 1,1,2,2,3 in
        // blocks 0,1,0,1,0.
        addFieldRow(shown.at(n), n % 2, policyWidth);
        if (n % 2 == 1)
            ++m_nextRow;
    }
    // Only the edit columns, 1 and 4, stretch; labels and policy buttons keep their widths.
    for (int c = 0; c < 2 * kFieldColumns; ++c)
        m_grid->setColumnStretch(c, c % kFieldColumns == 1 ? 1 : 0);
}

void ProfilePanel::clearGrid()
{
    // The edits' handlers must not run on the way out (a focused edit reports leaving).
    for (QLineEdit *edit : std::as_const(m_fieldEdits))
        edit->disconnect(this);
    if (m_callsignEdit)
        m_callsignEdit->disconnect(this);
    // Items are taken from the front until none are left. Deleting a unit holder also deletes its
    // edit and label, which are its children.
    while (QLayoutItem *item = m_grid->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_fieldEdits.clear();
    // Nulled so that a later clearGrid does not disconnect an edit that has been deleted.
    m_callsignEdit = nullptr;
    m_nextRow = 0;
}

int ProfilePanel::policyButtonWidth() const
{
    const QFontMetrics metrics(font());
    int widest = 0;
    // Every policy value from FieldPolicyOnRequest to FieldPolicyNever is measured, so the button
    // fits whichever label a click cycles to.
    for (int policy = FieldPolicyOnRequest; policy <= FieldPolicyNever; ++policy)
        widest = qMax(widest, metrics.horizontalAdvance(policyLabel(policy)));
    return widest + kPolicyButtonPadding;
}

void ProfilePanel::addCallsignRow(int policyWidth)
{
    m_grid->addWidget(makeKeyLabel(tr("Callsign"), QString(), this), m_nextRow, 0);
    // The edit starts from the settings' callsign, which load has just copied into the draft as
    // well.
    m_callsignEdit = new QLineEdit(m_settings.callsign(), this);
    m_callsignEdit->setObjectName(QStringLiteral("callsignEdit"));
    m_callsignEdit->setFont(monospaceFont(m_callsignEdit->font()));
    setReadableWidth(m_callsignEdit);
    // The mark is set before the handlers are connected, because the constructor's initial text
    // reaches no handler.
    updateCallsignDanger();
    // Typing goes to onCallsignEdited for cleaning. Whatever text results, typed or cleaned,
    // reaches the draft through textChanged.
    connect(m_callsignEdit, &QLineEdit::textChanged, this, &ProfilePanel::onCallsignTextChanged);
    connect(m_callsignEdit, &QLineEdit::textEdited, this, &ProfilePanel::onCallsignEdited);
    m_grid->addWidget(m_callsignEdit, m_nextRow, 1);
    // The callsign is always shared; the button only says so.
    auto *always = new QPushButton(policyLabel(FieldPolicyAlways), this);
    always->setFlat(true);
    always->setEnabled(false);
    always->setFixedWidth(policyWidth);
    m_grid->addWidget(always, m_nextRow, 2);
    // Field rows start on row 1, under the callsign.
    m_nextRow = 1;
}

void ProfilePanel::addFieldRow(int index, int column, int policyWidth)
{
    // The pointer is used without a check, because index comes from the same settings list that
    // load has just keyed the draft by.
    const ProfileField *field = m_draft.field(index);
    const int base = column * kFieldColumns;
    m_grid->addWidget(makeKeyLabel(field->key, field->key, this), m_nextRow, base);
    m_grid->addWidget(makeFieldEdit(index), m_nextRow, base + 1);
    auto *policy = new QPushButton(policyLabel(field->policy), this);
    policy->setObjectName(QStringLiteral("policy_") + field->key);
    policy->setFlat(true);
    policy->setCursor(Qt::PointingHandCursor);
    policy->setToolTip(tr("Click to cycle policy"));
    policy->setFixedWidth(policyWidth);
    // The button carries its field's list position, and onPolicyClicked reads it back through
    // sender().
    policy->setProperty("fieldIdx", index);
    connect(policy, &QPushButton::clicked, this, &ProfilePanel::onPolicyClicked);
    m_grid->addWidget(policy, m_nextRow, base + 2);
}

QWidget *ProfilePanel::makeFieldEdit(int index)
{
    const ProfileField *field = m_draft.field(index);
    auto *edit = new QLineEdit(field->value, this);
    edit->setObjectName(QStringLiteral("field_") + field->key);
    // The VER field is shown but cannot be typed into.
    edit->setReadOnly(field->key == QLatin1String("VER"));
    setReadableWidth(edit);
    // Keyed by field key so that setFieldValue can find the edit. A second field with the same key
    // would replace the first entry.
    m_fieldEdits.insert(field->key, edit);
    // The last valid text is shared by both handlers below. Each lambda holds a copy of the
    // shared_ptr, so the text lives as long as the connections.
    auto lastValid = std::make_shared<QString>(field->value);
    connect(edit, &QLineEdit::textEdited, this, [this, index, edit, lastValid](const QString &t) {
        onFieldEdited(index, edit, lastValid, t);
    });
    connect(edit, &QLineEdit::editingFinished, this, [this, index, edit, lastValid] {
        onFieldEditingFinished(index, edit, lastValid);
    });
    const QString unit = unitOfKey(field->key);
    if (unit.isEmpty())
        return edit;
    // ALT and PWR edits are wrapped, together with their unit label, in a margin-free holder that
    // takes the edit's grid cell.
    auto *holder = new QWidget(this);
    auto *row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addWidget(edit, 1);
    row->addWidget(new QLabel(unit, holder));
    return holder;
}

void ProfilePanel::onFieldEdited(int index, QLineEdit *edit,
                                 const std::shared_ptr<QString> &lastValid, const QString &typed)
{
    ProfileField *field = m_draft.field(index);
    // A position the draft does not know is ignored.
    if (!field)
        return;
    const QString key = field->key;
    const QString cleaned = cleanLineEdit(
        edit, typed, [&key](const QString &text) { return sanitizeFieldValue(key, text); });
    // An unfinished value (a locator of three characters, say) is kept out of the draft.
    if (isFieldValueValid(key, cleaned)) {
        *lastValid = cleaned;
        // Draft and lastValid move together, so leaving the edit can restore exactly what the
        // draft holds.
        field->value = cleaned;
    }
}

void ProfilePanel::onFieldEditingFinished(int index, QLineEdit *edit,
                                          const std::shared_ptr<QString> &lastValid)
{
    ProfileField *field = m_draft.field(index);
    if (!field)
        return;
    // Signed in means the settings hold a non-empty server token, and that decides whether QTHLOC
    // may be emptied.
    const FinishedFieldEdit outcome = finishProfileFieldEdit(
        field->key, edit->text(), *lastValid, !m_settings.srvToken().isEmpty());
    // Keep needs no step here, because a valid text was already copied into the draft while
    // typing. Clear empties both copies, and restore puts the last valid text back into the edit
    // and the draft; a three-character locator, for example, gets its previous full value back.
    if (outcome.clear) {
        lastValid->clear();
        field->value.clear();
    } else if (outcome.restore) {
        edit->setText(*lastValid);
        field->value = *lastValid;
    }
    // The warning comes after the restore, so the edit already shows the old locator when it
    // appears.
    if (outcome.warnLocatorRequired)
        ui_prompts::warning(this, tr("QTHLOC required"),
                            tr("QTHLOC cannot be removed while signed in to the server. "
                               "You can change it, but not delete it."));
}

void ProfilePanel::onPolicyClicked()
{
    auto *button = qobject_cast<QPushButton *>(sender());
    // sender() is null when the slot is called directly rather than by a signal.
    if (!button)
        return;
    ProfileField *field = m_draft.field(button->property("fieldIdx").toInt());
    if (!field)
        return;
    // The new policy lives only in the draft and the button text until Save commits it.
    field->policy = nextFieldPolicy(field->policy);
    button->setText(policyLabel(field->policy));
}

void ProfilePanel::onCallsignEdited(const QString &typed)
{
    // Only the cleaning happens here; the cleaned text reaches the draft through
    // onCallsignTextChanged.
    cleanLineEdit(m_callsignEdit, typed, normalizeCallsign);
}

void ProfilePanel::onCallsignTextChanged(const QString &text)
{
    // After a cleaned keystroke the edit still reports the raw text once; skip that stale call.
    if (text != m_callsignEdit->text())
        return;
    // offerCallsign may refuse an invalid text, so the draft can hold an older callsign than the
    // edit shows, and the danger mark then flags the edit.
    m_draft.offerCallsign(text);
    updateCallsignDanger();
}

void ProfilePanel::updateCallsignDanger()
{
    setDangerMark(m_callsignEdit, isCallsignTextInDanger(m_callsignEdit->text()));
}

void ProfilePanel::setFieldValue(const QString &key, const QString &value)
{
    // This writes the settings at once, in memory, and the draft too, so a later Save does not
    // overwrite the value with an older draft value.
    m_settings.setProfileFieldValue(key, value);
    if (ProfileField *field = m_draft.fieldWithKey(key))
        field->value = value;
    // value() gives nullptr for a key that has no edit on the card.
    QLineEdit *edit = m_fieldEdits.value(key);
    // setText does not emit textEdited, so the value is neither cleaned nor checked again, and the
    // draft keeps value.
    if (edit && edit->text() != value)
        edit->setText(value);
}

void ProfilePanel::save()
{
    // The settings' profile is copied before the commit, so that a failed write can put it back.
    const QString callsignBefore = m_settings.callsign();
    const QList<ProfileField> fieldsBefore = m_settings.profileFields();
    // Committing in memory comes first, because the writer saves the settings object as it stands.
    const bool callsignChanged = m_draft.commitCallsign(m_settings);
    m_draft.commitFields(m_settings);
    if (!m_writer(m_settings)) {
        // Nothing reached the file: the program goes on with the saved profile, the card keeps
        // the edits for another try, and nobody is told of a new profile.
        m_settings.setCallsign(callsignBefore);
        // Restored by list position, the same key commitFields wrote by.
        for (int i = 0; i < fieldsBefore.size(); ++i)
            m_settings.setProfileField(i, fieldsBefore.at(i));
        ui_prompts::warning(this, tr("Profile NOT saved"),
                            tr("Profile NOT saved: the settings file could not be written. "
                               "Your changes are kept here; press Save profile to try again."));
        return;
    }
    // The draft's callsign now equals the one in the settings.
    if (callsignChanged)
        emit this->callsignChanged(m_draft.callsign());
    emit profileSaved();
}

void ProfilePanel::setSettingsWriter(SettingsWriter writer)
{
    // An empty writer is ignored and the current one is kept.
    if (writer)
        m_writer = std::move(writer);
}

QString ProfilePanel::policyLabel(int policy)
{
    switch (policy) {
    case FieldPolicyAlways:
        return tr("always");
    case FieldPolicyNever:
        return tr("never");
    // Any value other than always or never, including out-of-range ones, is shown as on request.
    default:
        return tr("on request");
    }
}

QString ProfilePanel::sanitizeFieldValue(const QString &key, const QString &text)
{
    return sanitizeProfileFieldValue(key, text);
}

bool ProfilePanel::isFieldValueValid(const QString &key, const QString &text)
{
    return isProfileFieldValueValid(key, text);
}
