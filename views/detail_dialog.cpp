// The details window: lays out the rows that metadata_rows builds, then the rendered text.
#include "detail_dialog.h"

#include "app_settings.h"
#include "command_view.h"
#include "display_time_zone.h"
#include "metadata_rows.h"
#include "plain_text.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

DetailDialog::DetailDialog(const movra::LogEntry &entry, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("detailDialog"));
    setWindowTitle(tr("Message details"));

    // Everything here came over the air: shown as typed, never as markup.
    auto *textLabel = newPlainLabel(
        movra::CommandView::renderEntry(entry, AppSettings::instance().commandView()), this);
    textLabel->setObjectName(QStringLiteral("detailText"));
    textLabel->setWordWrap(true);
    textLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The label takes the spare height; the text starts right under the rows.
    textLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto *form = new QFormLayout;
    QList<movra::DetailRow> rows = movra::messageRows(entry, displayTimeZone());
    rows += movra::metadataRows(entry.meta_raw, entry.meta_fields);
    for (const movra::DetailRow &row : rows)
        form->addRow(newPlainLabel(row.label, this), newPlainLabel(row.value, this));

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form, 0);
    layout->addWidget(textLabel, 1);
    layout->addWidget(buttons, 0);
}
