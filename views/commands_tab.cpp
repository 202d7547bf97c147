// The commands tab. The buttons of a row carry the template's index in the list, not the row,
// so a search never sends, edits or deletes another template.
#include "commands_tab.h"

#include "app_settings.h"
#include "command_dialog.h"
#include "command_templates.h"
#include "danger_mark.h"
#include "plain_text.h"
#include "ui_prompts.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// ColumnCount follows the last real column, so it gives the table's column count.
enum Column { NameColumn, ToColumn, TextColumn, OptionsColumn, ActionsColumn, ColumnCount };

// The new item has no owner until setItem hands it to the table.
QTableWidgetItem *cell(const QString &text)
{
    return new QTableWidgetItem(text);
}

} // namespace

CommandsTab::CommandsTab(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("commandsTab"));
    // The templates must be loaded before buildUi, because buildUi ends in rebuildTable, which
    // reads m_commands.
    loadCommands();
    buildUi();
}

void CommandsTab::loadCommands()
{
    AppSettings &settings = AppSettings::instance();
    // Once the templates have been stored, the stored list is used even when it is empty, so
    // deleting every template does not bring the defaults back.
    if (settings.commandsStored()) {
        m_commands = settings.commands();
        return;
    }
    m_commands = movra::defaultCommandTemplates();
    // On the first start the defaults are saved at once; a failed write is not reported here.
    settings.setCommands(m_commands);
}

void CommandsTab::buildUi()
{
    m_searchEdit = new QLineEdit(this);
    m_searchEdit->setObjectName(QStringLiteral("commandSearchEdit"));
    m_searchEdit->setPlaceholderText(tr("Search by name / text..."));
    auto *addButton = new QPushButton(tr("Add command"), this);
    addButton->setObjectName(QStringLiteral("btnApply"));
    connect(addButton, &QPushButton::clicked, this, &CommandsTab::onAdd);

    auto *topRow = new QHBoxLayout;
    topRow->addWidget(m_searchEdit, 1);
    topRow->addWidget(addButton, 0);

    m_table = new QTableWidget(0, ColumnCount, this);
    m_table->setObjectName(QStringLiteral("commandTable"));
    m_table->setHorizontalHeaderLabels(
        {tr("Name"), tr("To"), tr("Text"), tr("Options"), tr("Actions")});
    m_table->horizontalHeader()->setSectionResizeMode(TextColumn, QHeaderView::Stretch);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setAlternatingRowColors(true);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(topRow);
    layout->addWidget(m_table, 1);

    // The table is rebuilt on every keystroke of the search.
    connect(m_searchEdit, &QLineEdit::textChanged, this, &CommandsTab::rebuildTable);
    rebuildTable();
}

void CommandsTab::rebuildTable()
{
    // The search is trimmed here because templateMatchesSearch expects an already trimmed string.
    const QString search = m_searchEdit->text().trimmed();
    m_table->setRowCount(0);
    // m_sendButtons and m_rowRecipients hold one entry per table row, in row order, so they are
    // emptied together with the rows.
    m_sendButtons.clear();
    m_rowRecipients.clear();
    // Button widths follow the font: the width of "Delete" plus 32 pixels of padding.
    const int buttonWidth = QFontMetrics(font()).horizontalAdvance(tr("Delete")) + 32;
    // Room for three buttons, each 2 * buttonWidth wide, plus 16 pixels for the layout.
    m_table->setColumnWidth(ActionsColumn, 6 * buttonWidth + 16);
    for (int k = 0; k < m_commands.size(); ++k) {
        // addRow gets the list index k, not the table row, so the buttons of a filtered row still
        // act on the right template.
        if (movra::templateMatchesSearch(m_commands.at(k), search))
            addRow(k, buttonWidth);
    }
    // The new Send buttons start out enabled; this pass sets their real state and tooltips.
    updateSendButtons();
}

void CommandsTab::addRow(int index, int buttonWidth)
{
    const UserCommand &command = m_commands.at(index);
    // Rows are only ever appended, so table row r matches m_sendButtons[r] and m_rowRecipients[r].
    const int row = m_table->rowCount();
    m_table->insertRow(row);
    m_table->setItem(row, NameColumn, cell(command.name));
    m_table->setItem(row, ToColumn, cell(command.dst));
    m_table->setItem(row, TextColumn, cell(movra::templateTableText(command)));
    QTableWidgetItem *options = cell(command.opts);
    options->setToolTip(plainToolTip(command.opts));
    m_table->setItem(row, OptionsColumn, options);

    auto *actions = new QWidget(m_table);
    auto *layout = new QHBoxLayout(actions);
    layout->setContentsMargins(0, 0, 0, 0);
    const auto addButton = [&](const QString &text, const QString &name,
                               void (CommandsTab::*act)(int)) {
        auto *button = new QPushButton(text, actions);
        button->setObjectName(name);
        button->setFixedWidth(2 * buttonWidth);
        // index is captured by value. It stays valid only until the list changes, which is why
        // every change rebuilds the table.
        connect(button, &QPushButton::clicked, this, [this, act, index] { (this->*act)(index); });
        layout->addWidget(button);
        return button;
    };
    QPushButton *send = addButton(tr("Send"), QStringLiteral("btnSend"), &CommandsTab::sendRow);
    addButton(tr("Edit"), QStringLiteral("commandEditButton"), &CommandsTab::editRow);
    addButton(tr("Delete"), QStringLiteral("commandDeleteButton"), &CommandsTab::deleteRow);
    m_table->setCellWidget(row, ActionsColumn, actions);
    m_sendButtons.append(send);
    // The stored dst is kept as is; an empty one is resolved against m_defaultRecipient each time
    // the buttons are checked.
    m_rowRecipients.append(command.dst);
}

void CommandsTab::updateSendButtons()
{
    // Read once per pass, so every row is judged against the same callsign.
    const QString callsign = AppSettings::instance().callsign();
    for (int row = 0; row < m_sendButtons.size(); ++row) {
        QPushButton *button = m_sendButtons.at(row);
        const movra::SendButtonState state =
            movra::sendButtonState(m_rowRecipients.value(row), m_defaultRecipient, callsign);
        button->setEnabled(state.enabled);
        switch (state.hint) {
        case movra::SendButtonState::NoOwnCallsign:
            button->setToolTip(tr("Enter your callsign in the profile"));
            break;
        case movra::SendButtonState::InvalidRecipient:
            button->setToolTip(tr("Invalid recipient"));
            break;
        case movra::SendButtonState::NoHint:
            button->setToolTip(QString());
            break;
        }
        setDangerMark(button, state.danger);
    }
}

void CommandsTab::setDefaultRecipient(const QString &recipient)
{
    // Trimmed, so a recipient made only of blanks counts as empty here.
    m_defaultRecipient = recipient.trimmed();
    updateSendButtons();
}

void CommandsTab::refreshSendState()
{
    updateSendButtons();
}

void CommandsTab::storeCommands()
{
    // The list stays in memory either way; the next change that saves writes it.
    if (AppSettings::instance().setCommands(m_commands))
        return;
    ui_prompts::warning(this, tr("Commands NOT saved"),
                        tr("Commands NOT saved: the settings file could not be written. "
                           "The change is kept until the program closes; the next change "
                           "tries to save it again."));
}

void CommandsTab::sendRow(int index)
{
    // The index comes from a button made by the last rebuild; the check drops any index outside
    // the current list.
    if (index < 0 || index >= m_commands.size())
        return;
    const UserCommand &command = m_commands.at(index);
    // The recipient goes out as stored, empty included; resolving the default recipient is left to
    // the receiver of the signal.
    emit sendRequested(command.dst,
                       movra::templateSendText(command, AppSettings::instance().callsign()),
                       command.type, command.command);
}

void CommandsTab::onAdd()
{
    CommandDialog dialog(this, tr("Add command"), UserCommand());
    dialog.setOkButtonText(tr("Add"));
    if (ui_prompts::runDialog(&dialog) != QDialog::Accepted)
        return;
    const UserCommand command = dialog.result();
    // A template with neither name nor text is dropped without a message.
    if (command.name.isEmpty() && command.text.isEmpty())
        return;
    m_commands.append(command);
    storeCommands();
    rebuildTable();
}

void CommandsTab::editRow(int index)
{
    if (index < 0 || index >= m_commands.size())
        return;
    CommandDialog dialog(this, tr("Edit command"), m_commands.at(index));
    dialog.setOkButtonText(tr("Save"));
    if (ui_prompts::runDialog(&dialog) == QDialog::Accepted) {
        m_commands[index] = dialog.result();
        storeCommands();
    }
    // The table is rebuilt even on Cancel; the list is then unchanged.
    rebuildTable();
}

void CommandsTab::deleteRow(int index)
{
    if (index < 0 || index >= m_commands.size())
        return;
    // Removing shifts every later index down by one, so the rebuild that follows is needed to give
    // the buttons their new indices.
    m_commands.removeAt(index);
    storeCommands();
    rebuildTable();
}
