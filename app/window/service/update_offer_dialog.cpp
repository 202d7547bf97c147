// The update offer and the block message.
#include "update_offer_dialog.h"

#include "app_version.h"
#include "update_link.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The standard icon of the style at 32×32, top-aligned beside a column of text.
QHBoxLayout *iconBesideText(QWidget *owner, QStyle::StandardPixmap icon, QVBoxLayout *column)
{
    // The row and the column get no parent here; they become owned once the caller adds the row to
    // the dialog's layout.
    auto *row = new QHBoxLayout;
    auto *iconLabel = new QLabel(owner);
    iconLabel->setPixmap(owner->style()->standardIcon(icon, nullptr, owner).pixmap(32, 32));
    row->addWidget(iconLabel, 0, Qt::AlignTop);
    // Stretch 1 gives all spare width to the text column, while the icon keeps its 32×32 size.
    row->addLayout(column, 1);
    return row;
}

// Used for every text of both dialogs, so the version notes from the service wrap and are shown
// only as plain text.
QLabel *wrappedPlainLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText); // the service's words are never read as markup
    label->setWordWrap(true);
    return label;
}

} // namespace

UpdateOfferDialog::UpdateOfferDialog(const QString &version, const QString &notes, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("updateOfferDialog"));
    setWindowTitle(tr("Update available"));
    setModal(true);
    auto *column = new QVBoxLayout;
    column->addWidget(wrappedPlainLabel(
        tr("A new version of the application is available: %1 (current: %2).").arg(version, appVersion()), this));
    // Empty notes add no label, so no blank gap sits between the version line and the buttons.
    if (!notes.isEmpty())
        column->addWidget(wrappedPlainLabel(notes, this));
    column->addStretch(1); // a taller window keeps the texts together beside the icon

    auto *close = new QPushButton(tr("Close"), this);
    close->setObjectName(QStringLiteral("updateClose"));
    // Close does not become the default button when it gets focus, so Enter stays with Update.
    close->setAutoDefault(false);
    auto *update = new QPushButton(tr("Update"), this);
    update->setObjectName(QStringLiteral("updateOpen"));
    update->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(close);
    buttons->addStretch(1);
    buttons->addWidget(update);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(iconBesideText(this, QStyle::SP_MessageBoxWarning, column));
    layout->addLayout(buttons);

    // Both buttons accept(), so exec() returns Accepted either way and only choice() tells them
    // apart; Escape or the title bar rejects and leaves NoChoice.
    connect(close, &QPushButton::clicked, this, [this] {
        m_choice = CloseProgram;
        accept();
    });
    connect(update, &QPushButton::clicked, this, [this] {
        m_choice = Update;
        accept();
    });
}

QString openUpdateLink(const QString &link)
{
    // Tolerant mode accepts small faults in the text, but a link with no scheme, such as a bare
    // relative path, still fails here, before the https check.
    const QUrl url(link, QUrl::TolerantMode);
    if (!url.isValid() || url.scheme().isEmpty())
        return QCoreApplication::translate("MainWindow", "Update: invalid download URL");
    // Which links pass is decided by isAcceptedUpdateLink; a refused link is shown in the log line
    // in its display form.
    if (!movra::isAcceptedUpdateLink(link))
        return QCoreApplication::translate("MainWindow", "Update: only https download links are opened (%1)")
            .arg(url.toDisplayString());
    // Once the link is handed to the system's handler the result is empty, whether or not a
    // browser opens it.
    QDesktopServices::openUrl(url);
    return QString();
}

// One OK button that accepts; Escape or the title bar rejects, and exec() returns in every case.
BlockedDialog::BlockedDialog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("blockedDialog"));
    setWindowTitle(tr("Application blocked"));
    setModal(true);
    auto *column = new QVBoxLayout;
    column->addWidget(wrappedPlainLabel(tr("The application cannot be started. Please contact technical support."), this));
    column->addStretch(1);
    auto *ok = new QPushButton(tr("OK"), this);
    ok->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(iconBesideText(this, QStyle::SP_MessageBoxCritical, column));
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}
