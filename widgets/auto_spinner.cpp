// Turning and drawing of the auto-QSO spinner.
#include "auto_spinner.h"

#include <QPainter>
#include <QPen>
#include <QTimer>

namespace {

// One step of 30 degrees every 100 ms makes a full turn in 12 steps, or 1.2 s.
const int STEP_MS = 100;
const int STEP_DEGREES = 30;
const int SIDE_PX = 16;
const int INSET_PX = 2;
const int ARC_SPAN_DEGREES = 100;
const double PEN_WIDTH = 1.6;
const int SIXTEENTHS = 16; // QPainter angles are in 1/16 degree

} // namespace

AutoSpinner::AutoSpinner(QWidget *parent)
    : QWidget(parent), timer_(new QTimer(this))
{
    setFixedSize(SIDE_PX, SIDE_PX);
    timer_->setInterval(STEP_MS);
    QObject::connect(timer_, &QTimer::timeout, this, [this] { tick(); });
}

AutoSpinner::~AutoSpinner()
{
    timer_->stop();
}

void AutoSpinner::setActive(bool active)
{
    // Returning early keeps a repeated call from restarting the timer or repainting.
    if (active == active_)
        return;
    active_ = active;
    if (active)
        timer_->start();
    else
        timer_->stop();
    update();
}

bool AutoSpinner::isTurning() const
{
    // This reports the timer itself, which can be checked apart from the active_ flag that
    // isActive returns.
    return timer_->isActive();
}

void AutoSpinner::tick()
{
    // The modulo keeps the angle in 0 to 330, so it never grows without bound.
    angle_ = (angle_ + STEP_DEGREES) % 360;
    update();
}

void AutoSpinner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(palette().color(active_ ? QPalette::Highlight : QPalette::Mid));
    pen.setWidthF(PEN_WIDTH);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    // A 2 px inset on each side leaves a 12 x 12 area, so the 1.6 px pen stays inside the 16 px
    // widget.
    const QRect area = rect().adjusted(INSET_PX, INSET_PX, -INSET_PX, -INSET_PX);
    if (active_)
        painter.drawArc(area, (90 - angle_) * SIXTEENTHS, ARC_SPAN_DEGREES * SIXTEENTHS);
    else
        painter.drawEllipse(area);
}
