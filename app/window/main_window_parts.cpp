// Stand-ins with the right object names for the panes, tab pages and selector of the main
// window, until their classes join; each function is where its class is to be created.
#include "main_window_parts.h"

#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>
#include <QVariant>
#include <QWidget>

namespace main_window_parts {

namespace {

const char TARGET_PROPERTY[] = "composeTarget";
const char SESSION_LABEL[] = "sessionLabel";

QWidget *placeholder(QWidget *parent, const char *objectName)
{
    auto *widget = new QWidget(parent);
    widget->setObjectName(QString::fromLatin1(objectName));
    return widget;
}

} // namespace

QWidget *makeProfilePanel(QWidget *parent)
{
    return placeholder(parent, "profilePanel");
}

QWidget *makePeerPanel(QWidget *parent)
{
    QWidget *panel = placeholder(parent, "peerPanel");
    auto *layout = new QVBoxLayout(panel);
    auto *session = new QLabel(panel);
    session->setObjectName(QString::fromLatin1(SESSION_LABEL));
    layout->addWidget(session);
    layout->addStretch(1);
    return panel;
}

QWidget *makeAirPanel(QWidget *parent)
{
    return placeholder(parent, "airPanel");
}

QWidget *makeComposeBar(QWidget *parent)
{
    return placeholder(parent, "composeBar");
}

QWidget *makeCommandsTab(QWidget *parent)
{
    return placeholder(parent, "commandsTab");
}

QWidget *makeSettingsTab(QWidget *parent)
{
    return placeholder(parent, "settingsDialog");
}

QWidget *makeMessagesTab(QWidget *parent)
{
    return placeholder(parent, "messagesTab");
}

QWidget *makeStatusTab(QWidget *parent)
{
    return placeholder(parent, "statusTab");
}

QComboBox *makeSelector(QWidget *parent)
{
    return new QComboBox(parent);
}

QString composeTarget(const QWidget *composeBar)
{
    return composeBar ? composeBar->property(TARGET_PROPERTY).toString().trimmed() : QString();
}

void setComposeTarget(QWidget *composeBar, const QString &callsign)
{
    if (composeBar)
        composeBar->setProperty(TARGET_PROPERTY, callsign);
}

void setPeerSessionText(QWidget *peerPanel, const QString &text)
{
    if (auto *label = peerPanel ? peerPanel->findChild<QLabel *>(SESSION_LABEL) : nullptr)
        label->setText(text);
}

QString peerSessionText(const QWidget *peerPanel)
{
    const auto *label = peerPanel ? peerPanel->findChild<QLabel *>(SESSION_LABEL) : nullptr;
    return label ? label->text() : QString();
}

void setProfileFieldValue(QWidget *, const QString &, const QString &)
{
}

void setLinkStateProvider(QWidget *, std::function<QString(const QString &)>)
{
}

} // namespace main_window_parts
