// The small turning arc beside "AUTO" in the status bar: turns while auto-QSO runs, a plain
// circle while idle.
#pragma once

#include <QWidget>

class QTimer;

class AutoSpinner : public QWidget
{
public:
    /* An idle spinner, 16 x 16 px. */
    explicit AutoSpinner(QWidget *parent = nullptr);
    /* Stops the turning. */
    ~AutoSpinner() override;

    /* Starts (true) or stops (false) the turning; nothing when already in that state. */
    void setActive(bool active);
    /* Whether the spinner turns. */
    bool isActive() const { return active_; }
    /* The arc's angle in degrees, 0 to 330 in steps of 30. */
    int angle() const { return angle_; }
    /* Whether the turning timer runs. */
    bool isTurning() const;
    /* One step of the turning: 30 degrees further. */
    void tick();

protected:
    /* Draws the arc (active) or the full circle (idle). */
    void paintEvent(QPaintEvent *event) override;

private:
    QTimer *timer_ = nullptr;
    int angle_ = 0;
    bool active_ = false;
};
