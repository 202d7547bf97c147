// The Automation settings page: builds, loads and stores its two switches.
#include "automation_page.h"

#include "app_settings.h"

#include <QCheckBox>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Wraps long lines. The object name is set only when one is given, so the notes can stay unnamed.
QLabel *wrappedLabel(const QString &text, QWidget *parent, const char *name = nullptr)
{
    auto *label = new QLabel(text, parent);
    // With plain text, a path containing "<" or "&" is shown as written instead of being read as
    // markup.
    label->setTextFormat(Qt::PlainText); // folder paths are shown as they are
    label->setWordWrap(true);
    if (name)
        label->setObjectName(QLatin1String(name));
    return label;
}

} // namespace

// The two folder paths are read once, here, and the labels are not updated afterwards.
AutomationPage::AutomationPage(QWidget *parent)
    : SettingsPage(parent)
{
    auto *page = new QVBoxLayout(this);
    m_saveInbox = new QCheckBox(tr("Save incoming messages to inbox"), this);
    m_saveInbox->setObjectName(QStringLiteral("autoSaveInboxCheck"));
    m_sendOutbox = new QCheckBox(tr("Send new messages from outbox"), this);
    m_sendOutbox->setObjectName(QStringLiteral("autoSendOutboxCheck"));

    // Each switch sits directly above the path of its folder, with 8 pixels between the groups and
    // a final stretch that keeps everything at the top.
    page->addWidget(m_saveInbox);
    page->addWidget(wrappedLabel(tr("inbox: %1").arg(inboxDirPath()), this, "inboxPathLabel"));
    page->addSpacing(8);
    page->addWidget(m_sendOutbox);
    page->addWidget(wrappedLabel(tr("outbox: %1").arg(outboxDirPath()), this, "outboxPathLabel"));
    page->addSpacing(8);
    page->addWidget(wrappedLabel(
        tr("Incoming messages are written as YYYYMMDD_HHmmss.json (full message object). Outbox "
           "files are JSON { \"to\", \"text\" } and are sent when the channel is free; the file is "
           "deleted after the transmission completes."),
        this, "automationNoteLabel"));
    page->addStretch(1);
}

// The page only mirrors the two settings; whatever acts on them reads the settings elsewhere.
void AutomationPage::load(const AppSettings &settings)
{
    m_saveInbox->setChecked(settings.autoSaveInbox());
    m_sendOutbox->setChecked(settings.autoSendOutbox());
}

void AutomationPage::store(AppSettings &settings) const
{
    settings.setAutoSaveInbox(m_saveInbox->isChecked());
    settings.setAutoSendOutbox(m_sendOutbox->isChecked());
}
