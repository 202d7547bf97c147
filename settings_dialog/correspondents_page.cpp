// The Correspondents page of the settings dialog.
#include "correspondents_page.h"

#include "app_settings.h"
#include "button_cell_delegate.h"
#include "correspondent_rules.h"
#include "correspondents_table_model.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

// The page works on the live settings: adds and deletes write there at once, while only the policy
// waits for store. Until setLinkStateProvider is called, every link cell shows "—".
CorrespondentsPage::CorrespondentsPage(AppSettings &live, QWidget *parent)
    : SettingsPage(parent)
    , m_live(live)
{
    m_corrPolicyCombo = new QComboBox;
    m_corrPolicyCombo->setObjectName(QStringLiteral("corrPolicyCombo"));
    // The item order is the stored policy number, 0 to 2. load clamps into that range and store
    // writes the index back.
    m_corrPolicyCombo->addItems({tr("Add everyone who sent a message"), tr("Only when connection established"),
                                 tr("Only manually")});
    m_corrAddEdit = new QLineEdit;
    m_corrAddEdit->setObjectName(QStringLiteral("corrAddEdit"));
    m_corrAddEdit->setPlaceholderText(tr("Callsign"));
    auto *addButton = new QPushButton(tr("Add"));
    addButton->setObjectName(QStringLiteral("corrAddButton"));
    // A model of plain lists and drawn Delete buttons: items and a button per row would cost
    // seconds with tens of thousands of correspondents.
    m_corrRows = new CorrespondentsTableModel({tr("Callsign"), tr("Link"), tr("Actions")},
                                              tr("Delete"), this);
    m_corrTable = new QTableView;
    m_corrTable->setObjectName(QStringLiteral("corrTable"));
    m_corrTable->setModel(m_corrRows);
    m_corrTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_corrTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_corrTable->setAlternatingRowColors(true);
    // The link state takes the spare width, so the Delete buttons stay button-sized.
    m_corrTable->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_corrTable->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_corrTable->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    m_corrTable->verticalHeader()->hide(); // row numbers mean nothing in a sorted list
    // The delegate reports the clicked cell's model index, and the row maps through the model. The
    // model's rows are in sorted display order, so the callsign is looked up there rather than
    // reusing the row number against the stored list.
    auto *deleteButtons = new ButtonCellDelegate(m_corrTable);
    m_corrTable->setItemDelegateForColumn(2, deleteButtons);
    connect(deleteButtons, &ButtonCellDelegate::clicked, this, [this](const QModelIndex &index) {
        removeCorrespondent(m_corrRows->callsignAt(index.row()));
    });

    auto *policyRow = new QHBoxLayout;
    policyRow->addWidget(new QLabel(tr("Add policy:")));
    policyRow->addWidget(m_corrPolicyCombo, 1);
    auto *addRow = new QHBoxLayout;
    addRow->addWidget(m_corrAddEdit, 1);
    addRow->addWidget(addButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(policyRow);
    layout->addLayout(addRow);
    layout->addWidget(m_corrTable, 1);

    connect(addButton, &QPushButton::clicked, this, &CorrespondentsPage::addCorrespondent);
    connect(m_corrAddEdit, &QLineEdit::returnPressed, this, &CorrespondentsPage::addCorrespondent);
    // Loaded last, because load needs both the policy combo and the table model to exist.
    load(live);
}

void CorrespondentsPage::load(const AppSettings &settings)
{
    // Cancel puts the add policy back too, like every other control.
    m_corrPolicyCombo->setCurrentIndex(qBound(0, settings.corrPolicy(), 2));
    // The table is refilled from the live settings, not from the settings passed in, since the
    // list is not part of Save or Cancel.
    refreshCorrespondentsTable();
}

void CorrespondentsPage::store(AppSettings &settings) const
{
    // Only the policy is written; correspondents already live in the settings.
    settings.setCorrPolicy(m_corrPolicyCombo->currentIndex());
}

void CorrespondentsPage::setLinkStateProvider(std::function<QString(const QString &)> provider)
{
    m_linkStateProvider = std::move(provider);
    // The refill makes the link column reflect the new provider right away.
    refreshCorrespondentsTable();
}

QString CorrespondentsPage::linkStateText(const QString &callsign) const
{
    // No provider, or an answer other than the three known words, gives the dash.
    const QString state = m_linkStateProvider ? knownLinkState(m_linkStateProvider(callsign)) : QString();
    // The three words are looked up literally so the catalogue holds them.
    if (state == QLatin1String("active"))
        return tr("active");
    if (state == QLatin1String("completed"))
        return tr("completed");
    if (state == QLatin1String("incomplete"))
        return tr("incomplete");
    return QStringLiteral("—");
}

void CorrespondentsPage::refreshCorrespondentsTable()
{
    // Every refresh rebuilds all rows and asks the provider once per callsign, then hands the
    // model one list for a single reset.
    const QStringList shown = correspondentsForDisplay(m_live.correspondents());
    QList<CorrespondentsTableModel::Row> rows;
    rows.reserve(shown.size());
    for (const QString &callsign : shown)
        rows.append({callsign, linkStateText(callsign)});
    m_corrRows->setRows(std::move(rows));
}

void CorrespondentsPage::addCorrespondent()
{
    const QString callsign = correspondentToAdd(m_corrAddEdit->text());
    // A field that normalizes to nothing is ignored and keeps its text.
    if (callsign.isEmpty())
        return;
    // A duplicate only clears the field. The list is unchanged, so there is no signal and no
    // refill.
    if (m_live.hasCorrespondent(callsign)) {
        m_corrAddEdit->clear();
        return;
    }
    m_live.addCorrespondent(callsign);
    m_corrAddEdit->clear();
    // Listeners hear of the change before the table is rebuilt.
    emit correspondentsChanged();
    refreshCorrespondentsTable();
}

void CorrespondentsPage::removeCorrespondent(const QString &callsign)
{
    // Deletion is immediate on the live settings; Cancel does not bring the correspondent back.
    m_live.removeCorrespondent(callsign);
    emit correspondentsChanged();
    refreshCorrespondentsTable();
}
