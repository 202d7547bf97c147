// Screenshot scenes of the shared small widgets: one gallery of everything the themes style.
#include "menu_combo_box.h"
#include "scene_registry.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>

namespace {

// Three selectors are shown: a normal one, a short one and a disabled one. A row of checkable
// segments follows. Only "Air" is checked and the "Window" segment is disabled, so the row shows
// checked, unchecked and disabled segments.
QWidget *selectors()
{
    auto *row = new QGroupBox(QStringLiteral("Selectors"));
    auto *layout = new QHBoxLayout(row);
    auto *band = new MenuComboBox;
    band->addItems({QStringLiteral("20m"), QStringLiteral("40m"), QStringLiteral("80m")});
    auto *mode = new MenuComboBox;
    mode->addItems({QStringLiteral("USB"), QStringLiteral("LSB")});
    auto *disabled = new MenuComboBox;
    disabled->addItems({QStringLiteral("1200 Bd")});
    disabled->setEnabled(false);
    auto *segmented = new QFrame;
    // The object name lets the style sheets pick out the row. Zero margins and spacing keep the
    // buttons touching.
    segmented->setObjectName(QStringLiteral("segmented"));
    auto *segments = new QHBoxLayout(segmented);
    segments->setContentsMargins(0, 0, 0, 0);
    segments->setSpacing(0);
    for (const QString &text : {QStringLiteral("Air"), QStringLiteral("Working stations"),
                                QStringLiteral("Window \"Stations\"")}) {
        auto *segment = new QPushButton(text);
        segment->setCheckable(true);
        segment->setChecked(text == QStringLiteral("Air"));
        segment->setEnabled(!text.startsWith(QStringLiteral("Window")));
        segments->addWidget(segment);
    }
    // The casts give the braced list one element type. Without them, MenuComboBox and QFrame
    // pointers leave the loop's list type undeducible.
    for (QWidget *w : {static_cast<QWidget *>(band), static_cast<QWidget *>(mode),
                       static_cast<QWidget *>(disabled), static_cast<QWidget *>(segmented)})
        layout->addWidget(w);
    // The stretch keeps the widgets packed at the left.
    layout->addStretch();
    return row;
}

// The row holds a plain button, then the accent buttons, which differ only by object name. After
// them come a button marked as already pressed, a disabled plain button and a disabled send
// button, so both enabled and disabled accent looks show.
QWidget *buttons()
{
    auto *row = new QGroupBox(QStringLiteral("Buttons"));
    auto *layout = new QHBoxLayout(row);
    const QList<QPair<QString, QString>> accents = {
        {QStringLiteral("btnSend"), QStringLiteral("Send")},
        {QStringLiteral("btnApply"), QStringLiteral("Save")},
        {QStringLiteral("btnAck"), QStringLiteral("+ ACK")},
        {QStringLiteral("btnNak"), QStringLiteral("− NAK")}};
    layout->addWidget(new QPushButton(QStringLiteral("CQ")));
    for (const auto &accent : accents) {
        auto *button = new QPushButton(accent.second);
        button->setObjectName(accent.first);
        layout->addWidget(button);
    }
    auto *pressed = new QPushButton(QStringLiteral("✓ RST?"));
    // The dynamic property can be matched by a style sheet property selector.
    pressed->setProperty("alreadyPressed", true);
    layout->addWidget(pressed);
    auto *off = new QPushButton(QStringLiteral("QSY"));
    off->setEnabled(false);
    layout->addWidget(off);
    auto *offSend = new QPushButton(QStringLiteral("Send"));
    offSend->setObjectName(QStringLiteral("btnSend"));
    offSend->setEnabled(false);
    layout->addWidget(offSend);
    layout->addStretch();
    return row;
}

// Column 1 holds the normal field, progress bar and combo. Column 2 holds each one marked with the
// "danger" property, row by row.
QWidget *fields()
{
    auto *box = new QGroupBox(QStringLiteral("Fields"));
    auto *layout = new QGridLayout(box);
    auto *callsign = new QLineEdit(QStringLiteral("RA3ABC"));
    auto *bad = new QLineEdit(QStringLiteral("R-3"));
    bad->setProperty("danger", true);
    auto *combo = new QComboBox;
    combo->addItems({QStringLiteral("*"), QStringLiteral("UA1AAA")});
    auto *badCombo = new QComboBox;
    // The bad combo is editable and empty, so it draws a text field like the line edit above it.
    badCombo->setEditable(true);
    badCombo->setProperty("danger", true);
    auto *progress = new QProgressBar;
    progress->setValue(60);
    auto *failing = new QProgressBar;
    failing->setValue(35);
    failing->setProperty("danger", true);
    layout->addWidget(new QLabel(QStringLiteral("Callsign")), 0, 0);
    layout->addWidget(callsign, 0, 1);
    layout->addWidget(bad, 0, 2);
    layout->addWidget(new QLabel(QStringLiteral("To")), 1, 0);
    layout->addWidget(combo, 1, 1);
    layout->addWidget(badCombo, 1, 2);
    layout->addWidget(new QLabel(QStringLiteral("Progress")), 2, 0);
    layout->addWidget(progress, 2, 1);
    layout->addWidget(failing, 2, 2);
    return box;
}

// The object name picks the light, and the property is set only when one is given. The tooltip
// repeats the value, so it stays empty for the RX and TX dots.
QLabel *dot(const char *name, const char *property, const char *value)
{
    auto *label = new QLabel(QStringLiteral("●"));
    label->setObjectName(QLatin1String(name));
    if (property)
        label->setProperty(property, QLatin1String(value));
    label->setToolTip(QLatin1String(value));
    return label;
}

QWidget *lights()
{
    auto *box = new QGroupBox(QStringLiteral("Lights and signal report zones"));
    auto *layout = new QHBoxLayout(box);
    layout->addWidget(new QLabel(QStringLiteral("RX")));
    layout->addWidget(dot("rxDot", nullptr, ""));
    layout->addWidget(new QLabel(QStringLiteral("TX")));
    layout->addWidget(dot("txDot", nullptr, ""));
    layout->addWidget(new QLabel(QStringLiteral("PTT")));
    // All the PTT and SRV dots share an object name per light and differ only in the property
    // value, one dot per state.
    for (const char *value : {"man", "vox", "ok", "try", "off"})
        layout->addWidget(dot("pttDot", "ptt", value));
    layout->addWidget(new QLabel(QStringLiteral("SRV")));
    for (const char *value : {"off", "try", "ok"})
        layout->addWidget(dot("srvDot", "srv", value));
    layout->addSpacing(12);
    // Eight zones, 0 to 7, are labelled zone*4-16, so zone 0 reads RPT=-16 and zone 7 reads
    // RPT=12. The zone property is the number as a string.
    for (int zone = 0; zone < 8; ++zone) {
        auto *report = new QLabel(QStringLiteral("RPT=%1").arg(zone * 4 - 16));
        report->setObjectName(QStringLiteral("rptLabel"));
        report->setProperty("zone", QString::number(zone));
        layout->addWidget(report);
    }
    layout->addStretch();
    return box;
}

// Each icon is loaded from the resource ":/icons/<name>.svg" at 20 by 20 pixels, with the name in
// its tooltip so each one can be told apart.
QWidget *icons()
{
    auto *box = new QGroupBox(QStringLiteral("Icons"));
    auto *layout = new QHBoxLayout(box);
    for (const char *name : {"app", "info", "badge-abort", "badge-ack", "badge-nak", "badge-query",
                             "badge-mode", "type-text", "type-command", "type-service", "type-binary",
                             "type-report", "type-query", "reply-required", "corr-new", "corr-chained",
                             "pair-establishing", "pair-paired", "pair-ended", "pair-none"}) {
        auto *icon = new QLabel;
        const QString path = QStringLiteral(":/icons/%1.svg").arg(QLatin1String(name));
        icon->setPixmap(QIcon(path).pixmap(20, 20));
        icon->setToolTip(QLatin1String(name));
        layout->addWidget(icon);
    }
    layout->addStretch();
    return box;
}

} // namespace

// The five sections are stacked from top to bottom, with a stretch below them to take up the spare
// height.
MOVRA_SCREENSHOT_SCENE("gallery", 900, 560)
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    for (QWidget *section : {selectors(), buttons(), fields(), lights(), icons()})
        layout->addWidget(section);
    layout->addStretch();
    return page;
}

// The selector's open menu, embedded as a plain child so the grab shows it.
MOVRA_SCREENSHOT_SCENE("selector-menu", 240, 260)
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto *menu = new QMenu;
    // A QMenu is otherwise its own popup window. The flag makes it an ordinary child that the
    // layout places inside the page.
    menu->setWindowFlags(Qt::Widget);
    for (const QString &band : {QStringLiteral("160m"), QStringLiteral("80m"), QStringLiteral("40m"),
                                QStringLiteral("20m"), QStringLiteral("15m")}) {
        QAction *action = menu->addAction(band);
        action->setCheckable(true);
        // Only 40m is checked.
        action->setChecked(band == QStringLiteral("40m"));
    }
    // Index 3 is 20m, so the highlighted action differs from the checked 40m and both looks show
    // at once.
    menu->setActiveAction(menu->actions().at(3));
    layout->addWidget(menu);
    auto *selector = new MenuComboBox;
    selector->addItems({QStringLiteral("40m")});
    // The closed selector shows the checked band under the menu, aligned left.
    layout->addWidget(selector, 0, Qt::AlignLeft);
    return page;
}
