// Screenshot scene of the chat tab's cards and compose bar, over a small station in a contact.
#include "app_settings.h"
#include "compose_bar.h"
#include "peer_panel.h"
#include "profile_panel.h"
#include "scene_registry.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>

namespace {

// One settings object is built once, by a lambda that runs immediately, and it is separate from
// AppSettings::instance(). The profile, peer and compose widgets all take it, so they show the
// same callsign and profile fields.
AppSettings &fixtureSettings()
{
    static AppSettings settings = [] {
        AppSettings s;
        s.setCallsign(QStringLiteral("UA3ABC"));
        s.setProfileFieldValue(QStringLiteral("NAME"), QStringLiteral("Ivan"));
        s.setProfileFieldValue(QStringLiteral("RDA"), QStringLiteral("MO-12"));
        s.setProfileFieldValue(QStringLiteral("QTH"), QStringLiteral("Moscow"));
        s.setProfileFieldValue(QStringLiteral("QTHLOC"), QStringLiteral("KO85TS"));
        s.setProfileFieldValue(QStringLiteral("PWR"), QStringLiteral("100"));
        return s;
    }();
    return settings;
}

// The panel is made as a child of the page, so it is deleted with the page.
PeerPanel *makePeerPanel(QWidget *parent)
{
    auto *peer = new PeerPanel(fixtureSettings(), parent);
    peer->setCorrespondent(QStringLiteral("R1ABC/P"));
    peer->setSessionText(QStringLiteral("Session: report"));
    peer->setReplyStatus(QStringLiteral("+"));
    peer->setPeerFields({{QStringLiteral("NAME"), QStringLiteral("Olga")},
                         {QStringLiteral("QTH"), QStringLiteral("St. Petersburg")},
                         {QStringLiteral("QTHLOC"), QStringLiteral("KO59")},
                         {QStringLiteral("VER"), QStringLiteral("1.4.0")}});
    peer->setLinkParams(500, 2, 3, 4.2, 0.012, true);
    return peer;
}

// The order matters here. The address list is filled before one address is chosen. Then the
// connect button is clicked through its real signal, the session state is set, and only after that
// is the query button clicked. The compose text is typed last.
ComposeBar *makeComposeBar(QWidget *parent)
{
    auto *bar = new ComposeBar(fixtureSettings(), parent);
    bar->setToList({QStringLiteral("R1ABC/P"), QStringLiteral("DL1ABC")});
    bar->setTo(QStringLiteral("R1ABC/P"));
    bar->findChild<QPushButton *>(QStringLiteral("cmd_connect"))->click();
    bar->setSessionState(1);
    bar->findChild<QPushButton *>(QStringLiteral("cmd_query"))->click();
    bar->setCorrespondentMessageSelected(true);
    auto *text = bar->findChild<QLineEdit *>(QStringLiteral("composeText"));
    text->setText(QStringLiteral("TNX FER QSO"));
    return bar;
}

} // namespace

// Row 0 holds the profile and peer cards side by side, with equal stretch so they share the width
// evenly. Row 1 holds the compose bar, spanning both columns.
MOVRA_SCREENSHOT_SCENE("chat-panes", 1240, 440)
{
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    grid->addWidget(new ProfilePanel(fixtureSettings(), page), 0, 0);
    grid->addWidget(makePeerPanel(page), 0, 1);
    grid->addWidget(makeComposeBar(page), 1, 0, 1, 2);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    return page;
}
