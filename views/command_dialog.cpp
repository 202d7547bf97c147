// The template form. It validates nothing: OK always closes it, and the tab marks a recipient
// it cannot send to.
#include "command_dialog.h"

#include "callsign_rules.h"
#include "command_options.h"
#include "command_templates.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// The strings are marked for extraction under the CommandDialog context and translated when used
// by dialogText, which must use the same context.
const char kToTipText[] =
    QT_TRANSLATE_NOOP("CommandDialog", "Callsign or pattern: * all, # letter/digit, $ digit");
const char kTextText[] = QT_TRANSLATE_NOOP("CommandDialog", "Text");
const char kCommandText[] = QT_TRANSLATE_NOOP("CommandDialog", "Command");
const char kNameText[] = QT_TRANSLATE_NOOP("CommandDialog", "Name");
const char kToText[] = QT_TRANSLATE_NOOP("CommandDialog", "To");
const char kTypeText[] = QT_TRANSLATE_NOOP("CommandDialog", "Type");
const char kOptionsText[] = QT_TRANSLATE_NOOP("CommandDialog", "Options");
const char kTimeText[] = QT_TRANSLATE_NOOP("CommandDialog", "time");
const char kGpsText[] = QT_TRANSLATE_NOOP("CommandDialog", "gps");
const char kAutoSText[] = QT_TRANSLATE_NOOP("CommandDialog", "auto, s:");
const char kStopText[] = QT_TRANSLATE_NOOP("CommandDialog", "stop:");
const char kArgumentOptionalText[] = QT_TRANSLATE_NOOP("CommandDialog", "Argument (optional)");

// Passed to setMaxLength on the text field, so typing and setText stop at this many characters.
constexpr int kMaxTextLength = 682;

QString dialogText(const char *text)
{
    return QCoreApplication::translate("CommandDialog", text);
}

// The match is exact and case-sensitive on the item data. An unknown or empty value falls back to
// the first item, so a type of "Command" selects Text.
void selectByData(QComboBox *combo, const QString &data)
{
    const int index =
        combo->findData(data, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    combo->setCurrentIndex(index >= 0 ? index : 0);
}

} // namespace

// The type signal is connected last in buildForm, after selectByData. Setting the initial type
// therefore cannot reach updateTypeFields before m_form exists.
CommandDialog::CommandDialog(QWidget *parent, const QString &title, const UserCommand &initial)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("commandDialog"));
    setWindowTitle(title);
    buildForm(initial);
    // This call sets the rows for the initial type, since the connected signal was not yet
    // listening when the type was chosen.
    updateTypeFields();
}

void CommandDialog::buildForm(const UserCommand &initial)
{
    m_nameEdit = new QLineEdit(initial.name, this);
    m_nameEdit->setObjectName(QStringLiteral("commandNameEdit"));
    m_toEdit = new QLineEdit(initial.dst, this);
    m_toEdit->setObjectName(QStringLiteral("commandToEdit"));
    m_toEdit->setToolTip(dialogText(kToTipText));
    // textEdited fires only on user edits and not on setText, so the normalization in onToEdited
    // does not trigger itself again.
    connect(m_toEdit, &QLineEdit::textEdited, this,
            [this](const QString &text) { onToEdited(text); });

    m_typeCombo = new QComboBox(this);
    m_typeCombo->setObjectName(QStringLiteral("commandTypeCombo"));
    // The type stored in result is this item data, not the translated label.
    m_typeCombo->addItem(dialogText(kTextText), QStringLiteral("text"));
    m_typeCombo->addItem(dialogText(kCommandText), QStringLiteral("command"));
    selectByData(m_typeCombo, initial.type);

    m_codeCombo = new QComboBox(this);
    m_codeCombo->setObjectName(QStringLiteral("commandCodeCombo"));
    // Each entry shows its translated label and stores its code as data.
    for (const movra::CommandCode &code : movra::commandCodes())
        m_codeCombo->addItem(dialogText(code.label), QString::fromLatin1(code.code));
    selectByData(m_codeCombo, initial.command);

    m_textEdit = new QLineEdit(initial.text, this);
    m_textEdit->setObjectName(QStringLiteral("commandTextEdit"));
    m_textEdit->setMaxLength(kMaxTextLength);

    // The options are filled even for a command template, but result reads them back only for a
    // text template.
    m_optionsRow = buildOptionsRow();
    showOptions(initial.opts);

    auto *form = new QFormLayout;
    m_form = form;
    form->addRow(dialogText(kNameText), m_nameEdit);
    form->addRow(dialogText(kToText), m_toEdit);
    form->addRow(dialogText(kTypeText), m_typeCombo);
    form->addRow(dialogText(kCommandText), m_codeCombo);
    form->addRow(dialogText(kTextText), m_textEdit);
    form->addRow(dialogText(kOptionsText), m_optionsRow);

    m_buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // The button text is set from m_okText, which keeps "OK" until setOkButtonText changes both.
    m_buttonBox->button(QDialogButtonBox::Ok)->setText(m_okText);
    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_buttonBox);

    connect(m_typeCombo, &QComboBox::currentIndexChanged, this, [this] { updateTypeFields(); });
}

QWidget *CommandDialog::buildOptionsRow()
{
    auto *row = new QWidget(this);
    row->setObjectName(QStringLiteral("commandOptionsRow"));
    m_timeCheck = new QCheckBox(dialogText(kTimeText), row);
    m_timeCheck->setObjectName(QStringLiteral("commandTimeCheck"));
    m_gpsCheck = new QCheckBox(dialogText(kGpsText), row);
    m_gpsCheck->setObjectName(QStringLiteral("commandGpsCheck"));
    m_autoSpin = new QSpinBox(row);
    m_autoSpin->setObjectName(QStringLiteral("commandAutoSpin"));
    m_autoSpin->setRange(0, movra::kMaxAutoSeconds);
    // At 0, the minimum of the range, the spin box shows a dash instead of a number.
    m_autoSpin->setSpecialValueText(QStringLiteral("\u2014"));
    m_stopCombo = new QComboBox(row);
    m_stopCombo->setObjectName(QStringLiteral("commandStopCombo"));
    // Index 0 is the dash; result turns it into an empty stop value.
    m_stopCombo->addItems({QStringLiteral("\u2014"), QStringLiteral("2"), QStringLiteral("3"),
                           QStringLiteral("5")});

    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_timeCheck);
    layout->addWidget(m_gpsCheck);
    layout->addWidget(new QLabel(dialogText(kAutoSText), row));
    layout->addWidget(m_autoSpin);
    layout->addWidget(new QLabel(dialogText(kStopText), row));
    layout->addWidget(m_stopCombo);
    layout->addStretch();
    return row;
}

void CommandDialog::showOptions(const QString &opts)
{
    const movra::TemplateOptions options = movra::parseTemplateOptions(opts);
    m_timeCheck->setChecked(options.time);
    m_gpsCheck->setChecked(options.gps);
    m_autoSpin->setValue(options.autoSeconds);
    // An empty stop goes to index 0. A value missing from the list gives -1 from findText and also
    // lands on 0 through qMax, so "4" shows a dash and result later writes no stop.
    const int stop = options.stop.isEmpty() ? 0 : m_stopCombo->findText(options.stop);
    m_stopCombo->setCurrentIndex(qMax(stop, 0));
}

void CommandDialog::setOkButtonText(const QString &text)
{
    m_okText = text;
    m_buttonBox->button(QDialogButtonBox::Ok)->setText(text);
}

bool CommandDialog::isCommandType() const
{
    // Compares the item data, so translated labels do not affect the type.
    return m_typeCombo->currentData().toString() == QLatin1String("command");
}

UserCommand CommandDialog::result() const
{
    UserCommand c;
    c.name = m_nameEdit->text().trimmed();
    // The recipient is normalized again here, because the field was filled from initial.dst
    // without normalizing.
    c.dst = normalizeCallsignPattern(m_toEdit->text().trimmed());
    c.type = m_typeCombo->currentData().toString();
    // A text template stores no command, and a command template leaves opts empty.
    c.command = isCommandType() ? m_codeCombo->currentData().toString() : QString();
    // The text is stored as typed, untrimmed, unlike the name and recipient.
    c.text = m_textEdit->text();
    if (c.type == QLatin1String("text")) {
        movra::TemplateOptions options;
        options.time = m_timeCheck->isChecked();
        options.gps = m_gpsCheck->isChecked();
        options.autoSeconds = m_autoSpin->value();
        options.stop = m_stopCombo->currentIndex() > 0 ? m_stopCombo->currentText() : QString();
        c.opts = movra::templateOptionsText(options);
    }
    return c;
}

void CommandDialog::onToEdited(const QString &text)
{
    const int cursor = m_toEdit->cursorPosition();
    const QString normalized = normalizeCallsignPattern(text);
    m_toEdit->setText(normalized);
    // The cursor is clamped when normalizing shortened the text: a cursor at 7 in text normalized
    // to 6 characters goes to 6.
    m_toEdit->setCursorPosition(qMin(cursor, int(normalized.size())));
}

void CommandDialog::updateTypeFields()
{
    const bool command = isCommandType();
    // Whole rows, labels too: a label left beside a hidden field reads as a missing control.
    m_form->setRowVisible(m_codeCombo, command);
    // The options row and the command row are always shown one at a time.
    m_form->setRowVisible(m_optionsRow, !command);
    m_textEdit->setPlaceholderText(dialogText(command ? kArgumentOptionalText : kTextText));
}
