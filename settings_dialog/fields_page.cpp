// The Fields page of the settings dialog.
#include "fields_page.h"

#include "app_settings.h"
#include "centred_check_box.h"
#include "profile_field_flags.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

// Rows are built once, from the settings given here. load and store later pair table rows with
// settings.profileFields() by index, so they rely on the same field order, and rows past the
// shorter list are skipped.
FieldsPage::FieldsPage(const AppSettings &settings, QWidget *parent)
    : SettingsPage(parent)
{
    m_fieldsTable = new QTableWidget(0, 1 + kProfileFieldFlagCount);
    m_fieldsTable->setObjectName(QStringLiteral("fieldsTable"));
    m_fieldsTable->setHorizontalHeaderLabels(
        {tr("Field"), tr("Sender"), tr("Corr."), tr("«?»"), tr("Answer"), tr("R")});
    m_fieldsTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The key column takes the spare width; each flag column is as narrow as its heading.
    m_fieldsTable->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    // Flag columns start after the key column, hence flag + 1 here and in flagBox.
    for (int flag = 0; flag < kProfileFieldFlagCount; ++flag)
        m_fieldsTable->horizontalHeader()->setSectionResizeMode(flag + 1, QHeaderView::ResizeToContents);
    m_fieldsTable->verticalHeader()->hide(); // the key column names the row already

    const QList<ProfileField> fields = settings.profileFields();
    for (int i = 0; i < fields.size(); ++i) {
        m_fieldsTable->insertRow(i);
        m_fieldsTable->setItem(i, 0, new QTableWidgetItem(fields.at(i).key));
        for (int flag = 0; flag < kProfileFieldFlagCount; ++flag) {
            auto *box = new CentredCheckBox;
            box->setChecked(profileFieldFlag(fields.at(i), flag));
            // Whether a flag can be edited is decided only here; load changes the checked state
            // but never the enabled state.
            box->setEnabled(profileFieldFlagEditable(fields.at(i), flag));
            box->setProperty("fieldIdx", i);
            box->setProperty("flag", flag);
            m_fieldsTable->setCellWidget(i, flag + 1, box);
        }
    }

    auto *layout = new QVBoxLayout(this);
    auto *legend = new QLabel(tr("Flags: to sender card / to correspondent card / to auto-query ? / "
                                 "to auto-answer ? / to report R"));
    legend->setWordWrap(true);
    layout->addWidget(legend);
    layout->addWidget(m_fieldsTable);
}

QCheckBox *FieldsPage::flagBox(int row, int flag) const
{
    // This returns null when the cell holds no widget or one that is not a QCheckBox, and callers
    // skip such cells.
    return qobject_cast<QCheckBox *>(m_fieldsTable->cellWidget(row, flag + 1));
}

void FieldsPage::load(const AppSettings &settings)
{
    const QList<ProfileField> &fields = settings.profileFields();
    for (int row = 0; row < m_fieldsTable->rowCount() && row < fields.size(); ++row) {
        for (int flag = 0; flag < kProfileFieldFlagCount; ++flag) {
            if (QCheckBox *box = flagBox(row, flag)) {
                // The blocker keeps the programmatic change from emitting the box's toggled
                // signals.
                const QSignalBlocker blocker(box);
                box->setChecked(profileFieldFlag(fields.at(row), flag));
            }
        }
    }
}

void FieldsPage::store(AppSettings &settings) const
{
    // A copy of each stored field is changed only in its flags and written back by row index, so
    // its other values stay as stored.
    const QList<ProfileField> fields = settings.profileFields();
    for (int row = 0; row < m_fieldsTable->rowCount() && row < fields.size(); ++row) {
        ProfileField field = fields.at(row);
        for (int flag = 0; flag < kProfileFieldFlagCount; ++flag) {
            // Disabled boxes are written too, with the checked state they were given.
            if (const QCheckBox *box = flagBox(row, flag))
                setProfileFieldFlag(field, flag, box->isChecked());
        }
        settings.setProfileField(row, field);
    }
}
