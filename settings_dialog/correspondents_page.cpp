// The Correspondents page of the settings dialog.
#include "correspondents_page.h"

#include "app_settings.h"
#include "correspondent_rules.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

CorrespondentsPage::CorrespondentsPage(AppSettings &live, QWidget *parent)
    : SettingsPage(parent)
    , m_live(live)
{
    m_corrPolicyCombo = new QComboBox;
    m_corrPolicyCombo->setObjectName(QStringLiteral("corrPolicyCombo"));
    m_corrPolicyCombo->addItems({tr("Add everyone who sent a message"), tr("Only when connection established"),
                                 tr("Only manually")});
    m_corrAddEdit = new QLineEdit;
    m_corrAddEdit->setObjectName(QStringLiteral("corrAddEdit"));
    m_corrAddEdit->setPlaceholderText(tr("Callsign"));
    auto *addButton = new QPushButton(tr("Add"));
    addButton->setObjectName(QStringLiteral("corrAddButton"));
    m_corrTable = new QTableWidget(0, 3);
    m_corrTable->setObjectName(QStringLiteral("corrTable"));
    m_corrTable->setHorizontalHeaderLabels({tr("Callsign"), tr("Link"), tr("Actions")});
    m_corrTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_corrTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_corrTable->setAlternatingRowColors(true);
    // The link state takes the spare width, so the Delete buttons stay button-sized.
    m_corrTable->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_corrTable->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_corrTable->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    m_corrTable->verticalHeader()->hide(); // row numbers mean nothing in a sorted list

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
    load(live);
}

void CorrespondentsPage::load(const AppSettings &settings)
{
    // Cancel puts the add policy back too, like every other control.
    m_corrPolicyCombo->setCurrentIndex(qBound(0, settings.corrPolicy(), 2));
    refreshCorrespondentsTable();
}

void CorrespondentsPage::store(AppSettings &settings) const
{
    settings.setCorrPolicy(m_corrPolicyCombo->currentIndex());
}

void CorrespondentsPage::setLinkStateProvider(std::function<QString(const QString &)> provider)
{
    m_linkStateProvider = std::move(provider);
    refreshCorrespondentsTable();
}

QString CorrespondentsPage::linkStateText(const QString &callsign) const
{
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
    // Removing the rows releases their Delete buttons later, never inside their own click.
    m_corrTable->setRowCount(0);
    const QStringList shown = correspondentsForDisplay(m_live.correspondents());
    // All rows at once: a row inserted at a time makes the view rework every row before it.
    m_corrTable->setRowCount(int(shown.size()));
    for (int row = 0; row < shown.size(); ++row) {
        const QString &callsign = shown.at(row);
        m_corrTable->setItem(row, 0, new QTableWidgetItem(callsign));
        m_corrTable->setItem(row, 1, new QTableWidgetItem(linkStateText(callsign)));
        auto *remove = new QPushButton(tr("Delete"));
        connect(remove, &QPushButton::clicked, this, [this, callsign] { removeCorrespondent(callsign); });
        m_corrTable->setCellWidget(row, 2, remove);
    }
}

void CorrespondentsPage::addCorrespondent()
{
    const QString callsign = correspondentToAdd(m_corrAddEdit->text());
    if (callsign.isEmpty())
        return;
    if (m_live.hasCorrespondent(callsign)) {
        m_corrAddEdit->clear();
        return;
    }
    m_live.addCorrespondent(callsign);
    m_corrAddEdit->clear();
    emit correspondentsChanged();
    refreshCorrespondentsTable();
}

void CorrespondentsPage::removeCorrespondent(const QString &callsign)
{
    m_live.removeCorrespondent(callsign);
    emit correspondentsChanged();
    refreshCorrespondentsTable();
}
